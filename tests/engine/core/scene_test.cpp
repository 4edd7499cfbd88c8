// Scene and template files: loading, reference remapping in copies, error lines, and the
// content check.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/core/probe.h"
#include <nlohmann/json.hpp>

#include "engine/scene/object_dump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Every hook a Probe runs can write to one shared journal, and the watch list decides which ones
// do. Both outlive a single test, so the fixture resets them on the way in and empties the watch
// list on the way out.
class Scenes : public WorldFixture {
 public:
  Scenes() {
    Journal().clear();
    // An empty watch list means that every hook is journalled, so quiet takes a name that nothing
    // in these tests carries. CheckAllReportsEveryBrokenFile empties the list again for the
    // opposite effect.
    Probe::Watched() = {"__none__"};
  }
  ~Scenes() override { Probe::Watched().clear(); }
};

// References in a template are paths from its root: "Jaw" is the child, "Jaw#Probe" the Probe on
// that child, and "." is the root itself, even when a component on the jaw writes it.
constexpr const char* kCreature = R"({
  "object": {
    "name": "Creature", "tag": "Enemy",
    "components": [{"type": "Probe", "label": "body", "link": "Jaw", "peer": "Jaw#Probe", "value": 3}],
    "children": [
      {"name": "Jaw", "position": [0, 0, 1], "components": [{"type": "Probe", "label": "jaw", "link": "."}]}
    ]
  }
})";

TEST_F(Scenes, InstancesOfATemplateReferToTheirOwnParts) {
  scenes().AddTemplateFromString("creature", kCreature);
  GameObject* a = world().Instantiate("creature", Vec3(5, 0, 0), Quat(1, 0, 0, 0));
  // With two instances alive, a reference left pointing into the prototype or into the other
  // instance fails the pointer comparisons below for at least one of them.
  GameObject* b = world().Instantiate("creature", Vec3(-5, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  for (GameObject* o : {a, b}) {
    Probe* body = o->GetComponent<Probe>();
    GameObject* jaw = o->transform().Find("Jaw");
    ASSERT_NE(jaw, nullptr);
    EXPECT_EQ(body->link.Get(), jaw);
    EXPECT_EQ(body->peer.Get(), jaw->GetComponent<Probe>());
    EXPECT_EQ(jaw->GetComponent<Probe>()->link.Get(), o);
    EXPECT_EQ(body->value, 3);
    EXPECT_EQ(o->tag(), "Enemy");
  }
  // The jaw sits at local (0, 0, 1) under an unrotated root, so its world x is the root's own 5.
  EXPECT_NEAR(a->transform().Find("Jaw")->transform().position().x, 5, 1e-5f);
  EXPECT_EQ(world().FindGameObjectsWithTag("Enemy").size(), 2u) << "prototypes are not in lookups";
}

TEST_F(Scenes, CopyOfALiveObjectRemapsInsideAndKeepsOutsideReferences) {
  // Scene references are paths from the top of the scene, unlike those in a template. Hunter's
  // peer names an Eye that comes later in the text, so references can only be resolved once the
  // objects exist.
  LoadJson(R"({"objects": [
    {"name": "Target"},
    {"name": "Hunter", "components": [{"type": "Probe", "link": "Target", "peer": "Hunter/Eye"}],
     "children": [{"name": "Eye", "components": [{"type": "SubProbe", "extra": 2.5, "link": "Hunter"}]}]}
  ]})");
  // A reference that failed to load would make the comparisons on the copy meaningless, so loading
  // must be clean first.
  ASSERT_EQ(logs.Count(LogLevel::Error), 0);
  GameObject* hunter = world().Find("Hunter");
  GameObject* copy = world().Instantiate(*hunter);
  Probe* p = copy->GetComponent<Probe>();
  EXPECT_EQ(p->link.Get(), world().Find("Target")) << "a reference outside the copied tree stays";
  // The peer path named only the object; the SubProbe on Eye fills a Probe reference because it
  // derives from Probe.
  EXPECT_EQ(p->peer.Get(), copy->transform().Find("Eye")->GetComponent<Probe>());
  auto* eye = copy->transform().Find("Eye")->GetComponent<SubProbe>();
  EXPECT_FLOAT_EQ(eye->extra, 2.5f);
  EXPECT_EQ(eye->link.Get(), copy);
}

TEST_F(Scenes, TemplateInstancesInASceneTakeOverrides) {
  scenes().AddTemplateFromString("creature", kCreature);
  // The entry is matched to the template's component by type: value changes from 3 to 9, while
  // label and link, which it leaves out, keep what the template gave them.
  LoadJson(R"({"objects": [
    {"template": "creature", "name": "Queen", "position": [1, 2, 3],
     "components": [{"type": "Probe", "value": 9}]}
  ]})");
  GameObject* q = world().Find("Queen");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetComponent<Probe>()->value, 9);
  EXPECT_EQ(q->GetComponent<Probe>()->label, "body");
  EXPECT_EQ(q->GetComponents<Probe>().size(), 1u) << "an entry overrides the template's component";
  EXPECT_EQ(q->GetComponent<Probe>()->link.Get(), q->transform().Find("Jaw"));
}

