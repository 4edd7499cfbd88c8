#pragma once
// What the fuzz targets check of every input; the libFuzzer entries abort when a check fails, and
// the corpus test runs the same checks over the committed corpus under the sanitizers.

#include <cstdint>
#include <span>

#include "engine/platform/nrbf.h"
#include "game/shell/level_data.h"

namespace tf::fuzz {

/// Any input is read; an accepted one must survive a write and a second read.
inline bool ReaderSurvivesAWrite(std::span<const std::uint8_t> input) {
  const auto read = nrbf::Read(input);
  if (!read) return !read.error.empty();
  const auto written = nrbf::Write(*read.document);
  return written && nrbf::Read(written.bytes);
}

/// A progress record decoded from any input, encoded again and decoded once more, is the same
/// record; and fitting it to a level table (sized by the input's first byte) keeps it in range.
inline bool ProgressRecordRoundTrips(std::span<const std::uint8_t> input) {
  std::string why;
  std::optional<game::LevelData> record = game::DecodeLevelData(input, &why);
  if (!record) return !why.empty();
  const std::vector<std::uint8_t> bytes = game::EncodeLevelData(*record);
  if (bytes.empty() || game::DecodeLevelData(bytes) != record) return false;

  const std::int32_t table = input.empty() ? 0 : input[0];
  game::FitToLevelTable(*record, table);
  if (record->getStars().size() != static_cast<std::size_t>(table)) return false;
  if (record->getLevels().size() != static_cast<std::size_t>(table)) return false;
  if (table > 0 && !record->getLevels()[0]) return false;
  for (const std::int32_t s : record->getStars())
    if (s < 0 || s > game::kMaxStars) return false;
  return true;
}

}  // namespace tf::fuzz
