#include "game/shell/level_data.h"

#include <algorithm>
#include <memory>

namespace tf::game {
namespace {

using nrbf::MemberType;
using nrbf::PrimitiveType;

// Written once: every record shares its class layout, as the format does.
const std::shared_ptr<const nrbf::ClassInfo>& Layout() {
  static const auto layout = std::make_shared<const nrbf::ClassInfo>(nrbf::ClassInfo{
      std::string(kLevelDataLibrary),
      std::string(kLevelDataClass),
      {{"Stars", MemberType::ArrayOf(PrimitiveType::Int32)},
       {"highScore", MemberType::Of(PrimitiveType::Int32)},
       {"Levels", MemberType::ArrayOf(PrimitiveType::Boolean)},
       {"IsGameStartedFirstTime", MemberType::Of(PrimitiveType::Boolean)}}});
  return layout;
}

std::nullopt_t Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return std::nullopt;
}

}  // namespace

nrbf::Document ToDocument(const LevelData& data) {
  nrbf::Document doc;
  doc.objects.resize(1);  // the root comes first; its arrays follow it
  const nrbf::ObjectRef stars = doc.Add(nrbf::PrimitiveArray::Of(data.getStars()));
  const nrbf::ObjectRef levels = doc.Add(nrbf::PrimitiveArray::Of(data.getLevels()));
  doc.objects[0] = nrbf::ClassObject{Layout(),
                                     {stars, nrbf::Primitive{data.getHighScore()}, levels,
                                      nrbf::Primitive{data.getIsGameStartedFirstTime()}}};
  doc.root = nrbf::ObjectRef{0};
  return doc;
}

std::optional<LevelData> FromDocument(const nrbf::Document& doc, std::string* why) {
  const nrbf::ClassObject* root = doc.RootClass();
  if (!root) return Fail(why, "the root object is not a class object");
  const nrbf::ClassInfo& info = *root->info;
  if (info.name != kLevelDataClass) return Fail(why, "the root object is a '" + info.name + "', not a LevelData");
  // The library is whatever assembly wrote the file; the members must match exactly.
  if (info.members != Layout()->members || root->values.size() != info.members.size())
    return Fail(why, "the LevelData members differ from the progress record's");

  const auto* stars = doc.ArrayOf<int32_t>(root->values[0]);
  const auto* levels = doc.ArrayOf<bool>(root->values[2]);
  const auto* highScore = std::get_if<nrbf::Primitive>(&root->values[1]);
  const auto* firstTime = std::get_if<nrbf::Primitive>(&root->values[3]);
  if (!stars || !levels) return Fail(why, "an array member of the LevelData is null or not one-dimensional");
  const auto* hs = highScore ? std::get_if<int32_t>(highScore) : nullptr;
  const auto* ft = firstTime ? std::get_if<bool>(firstTime) : nullptr;
  if (!hs || !ft) return Fail(why, "a LevelData value does not match its member type");
  for (const auto* a : {doc.Array(root->values[0]), doc.Array(root->values[2])})
    if (a->rank() != 1) return Fail(why, "an array member of the LevelData is not one-dimensional");
  return LevelData(*stars, *hs, *levels, *ft);
}

std::vector<std::string> FitToLevelTable(LevelData& record, int32_t totalLevels) {
  std::vector<std::string> changes;
  const size_t n = totalLevels > 0 ? static_cast<size_t>(totalLevels) : 0;
  auto fitLength = [&](const char* what, size_t had) {
    if (had == n) return;
    changes.push_back(std::string(what) + " has " + std::to_string(had) + " entries for " + std::to_string(n) +
                      " levels" + (had < n ? "; the missing levels start locked without stars"
                                           : "; the entries past the last level are dropped"));
  };

  std::vector<int32_t> stars = record.getStars();
  fitLength("Stars", stars.size());
  stars.resize(n, 0);
  int clamped = 0;
  for (int32_t& s : stars) {
    const int32_t fitted = std::clamp(s, 0, kMaxStars);
    clamped += fitted != s;
    s = fitted;
  }
  if (clamped > 0)
    changes.push_back(std::to_string(clamped) + " star counts outside 0.." + std::to_string(kMaxStars) + " clamped");

  std::vector<bool> levels = record.getLevels();
  fitLength("Levels", levels.size());
  levels.resize(n, false);
  if (!levels.empty() && !levels[0]) {
    levels[0] = true;
    changes.push_back("level 1 was locked; it is always playable");
  }
  record.setStars(std::move(stars));
  record.setLevels(std::move(levels));
  return changes;
}

std::vector<uint8_t> EncodeLevelData(const LevelData& data, std::string* why) {
  nrbf::WriteResult written = nrbf::Write(ToDocument(data));
  if (!written) {
    if (why) *why = written.error;
    return {};
  }
  return std::move(written.bytes);
}

std::optional<LevelData> DecodeLevelData(std::span<const uint8_t> bytes, std::string* why) {
  nrbf::ReadResult read = nrbf::Read(bytes);
  if (!read) return Fail(why, read.error);
  return FromDocument(*read.document, why);
}

}  // namespace tf::game
