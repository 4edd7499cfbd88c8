// The fuzz corpus: the committed seed files are the ones written here (set
// TIDEFANG_REGENERATE_CORPUS=1 to write them again), and every seed passes both fuzz checks, so
// the huge-count records the reader once choked on are read in every test run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "tests/interop/fuzz_properties.h"
#include "tests/interop/nrbf_test_util.h"
#include "tests/support/temp_dir.h"

#ifndef TF_FUZZ_CORPUS_DIR
#error "TF_FUZZ_CORPUS_DIR names the committed corpus folder"
#endif

namespace tf {
namespace {

using Seeds = std::map<std::string, std::vector<std::uint8_t>>;

// A class record "LevelData" claiming `members` members with two bytes each behind it: enough to
// pass the size check, far from enough to back the memory the claim asks for.
std::vector<std::uint8_t> ClaimingMembers(std::int32_t members) {
  test::Bytes b;
  b.header().library(2, "Tidefang").u8(5).i32(1).str("LevelData").i32(members);
  b.b.resize(b.b.size() + static_cast<std::size_t>(members) * 2, 0);
  return b.b;
}

// The progress record with its Stars array claiming almost 2^31 elements.
std::vector<std::uint8_t> ClaimingStars() {
  test::Bytes b = test::LevelDataRecordStart();
  b.u8(9).i32(3).i32(0).u8(9).i32(4).u8(0);
  b.u8(15).i32(3).i32(0x7FFFFFF0).u8(8).i32(1).i32(2).i32(3);
  return b.u8(11).b;
}

Seeds Generate() {
  Seeds seeds;
  seeds["formatter-record"] = test::FormatterLevelData();
  seeds["writer-record"] =
      game::EncodeLevelData(game::LevelData({3, 2, 0, 1}, 0, {true, true, true, false}, false));
  seeds["writer-record-first-time"] = game::EncodeLevelData(game::LevelData({0}, 0, {true}, true));
  seeds["huge-member-count"] = ClaimingMembers(30000);
  seeds["huge-array-length"] = ClaimingStars();
  return seeds;
}

TEST(FuzzCorpus, CommittedSeedsAreTheGeneratedOnes) {
  const std::filesystem::path folder = TF_FUZZ_CORPUS_DIR;
  const Seeds seeds = Generate();
  if (const char* regen = std::getenv("TIDEFANG_REGENERATE_CORPUS"); regen && std::string(regen) == "1") {
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds)
      test::WriteFileBytes(folder / name, std::string(bytes.begin(), bytes.end()));
  }
  std::size_t committed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++committed;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    auto it = seeds.find(name);
    ASSERT_NE(it, seeds.end()) << "a committed seed the generator does not write";
    const std::string bytes = test::ReadFileBytes(entry.path());
    EXPECT_EQ(bytes, std::string(it->second.begin(), it->second.end()))
        << "regenerate with TIDEFANG_REGENERATE_CORPUS=1";
  }
  EXPECT_EQ(committed, seeds.size()) << "every generated seed is committed";
}

TEST(FuzzCorpus, EverySeedPassesBothChecks) {
  for (const auto& [name, bytes] : Generate()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fuzz::ReaderSurvivesAWrite(bytes));
    EXPECT_TRUE(fuzz::ProgressRecordRoundTrips(bytes));
  }
  // The huge claims are refused for what they are, not for something else.
  const auto members = nrbf::Read(ClaimingMembers(30000));
  EXPECT_NE(members.error.find("too large: member list"), std::string::npos) << members.error;
  const auto stars = nrbf::Read(ClaimingStars());
  EXPECT_NE(stars.error.find("truncated: array elements"), std::string::npos) << stars.error;
}

}  // namespace
}  // namespace tf
