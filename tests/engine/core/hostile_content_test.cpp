// Broken and hostile content: every file, however deep, wide, huge or odd, ends in clear error
// lines and a safe fallback, never in a crash, a hang or undefined behaviour.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/component_registration.h"
#include "engine/core/content_limits.h"
#include "engine/core/reflect.h"
#include "engine/scene/field_codec.h"
#include "tests/engine/core/probe.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
// Calm is 0 and Angry is 1, which makes 2 the first number without a name.
enum class Mood { Calm, Angry };
}  // namespace tf::test
TF_ENUM_NAMES(tf::test::Mood, "Calm", "Angry");

namespace tf::test {
namespace {

namespace limits = content_limits;

// One field of every number kind the codecs read; each starts at a value the tests can spot.
class NumberFields : public Component {
  TF_COMPONENT(NumberFields, Component)
 public:
  int32_t whole = 7;
  uint8_t small = 7;
  uint32_t count = 7;
  int64_t big = 7;
  uint64_t huge = 7;
  float ratio = 7;
  double precise = 7;
  Vec3 offset{7, 7, 7};
  // Braces make this a list with the single element 7, not a list of seven elements.
  std::vector<int32_t> list{7};
  // Not the zero value, so a reader that fell back to zero would show up as Calm.
  Mood mood = Mood::Angry;
  TemplateRef spawn;
  // These strings are the JSON keys and also the field names in error lines, as in "A:
  // NumberFields: whole: ...", so renaming one breaks the expected texts below.
  static void Describe(ClassBuilder<NumberFields>& b) {
    b.Field("whole", &NumberFields::whole)
        .Field("small", &NumberFields::small)
        .Field("count", &NumberFields::count)
        .Field("big", &NumberFields::big)
        .Field("huge", &NumberFields::huge)
        .Field("ratio", &NumberFields::ratio)
        .Field("precise", &NumberFields::precise)
        .Field("offset", &NumberFields::offset)
        .Field("list", &NumberFields::list)
        .Field("mood", &NumberFields::mood)
        .Field("spawn", &NumberFields::spawn);
  }
};
// Registration lets scene text create the class by its name in "type".
TF_REGISTER_COMPONENT(NumberFields);

// Every field still at its starting value.
void ExpectDefaults(const NumberFields& n) {
  EXPECT_EQ(n.whole, 7);
  EXPECT_EQ(n.small, 7);
  EXPECT_EQ(n.count, 7u);
  EXPECT_EQ(n.big, 7);
  EXPECT_EQ(n.huge, 7u);
  EXPECT_EQ(n.ratio, 7.0f);
  EXPECT_EQ(n.precise, 7.0);
  EXPECT_EQ(n.offset, Vec3(7, 7, 7));
  EXPECT_EQ(n.list, std::vector<int32_t>{7});
  EXPECT_EQ(n.mood, Mood::Angry);
  EXPECT_FALSE(n.spawn);
}

// A chain of `levels` objects "N1/N2/...", written as text: building it as a JSON value and
// dumping it would itself recurse once per level.
std::string Chain(int levels, const std::string& leaf = "") {
  std::string text;
  for (int i = 1; i <= levels; ++i) {
    // Opens an object and leaves it open. Chain(2) builds {"name": "N1", "children": [{"name":
    // "N2"}]}.
    text += R"({"name": "N)" + std::to_string(i) + "\"";
    if (i < levels) text += R"(, "children": [)";
  }
  // The leaf becomes a child of the last object and so sits one level below the chain: Chain(24,
  // leaf) puts it at level 25.
  if (!leaf.empty()) text += R"(, "children": [)" + leaf + "]";
  text += "}";
  // The innermost object closed with a bare brace above; the levels - 1 objects around it must
  // close their children list as well.
  for (int i = 1; i < levels; ++i) text += "]}";
  return text;
}

// The path that world().Find takes to the deepest object of a Chain: 3 levels give N1/N2/N3.
std::string ChainPath(int levels) {
  std::string path;
  for (int i = 1; i <= levels; ++i) path += (i > 1 ? "/N" : "N") + std::to_string(i);
  return path;
}

// Takes object texts already joined by commas, without the enclosing brackets.
std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

class HostileContent : public WorldFixture {
 public:
  /// Loads `json` as a fresh scene; returns the number of error lines it gave.
  size_t Load(const std::string& json, const std::string& label = "bad.json") {
    // The new world and the cleared log come first, so the returned count belongs to this load
    // alone.
    ResetWorld();
    logs.Clear();
    LoadJson(json, label);
    return scenes().errors().size();
  }
  // front() on an empty list is undefined, so no errors gives an empty text. That lets a test
  // stream this into its failure message whatever the load did.
  std::string FirstError() const { return scenes_->errors().empty() ? "" : scenes_->errors().front().text; }
};

// --- Depth ------------------------------------------------------------------------------------

TEST_F(HostileContent, ObjectTreesStopAtTheDepthLimitWithAnErrorNamingThePath) {
  const int limit = limits::kMaxObjectDepth;
  ASSERT_EQ(Load(Scene(Chain(limit))), 0u) << FirstError();
  EXPECT_EQ(world().ObjectCount(), static_cast<size_t>(limit));
  EXPECT_NE(world().Find(ChainPath(limit)), nullptr);

  ASSERT_EQ(Load(Scene(Chain(limit + 1))), 1u);
  EXPECT_NE(FirstError().find("bad.json: "), std::string::npos);
  // The error sits on N64, the last object kept, because it is that object's children list which
  // is refused. The limit is spelled out in the text, so changing kMaxObjectDepth means changing
  // this line too.
  EXPECT_NE(FirstError().find("/N63/N64: children: objects nested deeper than 64 levels are not loaded"), std::string::npos)
      << FirstError();
  EXPECT_EQ(world().ObjectCount(), static_cast<size_t>(limit)) << "the levels above the limit load";
  Step(2);  // the loaded part wakes and runs
}

TEST_F(HostileContent, TwentyThousandLevelsAreRefusedOnEveryPath) {
  const std::string deep = Chain(20'000);
  // An object level costs two JSON levels, the object and its children list. A scene of 65 object
  // levels therefore nests 131 deep, which the parser accepts, and it is the object limit that
  // stops it.
  const std::string expected = "nested deeper than " + std::to_string(limits::kMaxJsonDepth) + " levels";

  // Here the parser refuses the text itself, giving a line and column and no objects at all,
  // unlike the object limit, which keeps the upper levels.
  EXPECT_EQ(Load(Scene(deep), "deep.json"), 1u);
  EXPECT_NE(FirstError().find("deep.json: line 1, column "), std::string::npos) << FirstError();
  EXPECT_NE(FirstError().find(expected), std::string::npos) << FirstError();
  EXPECT_EQ(world().ObjectCount(), 0u);

  ResetWorld();
  EXPECT_EQ(scenes().AddTemplateFromString("deep", R"({"object": )" + deep + "}"), nullptr);
  EXPECT_EQ(scenes().errors().size(), 1u);

  // A deep field value, and the same through the content check from files.
  EXPECT_EQ(Load(Scene(R"({"name": "A", "components": [{"type": "NumberFields", "list": )" + std::string(20'000, '[') +
                       std::string(20'000, ']') + "}]}")),
            1u);
  EXPECT_NE(FirstError().find(expected), std::string::npos) << FirstError();

  TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "templates");
  WriteFileBytes(dir / "scenes.json", R"({"scenes": ["Deep"]})");
  WriteFileBytes(dir / "scenes/Deep.json", Scene(deep));
  WriteFileBytes(dir / "templates/deep.json", R"({"object": )" + deep + "}");
  World w;
  SceneLoader loader(w, dir.Path());
  // The world asks its scene source when a scene is loaded by name, so the loader must be set
  // before LoadSceneNow.
  w.SetSceneSource(&loader);
  // One error for the scene file and one for the template file.
  EXPECT_EQ(loader.CheckAll(), 2);
  EXPECT_FALSE(w.LoadSceneNow("Deep"));
}

TEST_F(HostileContent, TemplateCopiesCountTowardsTheDepthLimit) {
  // 40 levels placed at level 25 end at level 64; at level 26 they would pass it.
  const std::string instance = R"({"name": "Tall", "template": "tall"})";
  // Loads the template instance as the leaf under a chain of level - 1 objects, which places it at
  // `level`, and returns the number of errors.
  const auto withTemplate = [&](int level) {
    ResetWorld();
    // The template has to be known before the scene that names it loads. ResetWorld comes before
    // it, so each call registers it anew.
    EXPECT_NE(scenes().AddTemplateFromString("tall", R"({"object": )" + Chain(40) + "}"), nullptr);
    logs.Clear();
    LoadJson(Scene(Chain(level - 1, instance)));
    return scenes().errors().size();
  };
  EXPECT_EQ(withTemplate(25), 0u) << FirstError();
  // 24 chain objects and 40 from the template. The instance adds none of its own, since it becomes
  // the template's root.
  EXPECT_EQ(world().ObjectCount(), 24u + 40u);
  EXPECT_EQ(withTemplate(26), 1u);
  EXPECT_NE(FirstError().find("N25/Tall: template: the template's 40 levels placed at level 26 go deeper than 64 levels"),
            std::string::npos)
      << FirstError();
  // The 24 chain objects and Tall itself. The template is refused whole, not cut off at level 64.
  EXPECT_EQ(world().ObjectCount(), 25u);
}

// --- Counts -----------------------------------------------------------------------------------

std::string Siblings(size_t n, const std::string& entry = R"({"name": "C"})") {
  std::string text;
  // The comma goes before an entry, except the first, because JSON allows none after the last.
  // With n = 0 the text is empty.
  for (size_t i = 0; i < n; ++i) text += (i ? "," : "") + entry;
  return text;
}

TEST_F(HostileContent, CountsAboveTheirCeilingsAreRefusedWithOneError) {
  struct Case {
    std::string name;
    std::string json;
    const char* expected;
    // Objects left after the refusal: the owner of an overlong children, component or field list
    // stays, while an overlong root list leaves nothing.
    size_t objectsLoaded;
  };
  const std::string components = Siblings(limits::kMaxComponents + 1, R"({"type": "Quiet"})");
  const std::string list = "[" + Siblings(limits::kMaxListLength + 1, "1") + "]";
  const Case cases[] = {
      {"children", Scene(R"({"name": "Wide", "children": [)" + Siblings(limits::kMaxChildren + 1) + "]}"),
       "bad.json: Wide: children: 4097 children, more than 4096; none is loaded", 1},
      {"roots", Scene(Siblings(limits::kMaxChildren + 1)), "bad.json: objects: 4097 root objects, more than 4096", 0},
      {"components", Scene(R"({"name": "Busy", "components": [)" + components + "]}"),
       "bad.json: Busy: components: 65 components, more than 64; none is added", 1},
      {"list", Scene(R"({"name": "L", "components": [{"type": "NumberFields", "list": )" + list + "}]}"),
       "bad.json: L: NumberFields: list: a list of 4097 elements is longer than 4096", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.json), 1u);
    EXPECT_NE(FirstError().find(c.expected), std::string::npos) << FirstError();
    EXPECT_EQ(world().ObjectCount(), c.objectsLoaded);
    // Runs for the "list" case, the one that creates this component. The refused list must leave
    // the old value in place, not the first 4096 elements.
    if (auto* n = world().FindObjectOfType<NumberFields>()) ExpectDefaults(*n);
    // Finds something in the "components" case alone. Of the 65 components none may be added, not
    // the first 64.
    if (GameObject* busy = world().Find("Busy")) {
      EXPECT_EQ(busy->GetComponents<Quiet>().size(), 0u);
    }
  }
  // At the ceilings everything loads.
  EXPECT_EQ(Load(Scene(R"({"name": "Wide", "children": [)" + Siblings(limits::kMaxChildren) + "]}")), 0u);
  // Exactly 4096 children still load, so the ceiling itself is allowed and the refusal begins one
  // above it.
  EXPECT_EQ(world().Find("Wide")->transform().ChildCount(), static_cast<int>(limits::kMaxChildren));
}

TEST_F(HostileContent, ObjectsPerFileAreCappedTemplateCopiesIncluded) {
  const size_t perRoot = limits::kMaxChildren - 1;  // a root and its children
  // 20000 / 4096 rounds down to 4, and one more makes 5 roots of 4096 objects each: 20480, just
  // past the file ceiling. No single children list exceeds its own limit.
  const size_t roots = limits::kMaxObjectsPerFile / (perRoot + 1) + 1;
  const std::string tree = R"({"name": "R", "children": [)" + Siblings(perRoot) + "]}";

  EXPECT_EQ(Load(Scene(Siblings(roots, tree))), 1u);
  EXPECT_NE(FirstError().find("more than 20000 objects in one file (template copies included); the rest of the file is not loaded"),
            std::string::npos)
      << FirstError();
  EXPECT_LE(world().ObjectCount(), limits::kMaxObjectsPerFile);
  // Together with the line above this allows 15905 to 20000 objects. The loader may stop inside a
  // tree or before it, but may not lose more than that one tree.
  EXPECT_GT(world().ObjectCount(), limits::kMaxObjectsPerFile - perRoot - 1);

  ResetWorld();
  scenes().AddTemplateFromString("crowd", R"({"object": )" + tree + "}");
  ASSERT_TRUE(scenes().errors().empty()) << FirstError();
  // The file now holds only five short entries, so a count of the objects written in its text
  // would miss the 20480 that the copies create.
  LoadJson(Scene(Siblings(roots, R"({"template": "crowd"})")));
  ASSERT_EQ(scenes().errors().size(), 1u);
  EXPECT_NE(FirstError().find("more than 20000 objects"), std::string::npos) << FirstError();
  EXPECT_LE(world().ObjectCount(), limits::kMaxObjectsPerFile);

  // Components have their own ceiling: 400 objects of 51 components pass it.
  const std::string busy = R"({"name": "B", "components": [)" + Siblings(51, R"({"type": "Quiet"})") + "]}";
  // 400 * 51 = 20400 components against a ceiling of 20000, with 51 kept under the limit of 64 per
  // object so that the file ceiling is what triggers.
  EXPECT_EQ(Load(Scene(Siblings(400, busy))), 1u);
  EXPECT_NE(FirstError().find("more than 20000 components in one file"), std::string::npos) << FirstError();
  EXPECT_LE(world().FindObjectsOfType<Quiet>().size(), limits::kMaxComponentsPerFile);
  EXPECT_GT(world().FindObjectsOfType<Quiet>().size(), limits::kMaxComponentsPerFile - 51);
}

// --- Numbers ----------------------------------------------------------------------------------

TEST_F(HostileContent, NumbersOutsideTheirFieldAreOneErrorAndLeaveTheDefault) {
  struct Case {
    const char* field;
    // Kept as text so that the number passes through the parser just as it would from a file.
    const char* value;  // JSON text
    const char* expected;
  };
  // 2147483648 and -2147483649 lie one past each end of int32. 9.3e18 and 1.9e19 are read as
  // doubles beyond 2^63 (about 9.22e18) and 2^64 (about 1.84e19), where a plain cast to the
  // integer type is undefined. Fractions are refused rather than cut: -0.5 would otherwise turn
  // into 0 unnoticed.
  const Case cases[] = {
      {"whole", "3e9", "whole: number out of range for this field (-2147483648..2147483647): 3000000000.0"},
      {"whole", "1e30", "whole: number out of range for this field (-2147483648..2147483647): 1e+30"},
      {"whole", "18446744073709551615", "whole: number out of range for this field (-2147483648..2147483647): 18446744073709551615"},
      {"whole", "2147483648", "whole: number out of range"},
      {"whole", "-2147483649", "whole: number out of range"},
      {"whole", "2000000000000", "whole: number out of range"},
      {"whole", "2.5", "whole: expected a whole number, found a number 2.5"},
      {"whole", "-0.5", "whole: expected a whole number"},
      {"small", "256", "small: number out of range for this field (0..255): 256"},
      {"small", "-1", "small: number out of range for this field (0..255): -1"},
      {"count", "-1", "count: number out of range for this field (0..4294967295)"},
      {"count", "4294967296", "count: number out of range"},
      {"big", "9223372036854775808", "big: number out of range"},
      {"big", "9.3e18", "big: number out of range"},
      {"big", "-9.3e18", "big: number out of range"},
      {"huge", "-1", "huge: number out of range for this field (0..18446744073709551615)"},
      {"huge", "1.9e19", "huge: number out of range"},
      {"ratio", "1e300", "ratio: number out of range for this field (-3.40282e+38..3.40282e+38): 1e+300"},
      {"ratio", "-1e39", "ratio: number out of range"},
      {"offset", "[0, 1e300, 0]", "offset[1]: number out of range"},
      {"list", "[1, 3e9, 2]", "list[1]: number out of range"},
      {"mood", "18446744073709551615", "mood: enumeration value out of range: 18446744073709551615"},
      {"mood", "2", "mood: enumeration value out of range: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    const std::string json =
        Scene(std::string(R"({"name": "A", "components": [{"type": "NumberFields", ")") + c.field + "\": " + c.value + "}]}");
    EXPECT_EQ(Load(json), 1u);
    EXPECT_NE(FirstError().find(std::string("bad.json: A: NumberFields: ") + c.expected), std::string::npos) << FirstError();
    NumberFields* n = world().FindObjectOfType<NumberFields>();
    // A bad value costs the field, not the component, which must still be there.
    ASSERT_NE(n, nullptr);
    // A list keeps the elements that read; every other field keeps its starting value.
    if (std::string(c.field) == "list") {
      // The bad element reads as 0 and keeps its place, so the 2 after it does not move to another
      // index.
      EXPECT_EQ(n->list, (std::vector<int32_t>{1, 0, 2}));
      // Puts the starting list back so that the shared check below can compare the other fields.
      n->list = {7};
    }
    ExpectDefaults(*n);
  }
  // Object fields go through the same checks.
  EXPECT_EQ(Load(Scene(R"({"name": "A", "layer": 4294967304})")), 1u);
  EXPECT_NE(FirstError().find("bad.json: A: layer: expected a layer number 0..31, found 4294967304"), std::string::npos)
      << FirstError();
  EXPECT_EQ(world().Find("A")->layer(), 0);
  EXPECT_EQ(Load(Scene(R"({"name": "A", "position": [1e300, 0, 0]})")), 1u);
  EXPECT_NE(FirstError().find("bad.json: A: position[0]: number out of range"), std::string::npos) << FirstError();
  // One bad element refuses the whole position; the other two are not applied on their own.
  EXPECT_EQ(world().Find("A")->transform().localPosition(), Vec3(0));
  // Beyond what a double holds the text is not JSON at all.
  EXPECT_EQ(Load(Scene(R"({"name": "A", "components": [{"type": "NumberFields", "precise": 1e400}]})")), 1u);
  EXPECT_NE(FirstError().find("bad.json: malformed JSON"), std::string::npos) << FirstError();
}

TEST_F(HostileContent, NumbersAtTheEdgesOfTheirFieldLoadExactly) {
  // 255.0 and 3.0 are written with a point but hold whole values, so integer fields accept them,
  // and -0.0 reads as 0. 3.4e38 lies just below the largest float, about 3.40282e38.
  ASSERT_EQ(Load(Scene(R"({"name": "A", "components": [{"type": "NumberFields",
      "whole": -2147483648, "small": 255.0, "count": 4294967295, "big": -9223372036854775808,
      "huge": 18446744073709551615, "ratio": 3.4e38, "precise": 1e300, "list": [2147483647, -0.0, 3.0], "mood": 0}]})")),
            0u)
      << FirstError();
  const NumberFields* n = world().FindObjectOfType<NumberFields>();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->whole, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(n->small, 255);
  EXPECT_EQ(n->count, std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(n->big, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(n->huge, std::numeric_limits<uint64_t>::max());
  // 3.4e38 has no exact float, so this compares to within rounding; the double below must match
  // exactly.
  EXPECT_FLOAT_EQ(n->ratio, 3.4e38f);
  EXPECT_EQ(n->precise, 1e300);
  EXPECT_EQ(n->list, (std::vector<int32_t>{2147483647, 0, 3}));
  EXPECT_EQ(n->mood, Mood::Calm);
}

// Values built in code (not parsed) may be infinite or NaN; the codecs refuse them as well.
class RecordingContext final : public LoadContext {
 public:
  std::vector<std::string> errors;
  // The field path is put in front so that a test can see which field an error was reported for.
  void Error(std::string_view message) override { errors.push_back(FieldPath() + ": " + std::string(message)); }
  void DeferObject(ObjectRef*, std::string) override {}
  void DeferComponent(void*, const TypeInfo&, std::string, void (*)(void*, Component*)) override {}
  GameObject* ResolveTemplate(std::string_view) override { return nullptr; }
};

// Reads `value` into a field that holds `start`, expecting one error and an unchanged field. For a
// vector this covers the good elements too: Vec2(5) read from [0, inf] must stay (5, 5) and not
// become (0, 5).
template <class T>
void ExpectRefused(const Json& value, T start) {
  SCOPED_TRACE(QuoteValue(value));
  RecordingContext ctx;
  T field = start;
  ctx.PushField("f");
  ReadValue(value, field, ctx);
  EXPECT_EQ(ctx.errors.size(), 1u);
  if (!ctx.errors.empty()) {
    // rfind with position 0 tests for a prefix, which accepts both "f: ..." and an element such as
    // "f[1]: ...".
    EXPECT_EQ(ctx.errors[0].rfind("f", 0), 0u) << "names the field: " << ctx.errors[0];
  }
  EXPECT_EQ(field, start);
}

TEST(NumberCodecs, NonFiniteValuesAreRefusedByEveryNumberKind) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double bad : {inf, -inf, nan}) {
    ExpectRefused<int32_t>(Json(bad), 5);
    ExpectRefused<int64_t>(Json(bad), 5);
    ExpectRefused<uint64_t>(Json(bad), 5);
    ExpectRefused<uint8_t>(Json(bad), 5);
    ExpectRefused<float>(Json(bad), 5.0f);
    ExpectRefused<double>(Json(bad), 5.0);
    // The bad element comes after good ones, so a reader that stores elements as it goes would be
    // caught with a half-written value.
    ExpectRefused<Vec2>(Json::array({0, bad}), Vec2(5));
    ExpectRefused<Color>(Json::array({0, 0, bad}), Color{0.5f, 0.5f, 0.5f, 1});
  }
  RecordingContext ctx;
  int32_t field = 5;
  ReadValue(Json(inf), field, ctx);
  ASSERT_EQ(ctx.errors.size(), 1u);
  // JSON has no number for infinity and nlohmann's dump writes null, so the error text needs a
  // word of its own to tell the reader what was found.
  EXPECT_NE(ctx.errors[0].find("Infinity"), std::string::npos) << ctx.errors[0];
}

// --- Error text ---------------------------------------------------------------------------------

TEST_F(HostileContent, ErrorLinesQuoteOnlyAShortPrefixOfABadValue) {
  const std::string huge(1'000'000, 'x');
  std::string wideObject = "{";
  // Builds "k0": 1,"k1": 1 and so on, 20000 keys in one object.
  for (int i = 0; i < 20'000; ++i) wideObject += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 1";
  wideObject += "}";
  struct Case {
    std::string name;
    std::string json;
    std::string expected;
    bool quotesValue = true;  // else the long part is a location, shortened to a few hundred characters
  };
  // Ends right where the value belongs, with the component, its list and the object still open. A
  // case appends its value and "}]}" to close them.
  const std::string field = R"({"name": "A", "components": [{"type": "NumberFields", "whole": )";
  // The 200 nested lists stay below the parser's depth limit, so it is the field's type check that
  // quotes them. The last case never closes its string, which makes the text malformed.
  const Case cases[] = {
      {"long text", Scene(field + "\"" + huge + "\"}]}"), "whole: expected a whole number, found a text \"xxxx"},
      {"deep list", Scene(field + std::string(200, '[') + std::string(200, ']') + "}]}"),
       "whole: expected a whole number, found a list [[[[[["},
      {"wide object", Scene(field + wideObject + "}]}"), "whole: expected a whole number, found an object {\"k0\":1,"},
      {"long key", Scene(R"({"name": "A", ")" + huge + R"(": 1})"), "A: unknown key 'xxxx"},
      {"long class", Scene(R"({"name": "A", "components": [{"type": ")" + huge + R"("}]})"), ": unknown component class"},
      {"long template", Scene(R"({"template": ")" + huge + R"("})"), "is not a plain template name"},
      {"long name", Scene(R"({"name": ")" + huge + R"(", "layer": -1})"), "layer: expected a layer number 0..31", false},
      {"long reference", Scene(R"({"name": "A", "components": [{"type": "Probe", "link": ")" + huge + R"("}]})"),
       "link: reference to a missing object 'xxxx"},
      {"broken text", Scene(R"({"name": ")" + huge), "bad.json: malformed JSON", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.json), 1u);
    EXPECT_NE(FirstError().find(c.expected), std::string::npos) << FirstError().substr(0, 300);
    EXPECT_LE(FirstError().size(), 600u) << FirstError().substr(0, 300);
    if (c.quotesValue) {
      // A run of x longer than the allowed prefix would mean that more than the prefix was quoted.
      // Cases whose long part is a location skip this, since they are bounded by the total length
      // alone.
      EXPECT_EQ(FirstError().find(std::string(limits::kQuotedChars + 1, 'x')), std::string::npos)
          << "quoted more than the prefix: " << FirstError().substr(0, 300);
    }
    // A report stays on one line, even when the bad content is a megabyte long.
    EXPECT_EQ(FirstError().find('\n'), std::string::npos);
  }
}

TEST_F(HostileContent, AFileReportsAtMostItsErrorCeilingAndCountsTheRest) {
  std::string keys;
  for (int i = 0; i < 500; ++i) keys += ", \"bogus" + std::to_string(i) + "\": 1";
  // 500 unknown keys: the first 100 are reported and one closing line counts the other 400, which
  // makes the ceiling plus one.
  EXPECT_EQ(Load(Scene(R"({"name": "A")" + keys + "}")), limits::kMaxErrorsPerFile + 1);
  EXPECT_NE(scenes().errors().back().text.find("bad.json: 400 more errors not shown"), std::string::npos)
      << scenes().errors().back().text;
  EXPECT_NE(world().Find("A"), nullptr) << "the object still loads";
}

TEST_F(HostileContent, DeepAndWideContentLoadsAndNamesTheDeepestObject) {
  // 64 levels, each with 50 leaves beside the next level; the deepest object has a bad field.
  const int levels = limits::kMaxObjectDepth;
  std::string text;
  for (int i = 1; i <= levels; ++i) {
    // The leaves come first and the trailing comma leaves the list open, so the next level, or the
    // bottom object, follows as one more child.
    text += R"({"name": "Level)" + std::to_string(i) + R"(", "children": [)" + Siblings(50, R"({"name": "Leaf"})") + ",";
  }
  text += R"({"name": "Bottom", "components": [{"type": "Probe", "value": "x"}]})";
  for (int i = 1; i <= levels; ++i) text += "]}";
  // The bottom object sits at level 65: the error says so and the rest loads.
  EXPECT_EQ(Load(Scene(text), "deep-wide.json"), 1u);
  const std::string line = FirstError();
  EXPECT_EQ(line.rfind("deep-wide.json: Level1/Level2/", 0), 0u) << line;
  EXPECT_NE(line.find("/Level63/Level64: children: objects nested deeper than 64 levels are not loaded"), std::string::npos)
      << line;
  EXPECT_LE(line.size(), 400u) << "the long path is shortened in the middle";
  // 64 + 63 * 50 = 3214. Level64 adds no leaves because its whole children list lies at level 65
  // and is refused along with the bottom object.
  EXPECT_EQ(world().ObjectCount(), static_cast<size_t>(levels + (levels - 1) * 50));

  // One level less and the bottom loads; its error names the whole path.
  std::string bottomAt64;
  for (int i = 1; i < levels; ++i) {
    bottomAt64 += R"({"name": "Level)" + std::to_string(i) + R"(", "children": [)" + Siblings(50, R"({"name": "Leaf"})") + ",";
  }
  bottomAt64 += R"({"name": "Bottom", "components": [{"type": "Probe", "value": "x"}]})";
  for (int i = 1; i < levels; ++i) bottomAt64 += "]}";
  EXPECT_EQ(Load(Scene(bottomAt64), "deep-wide.json"), 1u);
  EXPECT_NE(FirstError().find("/Level62/Level63/Bottom: Probe: value: expected a whole number, found a text \"x\""),
            std::string::npos)
      << FirstError();
  // The same 3214 by another sum: 63 levels and the bottom object make 64, plus 50 leaves for each
  // of the 63 levels.
  EXPECT_EQ(world().ObjectCount(), static_cast<size_t>(levels + (levels - 1) * 50));
  Step(2);
}

// --- Names and files ----------------------------------------------------------------------------

class ContentFolder : public ::testing::Test {
 public:
  ContentFolder() {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    // Lets the tests load scenes and instantiate templates by name through the world, with the
    // errors collected in the loader.
    world.SetSceneSource(&loader);
  }
  void Write(const std::string& rel, const std::string& text) { WriteFileBytes(dir / rel, text); }
  // Looks for the fragment in the errors gathered since the last ClearErrors, not just in the
  // newest.
  bool HasError(std::string_view fragment) const {
    for (const ContentError& e : loader.errors())
      if (e.text.find(fragment) != std::string::npos) return true;
    return false;
  }
  std::string AllErrors() const {
    std::string all;
    // Cuts long lines so that a failure message stays readable.
    for (const ContentError& e : loader.errors()) all += e.text.substr(0, 300) + "\n";
    return all;
  }

  log::Capture logs;
  TempDir dir;
  World world;
  // Members are built in declaration order, and this initialiser uses both world and dir, so it
  // has to stay below them.
  SceneLoader loader{world, dir.Path()};
};

TEST(ContentNames, OnlyPlainNamesNameFiles) {
  for (const char* good : {"GamePlay", "enemy_shark", "Level 2", "a.b", "x-y"}) EXPECT_TRUE(IsPlainContentName(good)) << good;
  // A dot is fine inside a name but not at its start. The explicit length 3 keeps the null
  // character, where a plain literal would end at "a".
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../scenes/Loading", ".hidden", "/etc/passwd", "sub/dir", "a\\b", "C:x",
                                std::string("a\0b", 3), "tab\there", std::string(129, 'n')})
    EXPECT_FALSE(IsPlainContentName(bad)) << bad;
}

TEST_F(ContentFolder, SceneListReportsEntriesThatAreNotPlainNames) {
  Write("scenes.json", R"({"scenes": ["Good", 3, null, {"x": 1}, "../templates/t", "/abs", "a\\b", "", "Good2"]})");
  ASSERT_TRUE(loader.LoadSceneList());
  EXPECT_EQ(loader.sceneNames(), (std::vector<std::string>{"Good", "Good2"}));
  // Nine entries, two of them good. Bad entries are skipped one by one, and the indices in the
  // errors count positions in the original list.
  EXPECT_EQ(loader.errors().size(), 7u) << AllErrors();
  EXPECT_TRUE(HasError("scenes.json: scenes[1]: expected a scene name (a text), found 3")) << AllErrors();
  EXPECT_TRUE(HasError("scenes.json: scenes[2]: expected a scene name (a text), found null")) << AllErrors();
  EXPECT_TRUE(HasError("scenes.json: scenes[4]: '../templates/t' is not a plain scene name")) << AllErrors();
  EXPECT_TRUE(HasError("scenes.json: scenes[6]: 'a\\b' is not a plain scene name")) << AllErrors();
}

TEST_F(ContentFolder, TemplateAndSceneNamesCannotReachOutsideTheirFolder) {
  // A file outside templates/ that would load as a template if a name could reach it.
  Write("scenes/Secret.json", R"({"object": {"name": "Secret"}})");
  Write("Secret.json", R"({"object": {"name": "Secret"}})");
  const char* names[] = {"../scenes/Secret", "../Secret", "/etc/passwd", "sub\\\\Secret", "..", "x\\u0000y"};  // JSON escapes
  for (const char* name : names) {
    SCOPED_TRACE(name);
    loader.ClearErrors();
    loader.AddSceneFromString("S", "");  // keeps the list valid; the scene below is loaded directly
    const std::vector<GameObject*> roots =
        loader.LoadFromString(Scene(std::string(R"({"name": "Host", "children": [{"template": ")") + name + R"("}]})"), "s.json");
    EXPECT_EQ(loader.errors().size(), 1u) << AllErrors();
    // The entry has no name of its own, so the location calls it Object.
    EXPECT_TRUE(HasError("s.json: Host/Object: template: '")) << AllErrors();
    EXPECT_TRUE(HasError("' is not a plain template name")) << AllErrors();
    // The world is shared by the whole loop, so the loaded roots go before the next name is tried.
    for (GameObject* r : roots) world.DestroyImmediate(r);
  }
  // Template reference fields and run-time requests are checked the same way.
  loader.ClearErrors();
  loader.LoadFromString(Scene(R"({"name": "A", "components": [{"type": "NumberFields", "spawn": "../scenes/Secret"}]})"), "f.json");
  EXPECT_TRUE(HasError("f.json: A: NumberFields: spawn: '../scenes/Secret' is not a plain template name")) << AllErrors();
  EXPECT_EQ(loader.errors().size(), 1u) << AllErrors();
  EXPECT_EQ(world.Instantiate("../scenes/Secret", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
  EXPECT_FALSE(loader.LoadInto(world, "../templates/x"));
  EXPECT_TRUE(HasError("scene '../templates/x': not a plain scene name")) << AllErrors();
  // No route, whether child template, reference field, Instantiate or LoadInto, may have created
  // the object from the files outside templates/.
  EXPECT_EQ(world.Find("Secret"), nullptr);
}

TEST_F(ContentFolder, TemplateCycleErrorsNameTheFileAndTheChain) {
  Write("scenes.json", R"({"scenes": []})");
  Write("templates/a.json", R"({"object": {"name": "A", "children": [{"template": "b"}]}})");
  Write("templates/b.json", R"({"object": {"name": "B", "children": [{"template": "a"}]}})");
  Write("templates/self.json", R"({"object": {"name": "S", "components": [{"type": "NumberFields", "spawn": "self"}]}})");
  // A lower bound: what matters is that both cycles are found and the check ends, not how often a
  // cycle is reported.
  EXPECT_GE(loader.CheckAll(), 2);
  const std::string b = (dir / "templates/b.json").string();
  const std::string self = (dir / "templates/self.json").string();
  // The error is placed in b, the file whose reference closes the chain that started at a.
  EXPECT_TRUE(HasError(b + ": B/Object: template: template 'a' includes itself (a -> b -> a)")) << AllErrors();
  // A template reference in a component field counts as an inclusion too, even though no child
  // object is written there.
  EXPECT_TRUE(HasError(self + ": S: NumberFields: spawn: template 'self' includes itself (self -> self)")) << AllErrors();
}

TEST_F(ContentFolder, FifosFoldersAndHugeFilesInPlaceOfContentAreErrors) {
  Write("scenes.json", R"({"scenes": ["Pipe", "Folder", "Huge", "Fine"]})");
  // Opening a FIFO for reading normally waits until something writes to it, so the loader must
  // look at the kind of file before it opens one, or this test would hang.
  ASSERT_EQ(::mkfifo((dir / "scenes/Pipe.json").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "scenes/Folder.json");
  Write("scenes/Huge.json", "");
  // One byte over the limit. The size is set without writing data, so 64 MiB need not be produced,
  // and the refusal can rest on the size alone.
  std::filesystem::resize_file(dir / "scenes/Huge.json", limits::kMaxFileBytes + 1);  // sparse
  Write("scenes/Fine.json", Scene(R"({"name": "Fine"})"));
  ASSERT_EQ(::mkfifo((dir / "templates/pipe.json").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "templates/folder.json");

  // Three bad scenes and two bad templates; Fine adds no error.
  EXPECT_EQ(loader.CheckAll(), 5) << AllErrors();
  EXPECT_TRUE(HasError("scenes/Pipe.json': not a regular file")) << AllErrors();
  EXPECT_TRUE(HasError("scenes/Folder.json': a folder, not a file")) << AllErrors();
  EXPECT_TRUE(HasError("scenes/Huge.json': more than the 67108864 bytes allowed")) << AllErrors();
  EXPECT_TRUE(HasError("templates/pipe.json': not a regular file")) << AllErrors();
  EXPECT_TRUE(HasError("templates/folder.json': a folder, not a file")) << AllErrors();

  EXPECT_FALSE(world.LoadSceneNow("Pipe"));
  // Runs after a failed load to show that the failure does not block the next scene.
  EXPECT_TRUE(world.LoadSceneNow("Fine"));
  EXPECT_EQ(world.Instantiate("pipe", Vec3(0), Quat(1, 0, 0, 0)), nullptr);

  // A FIFO in place of the scene list, too.
  std::filesystem::remove(dir / "scenes.json");
  ASSERT_EQ(::mkfifo((dir / "scenes.json").c_str(), 0600), 0);
  EXPECT_FALSE(loader.LoadSceneList());
  EXPECT_TRUE(HasError("scenes.json': not a regular file")) << AllErrors();
}

}  // namespace
}  // namespace tf::test
