// Writer layout, write/read round trips and the writer's refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/platform/nrbf.h"
#include "tests/interop/nrbf_test_util.h"

namespace tf {
namespace {

using nrbf::ClassInfo;
using nrbf::ClassObject;
using nrbf::Document;
using nrbf::MemberType;
using nrbf::Null;
using nrbf::ObjectRef;
using nrbf::Primitive;
using nrbf::PrimitiveArray;
using nrbf::PrimitiveType;
using test::Bytes;

// Builds documents in memory, writes them with nrbf::Write and reads the bytes back with
// nrbf::Read. The progress record is compared with the formatter's exact bytes, while a richer
// graph is checked for values, shared objects and cycles and must give the same bytes when written
// again. The last part starts from a document that writes correctly, spoils one thing in it and
// expects an error naming that fault. Objects refer to each other by index into the document's
// object list, so the order in which they are added matters.
TEST(NrbfWriter, ProgressRecordMatchesTheFormatterByteForByte) {
  const test::LevelFields f{{1, 2, 3}, 0, {true, false}, false};
  const auto written = nrbf::Write(test::LevelDataDocument(f, "Tidefang"));
  ASSERT_TRUE(written) << written.error;
  EXPECT_EQ(written.bytes, test::FormatterLevelData("Tidefang"));

  const auto read = nrbf::Read(written.bytes);
  ASSERT_TRUE(read) << read.error;
  std::string why;
  const auto back = test::ExtractLevelFields(*read.document, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, f);
  EXPECT_EQ(read.document->RootClass()->info->library, "Tidefang");
}

// A graph using every supported shape: all primitive types at their limits, shared and null
// strings, long strings (multi-byte length prefixes), a rectangular array, an empty array, a
// second instance of the same class, a cycle back to the root.
Document RichDocument() {
  // Both objects point to this one layout, which the round trip must preserve as sharing. The next
  // member names Other.Lib although the objects belong to another library; the declared name has
  // to come back as it was written.
  auto node = std::make_shared<const ClassInfo>(ClassInfo{
      "Lib, Version=1.0.0.0",
      "Game.Node",
      {{"b", MemberType::Of(PrimitiveType::Boolean)},
       {"u8", MemberType::Of(PrimitiveType::Byte)},
       {"i8", MemberType::Of(PrimitiveType::SByte)},
       {"i16", MemberType::Of(PrimitiveType::Int16)},
       {"u16", MemberType::Of(PrimitiveType::UInt16)},
       {"i32", MemberType::Of(PrimitiveType::Int32)},
       {"u32", MemberType::Of(PrimitiveType::UInt32)},
       {"i64", MemberType::Of(PrimitiveType::Int64)},
       {"u64", MemberType::Of(PrimitiveType::UInt64)},
       {"f", MemberType::Of(PrimitiveType::Single)},
       {"d", MemberType::Of(PrimitiveType::Double)},
       {"name", MemberType::String()},
       {"alias", MemberType::String()},
       {"grid", MemberType::RectangularOf(PrimitiveType::Double, 3)},
       {"empty", MemberType::ArrayOf(PrimitiveType::Single)},
       {"next", MemberType::ClassOf("Other.Lib", "Game.Node")}}});
  Document doc;
  // Reserves slots 0 and 1 for the two class objects before anything is added, so they can refer
  // to each other by fixed index. The added objects follow: name is 2, longText 3, grid 4 and
  // empty 5.
  doc.objects.resize(2);
  // The length prefix holds seven bits per byte. This string is 11 + 300 = 311 UTF-8 bytes, over
  // 127, so it needs two prefix bytes; the 20000 bytes of longText, over 16383, need three.
  const ObjectRef name = doc.Add(std::string("na\xC3\xAFve \xE2\x98\x83 ") + std::string(300, 'x'));
  const ObjectRef longText = doc.Add(std::string(20000, 'y'));
  PrimitiveArray grid;
  // The product of the lengths must equal the element count: 2 * 1 * 3 = 6.
  grid.lengths = {2, 1, 3};
  grid.elements = std::vector<double>{1, 2, 3, -0.0, std::numeric_limits<double>::infinity(), 6};
  const ObjectRef gridRef = doc.Add(std::move(grid));
  const ObjectRef empty = doc.Add(PrimitiveArray::Of(std::vector<float>{}));
  // Values are matched to members by position, so this list must follow the layout's order. Using
  // name twice makes one string shared by two members, and the final reference leads to the second
  // object.
  doc.objects[0] = ClassObject{
      node,
      {Primitive{true}, Primitive{std::uint8_t{255}}, Primitive{std::int8_t{-128}},
       Primitive{std::int16_t{-32768}}, Primitive{std::uint16_t{65535}},
       Primitive{std::numeric_limits<std::int32_t>::min()},
       Primitive{std::numeric_limits<std::uint32_t>::max()},
       Primitive{std::numeric_limits<std::int64_t>::min()},
       Primitive{std::numeric_limits<std::uint64_t>::max()}, Primitive{-1.5f}, Primitive{1e300},
       name, name, gridRef, empty, ObjectRef{1}}};
  // Takes other values than the root, so that mixing up the two instances would show. The three
  // nulls stand for alias, grid and empty, and the reference to 0 closes the cycle.
  doc.objects[1] = ClassObject{
      node,
      {Primitive{false}, Primitive{std::uint8_t{0}}, Primitive{std::int8_t{127}},
       Primitive{std::int16_t{1}}, Primitive{std::uint16_t{0}}, Primitive{std::int32_t{7}},
       Primitive{std::uint32_t{0}}, Primitive{std::int64_t{1}}, Primitive{std::uint64_t{0}},
       Primitive{0.0f}, Primitive{0.0}, longText, Null{}, Null{}, Null{}, ObjectRef{0}}};
  doc.root = ObjectRef{0};
  return doc;
}

TEST(NrbfRoundTrip, RichGraphKeepsValuesSharingAndCycles) {
  const auto first = nrbf::Write(RichDocument());
  ASSERT_TRUE(first) << first.error;
  const auto read = nrbf::Read(first.bytes);
  ASSERT_TRUE(read) << read.error;
  const Document& doc = *read.document;

  const ClassObject* root = doc.RootClass();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->info->name, "Game.Node");
  EXPECT_EQ(root->info->library, "Lib, Version=1.0.0.0");
  // Compares the pointed-to layouts by value, since a freshly built document has its own
  // allocation.
  EXPECT_EQ(*root->info, *RichDocument().RootClass()->info);
  // Dereferences the result of Find unchecked, so the member must exist in the layout. std::get
  // throws, failing the test, if the value is a null or a reference.
  auto prim = [&](const ClassObject& c, const char* member) {
    return std::get<Primitive>(*c.Find(member));
  };
  EXPECT_EQ(prim(*root, "b"), Primitive{true});
  EXPECT_EQ(prim(*root, "i8"), Primitive{std::int8_t{-128}});
  EXPECT_EQ(prim(*root, "u16"), Primitive{std::uint16_t{65535}});
  EXPECT_EQ(prim(*root, "i32"), Primitive{std::numeric_limits<std::int32_t>::min()});
  EXPECT_EQ(prim(*root, "i64"), Primitive{std::numeric_limits<std::int64_t>::min()});
  EXPECT_EQ(prim(*root, "u64"), Primitive{std::numeric_limits<std::uint64_t>::max()});
  EXPECT_EQ(prim(*root, "f"), Primitive{-1.5f});
  EXPECT_EQ(prim(*root, "d"), Primitive{1e300});