TEST_F(Scenes, ErrorsNameFileObjectComponentAndField) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each row holds a single mistake, which lets the loop demand exactly one error. Messages go
  // from the outside in: file, object path such as A/B, component, field, then the reason.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "bad.json: A: Nope: unknown component class"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "size": 1}]}]})", "bad.json: A: Probe: size: unknown field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "value": "x"}]}]})",
       "bad.json: A: Probe: value: expected a whole number"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "link": "A/Gone"}]}]}]})",
       "bad.json: A/B: Probe: link: reference to a missing object 'A/Gone'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "A#Quiet"}]}]})",
       "bad.json: A: Probe: peer: 'Quiet' is not a Probe"},
      {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "bad.json: A: position: expected [x, y, z]"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "bad.json: A: unknown key 'colour'"},
      {R"({"objects": [{"template": "missing"}]})", "unknown template 'missing'"},
      {R"({"things": []})", "bad.json: expected {\"objects\": [...]}"},
      {R"({"objects": [ {"name": )", "bad.json: malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Errors are counted per row, so the log and the loader's own list both have to start empty.
    logs.Clear();
    scenes().ClearErrors();
    LoadJson(c.json, "bad.json");
    EXPECT_EQ(scenes().errors().size(), 1u);
    // The failure text shows the first logged line, and checks for an empty log before indexing
    // it.
    EXPECT_TRUE(logs.Contains(c.expected, LogLevel::Error)) << (logs.Lines().empty() ? "" : logs.Lines()[0].text);
  }
  // The good parts of a broken file still load.
  LoadJson(R"({"objects": [{"name": "Fine", "components": [{"type": "Probe", "value": 4, "bogus": 1}]}]})", "half.json");
  ASSERT_NE(world().Find("Fine"), nullptr);
  // The unknown field "bogus" is reported, yet the value beside it in the same component is still
  // applied.
  EXPECT_EQ(world().Find("Fine")->GetComponent<Probe>()->value, 4);
}

TEST_F(Scenes, FieldKindsRoundTrip) {
  // Rotation is written as Euler angles in degrees, so 90 about y must come back as 90 within
  // rounding.
  LoadJson(R"({"objects": [{"name": "A", "layer": 8, "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "components": [{"type": "SubProbe", "label": "text", "value": -7, "extra": 0.25, "enabled": false}]}]})");
  GameObject* a = world().Find("A");
  ASSERT_NE(a, nullptr);
  auto* p = a->GetComponent<SubProbe>();
  EXPECT_EQ(a->layer(), 8);
  EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(p->label, "text");
  EXPECT_EQ(p->value, -7);
  EXPECT_FLOAT_EQ(p->extra, 0.25f);
  EXPECT_FALSE(p->enabled());
}

TEST_F(Scenes, CheckAllReportsEveryBrokenFile) {
  TempDir dir;
  // An ofstream does not create directories; without these the writes below would fail silently.
  std::filesystem::create_directories(dir.Path() / "scenes");
  std::filesystem::create_directories(dir.Path() / "templates");
  // The stream is a temporary, so it closes at the end of the statement and the text is on disk
  // before the loader reads it.
  auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(dir.Path() / rel) << text; };
  // "Missing" is listed here but never written, which gives one of the three expected errors.
  write("scenes.json", R"({"scenes": ["Good", "Broken", "Missing"]})");
  write("scenes/Good.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  write("scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "value": true}]}]})");
  write("templates/ok.json", R"({"object": {"name": "T"}})");
  write("templates/bad.json", R"({"object": {"name": "T", "children": 3}})");
  Probe::Watched().clear();  // journal every hook: none may run
  World w;
  SceneLoader loader(w, dir.Path());
  w.SetSceneSource(&loader);
  EXPECT_EQ(loader.CheckAll(), 3);  // a wrong type, a missing scene file, a bad template
  // The fixture emptied the journal and this test creates no objects itself, so an entry could
  // only come from CheckAll running a hook.
  EXPECT_EQ(Journal().size(), 0u) << "checking runs no game code";
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(Scenes, DumpWritesWhatTheLoaderReadsBack) {
  LoadJson(R"({"objects": [{"name": "Hunter", "tag": "Enemy", "position": [1, 2, 3],
    "components": [{"type": "Probe", "label": "h", "value": 5, "link": "Hunter/Eye", "peer": "Hunter/Eye"}],
    "children": [{"name": "Eye", "components": [{"type": "SubProbe", "extra": 1.5, "enabled": false}]}]}]})");
  const nlohmann::json dump = DumpObject(*world().Find("Hunter"));
  EXPECT_EQ(dump["components"][0]["value"], 5);
  EXPECT_EQ(dump["components"][0]["link"], "Hunter/Eye");
  // The scene gave just the object's path; the dump adds the component's actual class, SubProbe,
  // not the field's type Probe.
  EXPECT_EQ(dump["components"][0]["peer"], "Hunter/Eye#SubProbe");
  EXPECT_EQ(dump["children"][0]["components"][0]["enabled"], false);

  // Loading the dump again gives an equal tree.
  nlohmann::json copy = dump;
  // The dump's references are paths that begin with Hunter, so the reloaded root must carry that
  // name for them to resolve.
  copy["name"] = "Hunter";
  // The original has to be gone before reloading, or Find could return it and the comparison would
  // prove nothing.
  world().DestroyImmediate(world().Find("Hunter"));
  Step(1);
  LoadJson(nlohmann::json{{"objects", {copy}}}.dump(), "dump.json");
  EXPECT_EQ(scenes().errors().size(), 0u);
  GameObject* again = world().Find("Hunter");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(DumpObject(*again), dump);
}

}  // namespace
}  // namespace tf::test
