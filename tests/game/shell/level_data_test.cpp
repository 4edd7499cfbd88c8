// The progress record in the binary object-serialisation layout: the bytes the .NET binary
// formatter writes for it, round trips, and records of another shape refused.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/shell/level_data.h"
#include "tests/game/shell/level_data_print.h"

namespace tf::game {
namespace {

// Little-endian bytes of a hand-made file.
struct Bytes {
  std::vector<uint8_t> b;
  // The writers return the object itself, so a record can be written as one chain in file order.
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i32(int32_t v) {
    // Lowest byte first: 258 becomes 2, 1, 0, 0. The cast to unsigned keeps the shift well defined
    // for negative values, so -1 becomes four bytes of 255.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& str(const std::string& s) {
    // The length is written as a single byte. The format stores lengths in groups of seven bits,
    // so this holds for strings of up to 127 bytes.
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
};

// What the formatter writes for Stars {1, 2, 3}, highScore 0, Levels {true, false}, flag false:
// header (root 1), library 2, the class record with its member types, the member values (the
// arrays by reference), the two single primitive arrays, the end record.
std::vector<uint8_t> FormatterFile(const std::string& library, const std::string& firstMember = "Stars",
                                   uint8_t highScoreType = 8) {
  // The parameters change one detail at a time: the library name, the first member's name or the
  // declared type of the high score. With the defaults the bytes describe the same record as
  // `kSmall`.
  Bytes b;
  b.u8(0).i32(1).i32(-1).i32(1).i32(0);
  b.u8(12).i32(2).str(library);
  b.u8(5).i32(1).str("LevelData").i32(4);
  b.str(firstMember).str("highScore").str("Levels").str("IsGameStartedFirstTime");
  // One kind per member (7 for a primitive array, 0 for a plain primitive), then their element or
  // value types in the same order (8 for Int32, 1 for Boolean), then the id of the library written
  // above.
  b.raw({7, 0, 7, 0}).raw({8, highScoreType, 1, 1}).i32(2);
  b.u8(9).i32(3);
  // The value must be as wide as its declared type, four bytes for Int32 and eight for the wider
  // one. Otherwise the reader would lose its place, and the file would be refused for damage
  // instead of for its layout.
  if (highScoreType == 8) b.i32(0);
  else b.i32(0).i32(0);  // Int64
  b.u8(9).i32(4).u8(0);
  // Array 3, which the first member refers to: length 3, element type Int32, then the values 1, 2,
  // 3. Array 4 follows in the same form with one byte per Boolean.
  b.u8(15).i32(3).i32(3).u8(8).i32(1).i32(2).i32(3);
  b.u8(15).i32(4).i32(2).u8(1).raw({1, 0});
  b.u8(11);
  return b.b;
}

// Must stay equal to the values written out in `FormatterFile`, since the tests compare the two in
// both directions.
const LevelData kSmall({1, 2, 3}, 0, {true, false}, false);

TEST(LevelDataFile, WritesWhatTheDotNetFormatterWrites) {
  std::string why;
  EXPECT_EQ(EncodeLevelData(kSmall, &why), FormatterFile(std::string(kLevelDataLibrary))) << why;
}

TEST(LevelDataFile, ReadsTheFormattersFileUnderAnyLibraryName) {
  // A record is recognised by its class name and members, so the library it claims to come from
  // must not matter.
  for (const std::string library :
       {"Tidefang", "Reef.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"}) {
    std::string why;
    const auto record = DecodeLevelData(FormatterFile(library), &why);
    ASSERT_TRUE(record) << library << ": " << why;
    EXPECT_EQ(*record, kSmall);
  }
}

TEST(LevelDataFile, RoundTripsEveryField) {
  // Covers empty arrays, negative numbers, the largest int32, arrays of unequal length and longer
  // arrays of 23 entries.
  const LevelData cases[] = {
      kSmall,
      LevelData({}, 0, {}, false),
      LevelData({3, 0, 2, -1, 2147483647}, -7, {true, true, true, false, false}, true),
      LevelData(std::vector<int32_t>(23, 2), 0, std::vector<bool>(23, true), false),
  };
  for (const LevelData& c : cases) {
    std::string why;
    const std::vector<uint8_t> bytes = EncodeLevelData(c, &why);
    // The encoder reports failure by returning no bytes, with the reason in `why`.
    ASSERT_FALSE(bytes.empty()) << why;
    const auto back = DecodeLevelData(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, c);
    // The fields are compared one by one as well, so the result does not rest on the equality
    // operator alone.
    EXPECT_EQ(back->getStars(), c.getStars());
    EXPECT_EQ(back->getLevels(), c.getLevels());
    EXPECT_EQ(back->getHighScore(), c.getHighScore());
    EXPECT_EQ(back->getIsGameStartedFirstTime(), c.getIsGameStartedFirstTime());
  }
}

// Documents that are well-formed files but not a progress record.
TEST(LevelDataFile, RefusesOtherShapes) {
  using nrbf::MemberType;
  using nrbf::PrimitiveType;
  struct Case {
    const char* name;
    nrbf::Document doc;
    const char* why;
  };
  // Starts from a valid document and swaps only the root's class description, so a refusal can
  // come from nothing but that change. Empty `values` keep the original ones; a layout with
  // another type or order passes its own so that values and members still agree.
  auto withLayout = [](std::string className, std::vector<nrbf::MemberInfo> members, std::vector<nrbf::Value> values) {
    nrbf::Document d = ToDocument(kSmall);
    auto& root = std::get<nrbf::ClassObject>(d.objects[0]);
    // The class description is shared and const, so it is replaced as a whole rather than edited
    // in place.
    root.info = std::make_shared<const nrbf::ClassInfo>(
        nrbf::ClassInfo{"Tidefang", std::move(className), std::move(members)});
    if (!values.empty()) root.values = std::move(values);
    return d;
  };
  const std::vector<nrbf::MemberInfo> layout = std::get<nrbf::ClassObject>(ToDocument(kSmall).objects[0]).info->members;
  std::vector<nrbf::MemberInfo> renamed = layout;
  renamed[3].name = "FirstTime";
  std::vector<nrbf::MemberInfo> wider = layout;
  wider[1].type = MemberType::Of(PrimitiveType::Int64);
  std::vector<nrbf::MemberInfo> reordered = {layout[1], layout[0], layout[2], layout[3]};
  // Objects 1 and 2 are the star and level arrays in the document of `kSmall`; object 0 is the
  // root.
  const nrbf::Value stars = nrbf::ObjectRef{1}, levels = nrbf::ObjectRef{2};
  const nrbf::Value zero = nrbf::Primitive{int32_t{0}}, no = nrbf::Primitive{false};

  nrbf::Document stringRoot;
  // The root is a string with the class's name as its text, which must not pass for an object of
  // that class.
  stringRoot.root = stringRoot.Add(std::string("LevelData"));

  Case cases[] = {
      {"another class", withLayout("Settings", layout, {}), "not a LevelData"},
      {"renamed member", withLayout("LevelData", renamed, {}), "members differ"},
      {"wider member type", withLayout("LevelData", wider, {stars, nrbf::Primitive{int64_t{0}}, levels, no}),
       "members differ"},
      {"members reordered", withLayout("LevelData", reordered, {zero, stars, levels, no}), "members differ"},
      {"null array", withLayout("LevelData", layout, {nrbf::Null{}, zero, levels, no}), "null"},
      {"string root", stringRoot, "not a class object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(FromDocument(c.doc, &why));
    // Checks the reason too, so a document refused for some other cause does not count as a pass.
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // Through the bytes as well, where the writer accepts the document.
    const nrbf::WriteResult written = nrbf::Write(c.doc);
    // The writer may reject some of these documents; those are checked only through
    // `FromDocument`.
    if (written) {
      EXPECT_FALSE(DecodeLevelData(written.bytes));
    }
  }
}

TEST(LevelDataFile, RefusesDamagedBytes) {
  const std::vector<uint8_t> good = FormatterFile("Tidefang");
  // A renamed member in the formatter's own bytes, and every truncation of a good file.
  EXPECT_FALSE(DecodeLevelData(FormatterFile("Tidefang", "Starz")));
  // Type 9 makes the high score eight bytes wide: a well-formed file whose member type differs
  // from the record's.
  EXPECT_FALSE(DecodeLevelData(FormatterFile("Tidefang", "Stars", 9)));
  // Runs from the empty file up to one byte short of the whole. Even the last cut, which loses
  // only the end record, must be refused with a reason.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string why;
    EXPECT_FALSE(DecodeLevelData(std::span(good.data(), n), &why)) << "cut at " << n;
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace tf::game
