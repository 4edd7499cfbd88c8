#pragma once
// The coin journal: adds the coin database could not take yet, kept in a small text file beside
// it (one checked line per add) until they are applied.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// One add waiting for the database. `id` is unique for every add ever made, so the database can
/// tell whether it already holds it.
struct PendingAdd {
  std::uint64_t id = 0;
  std::string currency;
  std::int64_t amount = 0;
  bool operator==(const PendingAdd&) const = default;
};

/// Largest journal read back; a journal is never written larger.
inline constexpr std::size_t kMaxCoinJournalBytes = 1 << 20;

/// The journal text holding `adds` in order.
std::string EncodeCoinJournal(const std::vector<PendingAdd>& adds);

struct CoinJournalContents {
  std::vector<PendingAdd> adds;  ///< in the order they were made
  int damagedLines = 0;          ///< lines that failed their check (cut short, overwritten)
  int repeatedIds = 0;           ///< lines dropped because an earlier line had the same id
};

/// The adds of a journal text. Every line carries its own check, so the good lines of a damaged
/// journal are kept and the rest counted; nothing in the text can make it fail.
CoinJournalContents DecodeCoinJournal(std::string_view text);

}  // namespace tf
