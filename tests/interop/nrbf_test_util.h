#pragma once
// Helpers shared by the binary-format tests: a byte builder for hand-made files and the progress
// record's layout (Stars, highScore, Levels, IsGameStartedFirstTime) as a document.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/nrbf.h"

namespace tf::test {

/// Little-endian byte builder for hand-made files.
struct Bytes {
  std::vector<std::uint8_t> b;

  Bytes& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  /// A string with a one-byte length prefix (shorter than 128 bytes).
  Bytes& str(const std::string& s) {
    b.push_back(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(std::initializer_list<std::uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
  Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& library(std::int32_t id, const std::string& name) { return u8(12).i32(id).str(name); }
};

/// The header, library and class record of a progress record up to its member values, as the
/// .NET binary formatter writes them (root 1, library 2).
inline Bytes LevelDataRecordStart(const std::string& library = "Game") {
  Bytes b;
  b.header().library(2, library);
  b.u8(5).i32(1).str("LevelData").i32(4);
  b.str("Stars").str("highScore").str("Levels").str("IsGameStartedFirstTime");
  b.raw({7, 0, 7, 0}).raw({8, 8, 1, 1}).i32(2);
  return b;
}

/// The whole file the formatter writes for Stars {1, 2, 3}, highScore 0, Levels {true, false},
/// IsGameStartedFirstTime false: the arrays (ids 3 and 4) follow the record.
inline std::vector<std::uint8_t> FormatterLevelData(const std::string& library = "Game") {
  Bytes b = LevelDataRecordStart(library);
  b.u8(9).i32(3).i32(0).u8(9).i32(4).u8(0);
  b.u8(15).i32(3).i32(3).u8(8).i32(1).i32(2).i32(3);
  b.u8(15).i32(4).i32(2).u8(1).raw({1, 0});
  b.u8(11);
  return b.b;
}

/// The progress record's fields.
struct LevelFields {
  std::vector<std::int32_t> stars;
  std::int32_t highScore = 0;
  std::vector<bool> levels;
  bool firstTime = false;
  bool operator==(const LevelFields&) const = default;
};

/// The record's class layout: member names, types and order as the progress file has them.
inline std::shared_ptr<const nrbf::ClassInfo> LevelDataLayout(const std::string& library) {
  using nrbf::MemberType;
  using nrbf::PrimitiveType;
  return std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
      library,
      "LevelData",
      {{"Stars", MemberType::ArrayOf(PrimitiveType::Int32)},
       {"highScore", MemberType::Of(PrimitiveType::Int32)},
       {"Levels", MemberType::ArrayOf(PrimitiveType::Boolean)},
       {"IsGameStartedFirstTime", MemberType::Of(PrimitiveType::Boolean)}}});
}

/// A document holding one progress record.
inline nrbf::Document LevelDataDocument(const LevelFields& f, const std::string& library) {
  nrbf::Document doc;
  doc.objects.resize(1);
  const nrbf::ObjectRef stars = doc.Add(nrbf::PrimitiveArray::Of(f.stars));
  const nrbf::ObjectRef levels = doc.Add(nrbf::PrimitiveArray::Of(f.levels));
  doc.objects[0] = nrbf::ClassObject{
      LevelDataLayout(library),
      {stars, nrbf::Primitive{f.highScore}, levels, nrbf::Primitive{f.firstTime}}};
  doc.root = nrbf::ObjectRef{0};
  return doc;
}

}  // namespace tf::test

namespace tf::test {

/// The progress record's fields from a document, checking the class layout exactly (names,
/// types, order); nullopt with `*why` set when the document is not such a record.
inline std::optional<LevelFields> ExtractLevelFields(const nrbf::Document& doc, std::string* why) {
  const nrbf::ClassObject* root = doc.RootClass();
  if (!root) {
    *why = "root is not a class object";
    return std::nullopt;
  }
  const auto expected = LevelDataLayout(root->info->library);
  if (!(*root->info == *expected)) {
    *why = "class layout differs from the progress record";
    return std::nullopt;
  }
  const auto* stars = doc.ArrayOf<std::int32_t>(root->values[0]);
  const auto* levels = doc.ArrayOf<bool>(root->values[2]);
  if (!stars || !levels) {
    *why = "an array member is null";
    return std::nullopt;
  }
  LevelFields f;
  f.stars = *stars;
  f.highScore = std::get<std::int32_t>(std::get<nrbf::Primitive>(root->values[1]));
  f.levels = *levels;
  f.firstTime = std::get<bool>(std::get<nrbf::Primitive>(root->values[3]));
  return f;
}

}  // namespace tf::test
