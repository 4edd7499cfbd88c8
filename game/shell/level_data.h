#pragma once
// The progress record: stars and unlocked flags per level. The progress file holds exactly one,
// in the .NET binary object-serialisation layout, so files stay interchangeable with that runtime.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/nrbf.h"

namespace tf::game {

/// Stars earned and levels unlocked; `highScore` is carried but nothing raises it.
class LevelData {
 public:
  LevelData() = default;
  LevelData(std::vector<int32_t> stars, int32_t highScore, std::vector<bool> levels, bool firstTime)
      : Stars(std::move(stars)), highScore(highScore), Levels(std::move(levels)), IsGameStartedFirstTime(firstTime) {}

  void setStars(std::vector<int32_t> v) { Stars = std::move(v); }
  const std::vector<int32_t>& getStars() const { return Stars; }
  void setHighScore(int32_t v) { highScore = v; }
  int32_t getHighScore() const { return highScore; }
  void setLevels(std::vector<bool> v) { Levels = std::move(v); }
  const std::vector<bool>& getLevels() const { return Levels; }
  void setIsGameStartedFirstTime(bool v) { IsGameStartedFirstTime = v; }
  bool getIsGameStartedFirstTime() const { return IsGameStartedFirstTime; }

  bool operator==(const LevelData&) const = default;

 private:
  // Declaration order is the member order of the file.
  std::vector<int32_t> Stars;
  int32_t highScore = 0;
  std::vector<bool> Levels;
  bool IsGameStartedFirstTime = false;
};

/// Most stars a level can earn.
inline constexpr int32_t kMaxStars = 3;

/// Fits a decoded record to a level table of `totalLevels` levels: stars outside 0..kMaxStars are
/// clamped, arrays shorter than the table are padded (no stars, locked) and longer ones cut, and
/// level 1 is always unlocked. Returns one line per kind of change made (empty when it fitted).
std::vector<std::string> FitToLevelTable(LevelData& record, int32_t totalLevels);

/// The library name written into progress files. Reading accepts any library name, since a
/// file written by the .NET runtime names its own assembly.
inline constexpr std::string_view kLevelDataLibrary = "Tidefang";
/// The class name of the record inside the file.
inline constexpr std::string_view kLevelDataClass = "LevelData";

/// The record as a document: a LevelData class object (root) and its two arrays.
nrbf::Document ToDocument(const LevelData& data);
/// The record held by a document; nullopt with `*why` set when the root is not a LevelData of
/// exactly the four members, types and order of the file, or an array member is null.
std::optional<LevelData> FromDocument(const nrbf::Document& doc, std::string* why = nullptr);

/// The file bytes of a record; empty with `*why` set when it cannot be written.
std::vector<uint8_t> EncodeLevelData(const LevelData& data, std::string* why = nullptr);
/// The record in a file's bytes; nullopt with `*why` set when the bytes are not such a file.
std::optional<LevelData> DecodeLevelData(std::span<const uint8_t> bytes, std::string* why = nullptr);

}  // namespace tf::game
