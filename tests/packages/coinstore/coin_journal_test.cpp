// The coin journal's text: every add read back as written, and damaged lines dropped one by one.

#include "packages/coinstore/coin_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

// Encodes one fixed list of adds as journal text, reads it back whole or after a case has spoilt
// it, and compares the surviving adds and both counters. The list holds the largest id, the
// smallest amount, an empty currency and one with a newline, which must not split its line,
// because the cases find adds by counting newlines.
const std::vector<PendingAdd> kAdds = {
    {0x0123456789abcdefull, "coins", 250},
    {0xffffffffffffffffull, "gems", -9223372036854775807LL - 1},
    {1, "", 0},
    {2, "two words % and\nnewline\x01\xff", 12},
};

TEST(CoinJournal, EveryAddReadsBackAsWritten) {
  const CoinJournalContents back = DecodeCoinJournal(EncodeCoinJournal(kAdds));
  EXPECT_EQ(back.adds, kAdds);
  EXPECT_EQ(back.damagedLines, 0);
  EXPECT_EQ(back.repeatedIds, 0);
  EXPECT_TRUE(DecodeCoinJournal(EncodeCoinJournal({})).adds.empty());
}

struct Damage {
  const char* name;
  std::string (*spoil)(const std::string& text);
  std::vector<std::size_t> kept;  // indexes into kAdds
  // Counted per line, not per byte: GarbageAround puts two short lines before the header and 300
  // bytes without a newline after the last add, which makes 3.
  int damagedLines;
  // A good line whose id was already read counts here, not as damage, and its add is not listed
  // twice.
  int repeatedIds;
};

std::size_t LineStart(const std::string& text, int line) {
  std::size_t at = 0;
  for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
  return at;
}

class CoinJournalDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(CoinJournalDamage, GoodLinesAreKept) {
  const Damage& d = GetParam();
  const CoinJournalContents back = DecodeCoinJournal(d.spoil(EncodeCoinJournal(kAdds)));
  std::vector<PendingAdd> expected;
  for (std::size_t i : d.kept) expected.push_back(kAdds[i]);
  EXPECT_EQ(back.adds, expected);
  EXPECT_EQ(back.damagedLines, d.damagedLines);
  EXPECT_EQ(back.repeatedIds, d.repeatedIds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinJournalDamage,
    ::testing::Values(
        // Line 0 is the header; the adds are lines 1 to 4.
        Damage{"CutInTheLastLine", [](const std::string& t) { return t.substr(0, t.size() - 5); }, {0, 1, 2}, 1, 0},
        Damage{"CutAfterALine", [](const std::string& t) { return t.substr(0, LineStart(t, 3)); }, {0, 1}, 0, 0},
        Damage{"HeaderLost", [](const std::string& t) { return t.substr(LineStart(t, 1)); }, {0, 1, 2, 3}, 0, 0},
        Damage{"AmountDigitChanged",
               [](const std::string& t) {
                 std::string s = t;
                 // Turns 250 into 950. The line still has the shape of an add, so a number that
                 // parses is not enough for it to be kept.
                 s[s.find(" 250 ") + 1] = '9';
                 return s;
               },
               {1, 2, 3}, 1, 0},
        Damage{"ByteZeroedInTheMiddle",
               [](const std::string& t) {
                 std::string s = t;
                 s[LineStart(s, 2) + 3] = '\0';
                 return s;
               },
               {0, 2, 3}, 1, 0},
        Damage{"GarbageAround",
               [](const std::string& t) { return std::string("\x5a\x5a\n no\n") + t + std::string(300, '\xA5'); },
               {0, 1, 2, 3}, 3, 0},
        Damage{"LineRepeated",
               [](const std::string& t) { return t + t.substr(LineStart(t, 1), LineStart(t, 2) - LineStart(t, 1)); },
               {0, 1, 2, 3}, 0, 1},
        Damage{"AllGarbage", [](const std::string&) { return std::string(4096, '\x5a'); }, {}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
