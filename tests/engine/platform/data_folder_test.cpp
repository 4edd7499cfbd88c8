/*
 * Checks how the data, config and cache folders are chosen from command-line options and
 * environment variables, and how the chosen folder is then created. The choice is tested with
 * tables whose environment is a plain map passed in as a lookup function, so those tests leave the
 * process environment alone. One fixture does change the real environment and restores it
 * afterwards. The creation tests work in temporary folders and also check that an error tells the
 * user which folder failed and which option or variable to set.
 */
#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "tests/support/temp_dir.h"

namespace tf {
namespace {

using Env = std::map<std::string, std::string>;

// The returned function keeps a reference to `env`, so the map must outlive it. An absent name
// gives nullopt while a variable set to "" gives an empty string, so the resolver itself has to
// treat the two alike.
EnvLookup LookupIn(const Env& env) {
  return [&env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

// One row of the data folder table: the inputs, then the expected path together with the rule that
// must have produced it.
struct ResolveCase {
  const char* name;
  std::string cli;
  Env env;
  std::filesystem::path expected;
  DataFolderSource source;
};

// Each row leaves out or spoils the stronger sources so that the next one has to win. The source
// is compared as well as the path, so a right path found by the wrong rule still fails.
TEST(DataFolderTest, ResolvesInPriorityOrder) {
  const Env all = {{"TIDEFANG_DATA_DIR", "/td"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
  // An explicit folder is used exactly as given, while the shared homes get a suffix: /xdg becomes
  // /xdg/tidefang and /home/p becomes /home/p/.local/share/tidefang. A relative path is accepted
  // from the command line but not from XDG_DATA_HOME.
  const ResolveCase cases[] = {
      {"command line beats everything", "/cli", all, "/cli", DataFolderSource::CommandLine},
      {"relative command line kept as given", "saves", all, "saves", DataFolderSource::CommandLine},
      {"TIDEFANG_DATA_DIR beats XDG and HOME", "", all, "/td", DataFolderSource::TidefangEnv},
      {"XDG_DATA_HOME beats HOME", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}},
       "/xdg/tidefang", DataFolderSource::XdgDataHome},
      {"HOME as last resort", "", {{"HOME", "/home/p"}}, "/home/p/.local/share/tidefang",
       DataFolderSource::Home},
      {"empty TIDEFANG_DATA_DIR counts as unset", "",
       {{"TIDEFANG_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/tidefang",
       DataFolderSource::XdgDataHome},
      {"empty XDG_DATA_HOME counts as unset", "", {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/tidefang", DataFolderSource::Home},
      {"relative XDG_DATA_HOME is ignored", "", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
       "/h/.local/share/tidefang", DataFolderSource::Home},
      {"nothing set", "", {}, "", DataFolderSource::None},
      {"only an empty HOME", "", {{"HOME", ""}}, "", DataFolderSource::None},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DataFolderChoice got = ResolveDataFolder(c.cli, LookupIn(c.env));
    EXPECT_EQ(got.path, c.expected);
    EXPECT_EQ(got.source, c.source);
  }
}

// Like ResolveCase, but for all three folders at once. The rule behind the data folder has no
// field here because the test above covers it.
struct FoldersCase {
  const char* name;
  UserFolderOverrides cli;
  Env env;
  std::filesystem::path data, config, cache;
  DataFolderSource configSource, cacheSource;
};

// An explicit data folder draws config and cache along with it, ahead of the XDG homes, unless the
// kind has its own option or variable.
TEST(DataFolderTest, ConfigAndCacheFollowTheirOwnRulesOrAnExplicitDataFolder) {
  const Env xdg = {{"XDG_DATA_HOME", "/xd"}, {"XDG_CONFIG_HOME", "/xc"}, {"XDG_CACHE_HOME", "/xk"}, {"HOME", "/h"}};
  // With /run as the data folder, config shares /run itself and the cache goes to /run/cache, even
  // though `xdg` names other homes for both. Their source is then DataOverride, which keeps this
  // apart from a folder the user chose for that kind.
  const FoldersCase cases[] = {
      {"each XDG home for its own kind", {}, xdg, "/xd/tidefang", "/xc/tidefang", "/xk/tidefang",
       DataFolderSource::XdgDataHome, DataFolderSource::XdgDataHome},
      {"HOME defaults", {}, {{"HOME", "/h"}}, "/h/.local/share/tidefang", "/h/.config/tidefang",
       "/h/.cache/tidefang", DataFolderSource::Home, DataFolderSource::Home},
      {"relative XDG config and cache homes are ignored", {},
       {{"XDG_CONFIG_HOME", "c"}, {"XDG_CACHE_HOME", "k"}, {"HOME", "/h"}}, "/h/.local/share/tidefang",
       "/h/.config/tidefang", "/h/.cache/tidefang", DataFolderSource::Home, DataFolderSource::Home},
      {"an explicit data folder keeps the run's files together", {"/run", "", ""}, xdg, "/run", "/run",
       "/run/cache", DataFolderSource::DataOverride, DataFolderSource::DataOverride},
      {"so does TIDEFANG_DATA_DIR", {}, {{"TIDEFANG_DATA_DIR", "/td"}, {"XDG_CONFIG_HOME", "/xc"}}, "/td",
       "/td", "/td/cache", DataFolderSource::DataOverride, DataFolderSource::DataOverride},
      {"own options beat an explicit data folder", {"/run", "/cfg", "/cch"}, xdg, "/run", "/cfg", "/cch",
       DataFolderSource::CommandLine, DataFolderSource::CommandLine},
      {"own variables beat an explicit data folder", {"/run", "", ""},
       {{"TIDEFANG_CONFIG_DIR", "/ec"}, {"TIDEFANG_CACHE_DIR", "/ek"}}, "/run", "/ec", "/ek",
       DataFolderSource::TidefangEnv, DataFolderSource::TidefangEnv},
      {"nothing set", {}, {}, "", "", "", DataFolderSource::None, DataFolderSource::None},
  };
  for (const FoldersCase& c : cases) {
    SCOPED_TRACE(c.name);
    const UserFolders got = ResolveUserFolders(c.cli, LookupIn(c.env));
    EXPECT_EQ(got.data.path, c.data);
    EXPECT_EQ(got.config.path, c.config);
    EXPECT_EQ(got.cache.path, c.cache);
    EXPECT_EQ(got.config.source, c.configSource);
    EXPECT_EQ(got.cache.source, c.cacheSource);
    // The kind must be set along with the path, because EnsureDataFolder words its error by it.
    EXPECT_EQ(got.config.kind, UserFolderKind::Config);
    EXPECT_EQ(got.cache.kind, UserFolderKind::Cache);
  }
}

// The three kinds share one function, so the message has to follow the kind: a user with a bad
// cache folder must not be sent to the data folder's option.
TEST(EnsureDataFolderTest, AFailureNamesTheKindAndItsOwnOption) {
  test::TempDir tmp;
  const std::filesystem::path file = tmp / "plain-file";
  std::ofstream(file) << "x";
  // A regular file already holds this name, so no folder can be made there.
  const DataFolderResult bad = EnsureDataFolder({file, DataFolderSource::CommandLine, UserFolderKind::Cache});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("cache folder"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("--cache-dir"), std::string::npos) << bad.error;
  const DataFolderResult none = EnsureDataFolder({{}, DataFolderSource::None, UserFolderKind::Config});
  EXPECT_NE(none.error.find("TIDEFANG_CONFIG_DIR"), std::string::npos) << none.error;
}

// Sets the three variables for one test and puts the old values back afterwards.
class ProcessEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are copied into strings because a pointer from getenv may not survive a later
    // setenv. A variable that was not set gets no entry in saved_.
    for (const char* name : kNames)
      if (const char* v = std::getenv(name)) saved_[name] = v;
  }
  void TearDown() override {
    // No saved entry means the variable was unset before, so it is removed again and not left
    // behind as an empty string.
    for (const char* name : kNames) {
      auto it = saved_.find(name);
      if (it == saved_.end())
        ::unsetenv(name);
      else
        ::setenv(name, it->second.c_str(), 1);
    }
  }
  // Must list each variable the test changes, since any other one would keep its test value for
  // the tests that follow.
  static constexpr const char* kNames[] = {"TIDEFANG_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  Env saved_;
};

// Without a lookup argument the resolver reads the real environment. The variables are removed one
// at a time, strongest first, so each step uncovers the next rule.
TEST_F(ProcessEnvTest, ReadsTheProcessEnvironment) {
  ::setenv("TIDEFANG_DATA_DIR", "/from-env", 1);
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  ::setenv("HOME", "/home/p", 1);
  EXPECT_EQ(ResolveDataFolder("").path, "/from-env");
  EXPECT_EQ(ResolveDataFolder("/cli").path, "/cli");

  ::unsetenv("TIDEFANG_DATA_DIR");
  EXPECT_EQ(ResolveDataFolder("").path, "/xdg/tidefang");

  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ResolveDataFolder("").path, "/home/p/.local/share/tidefang");

  ::unsetenv("HOME");
  EXPECT_EQ(ResolveDataFolder("").source, DataFolderSource::None);
}

// Three levels are absent at first, so the parents have to be created too. The second call must
// succeed on a folder that already exists, as it will on each later start.
TEST(EnsureDataFolderTest, CreatesMissingFoldersAndAcceptsExistingOnes) {
  test::TempDir tmp;
  const std::filesystem::path nested = tmp / "a" / "b" / "tidefang";
  const DataFolderResult created = EnsureDataFolder({nested, DataFolderSource::Home});
  ASSERT_TRUE(created.ok) << created.error;
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_EQ(created.path, nested);

  const DataFolderResult again = EnsureDataFolder({nested, DataFolderSource::Home});
  EXPECT_TRUE(again.ok) << again.error;
}

TEST(EnsureDataFolderTest, FailureNamesTheFolderTheSourceAndTheReason) {
  test::TempDir tmp;
  const std::filesystem::path file = tmp / "plain-file";
  std::ofstream(file) << "x";

  struct Case {
    const char* name;
    std::filesystem::path folder;
  };
  // The two ways a file can be in the path: in place of a parent, and in place of the folder
  // itself.
  const Case cases[] = {
      {"a parent is a regular file", file / "tidefang"},
      {"the folder itself is a regular file", file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No kind is given here, and the expected option is --data-dir, so a choice without one counts
    // as the data folder.
    const DataFolderResult r = EnsureDataFolder({c.folder, DataFolderSource::CommandLine});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.folder.string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("--data-dir"), std::string::npos) << r.error;
    // A reason follows the folder name.
    EXPECT_GT(r.error.size(), r.error.find("): ") + 3) << r.error;
  }
  // A failed attempt must not delete or replace the user's file.
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

// An empty choice is what remains when no source applies. There is no path to report, so the
// message has to name both the option and the variable.
TEST(EnsureDataFolderTest, NoFolderChosenTellsHowToChooseOne) {
  const DataFolderResult r = EnsureDataFolder({});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("--data-dir"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("TIDEFANG_DATA_DIR"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace tf