  // One string object, referred to by both members.
  ASSERT_NE(doc.String(*root->Find("name")), nullptr);
  EXPECT_EQ(*doc.String(*root->Find("name")), *RichDocument().String(ObjectRef{2}));
  // Compares references, not text: two separate copies of the string would have equal text but
  // break the sharing.
  EXPECT_EQ(std::get<ObjectRef>(*root->Find("name")), std::get<ObjectRef>(*root->Find("alias")));

  const PrimitiveArray* grid = doc.Array(*root->Find("grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->lengths, (std::vector<std::int32_t>{2, 1, 3}));
  const auto* cells = grid->As<double>();
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->size(), 6u);
  // -0.0 == 0.0 holds, so an equality check would miss a lost sign; signbit sees it.
  EXPECT_TRUE(std::signbit((*cells)[3]));
  EXPECT_TRUE(std::isinf((*cells)[4]));
  ASSERT_NE(doc.ArrayOf<float>(*root->Find("empty")), nullptr);
  EXPECT_TRUE(doc.ArrayOf<float>(*root->Find("empty"))->empty());

  const ClassObject* next = doc.Class(*root->Find("next"));
  ASSERT_NE(next, nullptr);
  // Compares pointers, so an equal but separate copy of the layout would fail here.
  EXPECT_EQ(next->info, root->info) << "the second instance shares the class layout";
  EXPECT_EQ(doc.String(*next->Find("name"))->size(), 20000u);
  EXPECT_TRUE(std::holds_alternative<Null>(*next->Find("alias")));
  EXPECT_TRUE(std::holds_alternative<Null>(*next->Find("grid")));
  EXPECT_EQ(std::get<ObjectRef>(*next->Find("next")), doc.root) << "cycle back to the root";

  // Writing what was read gives the same bytes again.
  const auto second = nrbf::Write(doc);
  ASSERT_TRUE(second) << second.error;
  // Also covers members not looked at one by one above, such as u8, i16 and u32: a value changed
  // by the reader would change these bytes.
  EXPECT_EQ(second.bytes, first.bytes);
}

TEST(NrbfRoundTrip, RootMayBeAStringOrAnArray) {
  Document s;
  s.root = s.Add(std::string("alone"));
  auto w = nrbf::Write(s);
  ASSERT_TRUE(w) << w.error;
  auto r = nrbf::Read(w.bytes);
  ASSERT_TRUE(r) << r.error;
  // The lookup takes a Value, so the root reference is wrapped in one first.
  EXPECT_EQ(*r.document->String(nrbf::Value{r.document->root}), "alone");

  Document a;
  a.root = a.Add(PrimitiveArray::Of(std::vector<std::int16_t>{-1, 2}));
  w = nrbf::Write(a);
  ASSERT_TRUE(w) << w.error;
  r = nrbf::Read(w.bytes);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(*r.document->ArrayOf<std::int16_t>(nrbf::Value{r.document->root}),
            (std::vector<std::int16_t>{-1, 2}));
}

// One way to break a correct document: spoil edits it in place, and fragment is text that the
// writer's error must contain.
struct WriterRefusal {
  const char* name;
  std::function<void(Document&)> spoil;
  const char* fragment;
};

class NrbfWriterRefuses : public ::testing::TestWithParam<WriterRefusal> {};

// Requires the root to be a class object; std::get throws for a string or an array.
ClassObject& Root(Document& d) { return std::get<ClassObject>(d.objects[d.root.index]); }
// Layouts are held through pointers to const and may be shared, so an edit goes to a copy that
// then replaces the root's pointer. Other objects using the old layout keep it unchanged.
void SetInfo(Document& d, const std::function<void(ClassInfo&)>& edit) {
  auto info = std::make_shared<ClassInfo>(*Root(d).info);
  edit(*info);
  Root(d).info = info;
}

TEST_P(NrbfWriterRefuses, InconsistentDocument) {
  Document doc = test::LevelDataDocument({{1, 2}, 0, {true, false}, false}, "Tidefang");
  // Proves that the document is accepted before the edit, so the refusal below can only come from
  // what spoil changed.
  ASSERT_TRUE(nrbf::Write(doc));
  GetParam().spoil(doc);
  const auto w = nrbf::Write(doc);
  EXPECT_FALSE(w);
  // A refusal must not hand back a partly written record.
  EXPECT_TRUE(w.bytes.empty());
  EXPECT_NE(w.error.find(GetParam().fragment), std::string::npos) << w.error;
}

// Indices into values follow the record's members: 0 is the Stars array, 1 highScore, 2 the Levels
// array and 3 the first-time flag. Putting value 2 into slot 0 therefore gives a Boolean array
// where Int32 is declared. The case name becomes part of the test name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NrbfWriterRefuses,
    ::testing::Values(
        WriterRefusal{"WrongPrimitiveType", [](Document& d) { Root(d).values[1] = Primitive{1.0f}; },
                      "needs a System.Int32"},
        WriterRefusal{"PrimitiveMemberHoldsNull", [](Document& d) { Root(d).values[3] = Null{}; },
                      "needs a System.Boolean"},
        WriterRefusal{"ArrayOfWrongElementType",
                      [](Document& d) { Root(d).values[0] = Root(d).values[2]; },
                      "array of System.Int32"},
        WriterRefusal{"StringGivenToArrayMember",
                      [](Document& d) { Root(d).values[0] = d.Add(std::string("x")); },
                      "array of System.Int32"},
        WriterRefusal{"DanglingReference",
                      [](Document& d) { Root(d).values[0] = ObjectRef{99}; }, "past the object"},
        WriterRefusal{"DanglingRoot", [](Document& d) { d.root = ObjectRef{42}; }, "root"},
        WriterRefusal{"TooFewValues", [](Document& d) { Root(d).values.pop_back(); },
                      "3 values for 4 members"},
        WriterRefusal{"NoLayout", [](Document& d) { Root(d).info.reset(); }, "no class layout"},
        WriterRefusal{"DimensionsDisagreeWithElements",
                      [](Document& d) {
                        // The array keeps its two elements while its dimensions now ask for three.
                        std::get<PrimitiveArray>(d.objects[1]).lengths = {3};
                      },
                      "2 elements for dimensions making 3"},
        WriterRefusal{"InvalidUtf8String",
                      [](Document& d) {
                        // Declares member 1 as a string first; otherwise the writer could refuse
                        // the value for its type before looking at the text. The byte C0 never
                        // occurs in valid UTF-8.
                        SetInfo(d, [](ClassInfo& i) { i.members[1].type = MemberType::String(); });
                        Root(d).values[1] = d.Add(std::string("\xC0\xAF"));
                      },
                      "not valid UTF-8"},
        WriterRefusal{"DuplicateMemberName",
                      [](Document& d) { SetInfo(d, [](ClassInfo& i) { i.members[3].name = "highScore"; }); },
                      "twice"},
        WriterRefusal{"TwoLayoutsForOneClass",
                      [](Document& d) {
                        auto other = std::make_shared<ClassInfo>(*Root(d).info);
                        other->members.pop_back();
                        auto v = Root(d).values;
                        // Shortens the values along with the layout, so this object is consistent
                        // in itself, three values for three members, and only the clash between
                        // the two layouts is left to refuse.
                        v.pop_back();
                        // The root grows to five members while the copy has three, both under the
                        // same class and library name.
                        SetInfo(d, [](ClassInfo& i) {
                          i.members.push_back({"again", MemberType::ClassOf("Tidefang", "LevelData")});
                        });
                        Root(d).values.push_back(d.Add(ClassObject{other, v}));
                      },
                      "different member lists"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
