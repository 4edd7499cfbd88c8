// Both directions against the .NET binary formatter, run under Mono: files the runtime writes
// are read here with exact values, and files written here are read back by the runtime.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "engine/platform/atomic_file.h"
#include "engine/platform/nrbf.h"
#include "tests/interop/nrbf_test_util.h"
#include "tests/support/temp_dir.h"

namespace tf {
namespace {

// Paths found when the build was configured; empty (or *-NOTFOUND) when missing.
constexpr const char* kMono = TF_MONO;
constexpr const char* kProgram = TF_INTEROP_EXE;

// A *-NOTFOUND value is not empty, but access fails on it because no such file exists. Mono is
// started directly, so it needs execute permission.
bool Executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }
// The helper is only an argument to mono, so being readable is enough.
bool Readable(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, which is written by closing, adding an escaped quote and reopening: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the helper program; its stdout, or nullopt with the reason when it failed.
std::optional<std::string> RunProgram(const std::vector<std::string>& args, std::string* why) {
  std::string cmd = Quote(kMono) + " " + Quote(kProgram);
  for (const auto& a : args) cmd += " " + Quote(a);
  // Brings stderr into the captured text, so a failure can report the runtime's exception. On
  // success, any stray warning would also land in the returned output.
  cmd += " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  // The reason is stored through why unchecked, so callers must pass a real string; it is left
  // alone on success.
  if (!pipe) {
    *why = "popen failed";
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // pclose waits for the child and returns a wait status, not the exit code, hence the macros
  // below. A child killed by a signal counts as failed too. The message shows the raw status, so
  // exit code 1 appears as 256 on Linux.
  const int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = cmd + " failed (status " + std::to_string(status) + "): " + out;
    return std::nullopt;
  }
  return out;
}

std::string Csv(const std::vector<std::int32_t>& v) {
  // An empty list still needs a visible argument, so it becomes a dash. The same text is expected
  // back in the helper's output.
  if (v.empty()) return "-";
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
  return s;
}
std::string Csv(const std::vector<bool>& v) {
  // Turns true and false into 1 and 0, so {true, false} gives "1,0".
  std::vector<std::int32_t> ints(v.begin(), v.end());
  return Csv(ints);
}

class NrbfInterop : public ::testing::TestWithParam<test::LevelFields> {
 protected:
  void SetUp() override {
    // Without the runtime these tests are skipped, not failed.
    if (!Executable(kMono) || !Readable(kProgram))
      GTEST_SKIP() << "mono or mcs is not installed; the interop program was not built";
  }
  test::TempDir dir_;
};

std::vector<test::LevelFields> Cases() {
  // A record of 23 levels with the first nine open and stars running 0, 1, 2, 3, 0 and so on.
  test::LevelFields full;
  for (int i = 0; i < 23; ++i) {
    full.stars.push_back(i % 4);
    full.levels.push_back(i < 9);
  }
  // Beyond ordinary records, these cover empty arrays, a negative score, both Int32 limits and
  // lists of unequal length. The lowest value is written as a subtraction because 2147483648 does
  // not fit an int.
  return {
      {{1, 2, 3}, 0, {true, false}, false},
      full,
      {{}, -5, {}, true},
      {{2147483647, -2147483647 - 1}, 2147483647, {false, true, true}, true},
  };
}

TEST_P(NrbfInterop, RuntimeWritesGameReads) {
  const test::LevelFields& f = GetParam();
  const auto file = dir_ / "from-runtime.dat";
  std::string why;
  ASSERT_TRUE(RunProgram({"write", file.string(), Csv(f.stars), std::to_string(f.highScore),
                          Csv(f.levels), f.firstTime ? "1" : "0"},
                         &why))
      << why;
  const auto bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes);
  const auto r = nrbf::Read(*bytes);
  ASSERT_TRUE(r) << r.error;
  const auto got = test::ExtractLevelFields(*r.document, &why);
  ASSERT_TRUE(got) << why;
  // Compares all fields with the ones sent on the command line, so the values have gone through
  // the runtime's own writer.
  EXPECT_EQ(*got, f);

  // Written again under the runtime's library name, the file is the very same bytes.
  const auto again = nrbf::Write(test::LevelDataDocument(f, r.document->RootClass()->info->library));
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(again.bytes, *bytes);
}

TEST_P(NrbfInterop, GameWritesRuntimeReads) {
  const test::LevelFields& f = GetParam();
  const auto file = dir_ / "from-game.dat";
  const auto written =
      nrbf::Write(test::LevelDataDocument(f, "Tidefang.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"));
  // The runtime looks up the type by the assembly name stored in the record, so the full display
  // name is used here instead of the short one.
  ASSERT_TRUE(written) << written.error;
  ASSERT_TRUE(WriteFileAtomic(file, written.bytes));
  std::string why;
  const auto out = RunProgram({"read", file.string()}, &why);
  ASSERT_TRUE(out) << why;
  std::ostringstream expected;
  // The helper's output must match to the last newline. For the first case that is Stars=1,2,3,
  // then highScore=0, Levels=1,0 and IsGameStartedFirstTime=0, each on its own line.
  expected << "Stars=" << Csv(f.stars) << "\nhighScore=" << f.highScore
           << "\nLevels=" << Csv(f.levels) << "\nIsGameStartedFirstTime=" << (f.firstTime ? 1 : 0)
           << "\n";
  EXPECT_EQ(*out, expected.str());
}

INSTANTIATE_TEST_SUITE_P(Records, NrbfInterop, ::testing::ValuesIn(Cases()));

// A graph with what the progress record lacks: a value type written in place (negative id), a
// second instance by class id, a shared string, a rectangular array, a cycle.
TEST_F(NrbfInterop, RuntimeGraphReadsWithSharingAndCycles) {
  // Runs once, outside the parameterised records, so GetParam must not be called here.
  const auto file = dir_ / "graph.dat";
  std::string why;
  ASSERT_TRUE(RunProgram({"graph", file.string()}, &why)) << why;
  const auto bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes);
  const auto r = nrbf::Read(*bytes);
  ASSERT_TRUE(r) << r.error;
  const nrbf::Document& doc = *r.document;
  const nrbf::ClassObject* g = doc.RootClass();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->info->name, "Graph");

  const nrbf::PrimitiveArray* grid = doc.Array(*g->Find("grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->lengths, (std::vector<std::int32_t>{2, 3}));
  // Elements are stored flat with the last dimension varying fastest, so the rows are 1, 2, 3 and
  // 4, 5, -6.
  EXPECT_EQ(*grid->As<std::int32_t>(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, -6}));
  EXPECT_EQ(*doc.String(*g->Find("first")), "h\xC3\xA9 \xE2\x98\x83");
  EXPECT_EQ(std::get<nrbf::ObjectRef>(*g->Find("first")), std::get<nrbf::ObjectRef>(*g->Find("again")));
  // A value type stored in place is still reached through Class, just like an object held by
  // reference.
  const nrbf::ClassObject* marker = doc.Class(*g->Find("marker"));
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->info->name, "Marker");
  EXPECT_EQ(std::get<nrbf::Primitive>(*marker->Find("x")), nrbf::Primitive{std::int32_t{5}});
  EXPECT_EQ(*doc.String(*marker->Find("label")), "mark");
  EXPECT_EQ(std::get<nrbf::Primitive>(*g->Find("ratio")), nrbf::Primitive{1.5});
  EXPECT_EQ(std::get<nrbf::Primitive>(*g->Find("speed")), nrbf::Primitive{-2.25f});
  EXPECT_EQ(std::get<nrbf::Primitive>(*g->Find("big")), nrbf::Primitive{std::int64_t{-1234567890123}});
  EXPECT_EQ(*doc.ArrayOf<float>(*g->Find("speeds")), (std::vector<float>{0.5f, 3.0f}));

  const nrbf::ClassObject* next = doc.Class(*g->Find("next"));
  ASSERT_NE(next, nullptr);
  // Pointer equality: the second instance must reuse the layout already read, not hold an equal
  // copy. The same is asked of the two markers below.
  EXPECT_EQ(next->info, g->info);
  EXPECT_EQ(*doc.String(*next->Find("first")), "inner");
  EXPECT_TRUE(std::holds_alternative<nrbf::Null>(*next->Find("grid")));
  // The inner node points back to the root by reference, so code that walks this graph must not
  // assume it ends.
  EXPECT_EQ(std::get<nrbf::ObjectRef>(*next->Find("next")), doc.root);
  const nrbf::ClassObject* innerMarker = doc.Class(*next->Find("marker"));
  ASSERT_NE(innerMarker, nullptr);
  EXPECT_EQ(innerMarker->info, marker->info);
  EXPECT_EQ(std::get<nrbf::Primitive>(*innerMarker->Find("x")), nrbf::Primitive{std::int32_t{7}});
}

}  // namespace
}  // namespace tf
