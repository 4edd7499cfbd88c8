/*
 * Chooses where a player's data, config and cache folders live, and prepares a chosen folder on
 * disk. Each choice walks one chain of rules from the strongest (command line) to the weakest
 * (HOME), with the option and variable names taken from a table keyed by the folder kind. The data
 * folder has to be chosen first, because the config and cache chains consult its result. Choosing
 * only builds paths; the disk is touched later, when a choice is handed to EnsureDataFolder, which
 * reports failures as text naming the folder and the rule behind it.
 */
#include "engine/platform/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tf {
namespace {

// An empty `env` function counts as an environment with nothing set; calling it would throw
// std::bad_function_call.
std::optional<std::string> NonEmpty(const EnvLookup& env, std::string_view name) {
  if (!env) return std::nullopt;
  std::optional<std::string> v = env(name);
  if (v && v->empty()) return std::nullopt;
  return v;
}

// The name is copied because a string_view need not end in a null byte, which getenv requires. The
// value is copied too, since getenv's pointer may stop being valid when the environment changes.
std::optional<std::string> ProcessEnv(std::string_view name) {
  const std::string key(name);
  const char* v = std::getenv(key.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

struct FolderRule {
  const char* option;       // command-line option
  const char* env;          // the game's own variable
  const char* xdg;          // the XDG variable
  const char* homeSuffix;   // the XDG default under $HOME
};

FolderRule RuleOf(UserFolderKind kind) {
  switch (kind) {
    case UserFolderKind::Data: return {"--data-dir", "TIDEFANG_DATA_DIR", "XDG_DATA_HOME", ".local/share"};
    case UserFolderKind::Config: return {"--config-dir", "TIDEFANG_CONFIG_DIR", "XDG_CONFIG_HOME", ".config"};
    case UserFolderKind::Cache: return {"--cache-dir", "TIDEFANG_CACHE_DIR", "XDG_CACHE_HOME", ".cache"};
  }
  // Reached only for a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new kind has no row.
  return {"?", "?", "?", "?"};
}

// `data` is null while the data folder itself is being chosen. With only HOME=/home/a set, Config
// gives /home/a/.config/tidefang; if the data folder came from --data-dir /x, Config gives /x and
// Cache gives /x/cache.
DataFolderChoice Resolve(UserFolderKind kind, const std::string& cliOverride, const DataFolderChoice* data,
                         const EnvLookup& env) {
  const FolderRule rule = RuleOf(kind);
  if (!cliOverride.empty()) return {cliOverride, DataFolderSource::CommandLine, kind};
  if (auto dir = NonEmpty(env, rule.env)) return {*dir, DataFolderSource::TidefangEnv, kind};
  // Only an explicitly given data folder pulls the others along. One found through XDG_DATA_HOME
  // or HOME lets config and cache go on to their own XDG variables.
  if (data && (data->source == DataFolderSource::CommandLine || data->source == DataFolderSource::TidefangEnv))
    return {kind == UserFolderKind::Cache ? data->path / "cache" : data->path, DataFolderSource::DataOverride, kind};
  // The XDG rules say a relative path in these variables is invalid and must be ignored.
  if (auto xdg = NonEmpty(env, rule.xdg); xdg && std::filesystem::path(*xdg).is_absolute())
    return {std::filesystem::path(*xdg) / "tidefang", DataFolderSource::XdgDataHome, kind};
  if (auto home = NonEmpty(env, "HOME"))
    return {std::filesystem::path(*home) / rule.homeSuffix / "tidefang", DataFolderSource::Home, kind};
  return {{}, DataFolderSource::None, kind};
}

}  // namespace

DataFolderChoice ResolveDataFolder(const std::string& cliOverride, const EnvLookup& env) {
  return Resolve(UserFolderKind::Data, cliOverride, nullptr, env);
}

DataFolderChoice ResolveDataFolder(const std::string& cliOverride) {
  return ResolveDataFolder(cliOverride, ProcessEnv);
}

UserFolders ResolveUserFolders(const UserFolderOverrides& cli, const EnvLookup& env) {
  UserFolders folders;
  folders.data = Resolve(UserFolderKind::Data, cli.data, nullptr, env);
  folders.config = Resolve(UserFolderKind::Config, cli.config, &folders.data, env);
  folders.cache = Resolve(UserFolderKind::Cache, cli.cache, &folders.data, env);
  return folders;
}

UserFolders ResolveUserFolders(const UserFolderOverrides& cli) { return ResolveUserFolders(cli, ProcessEnv); }

const char* UserFolderKindName(UserFolderKind kind) {
  switch (kind) {
    case UserFolderKind::Data: return "data";
    case UserFolderKind::Config: return "config";
    case UserFolderKind::Cache: return "cache";
  }
  return "?";
}

std::string DataFolderSourceName(const DataFolderChoice& choice) {
  const FolderRule rule = RuleOf(choice.kind);
  switch (choice.source) {
    // The kind picks the wording: a Config choice from the command line reads "--config-dir", a
    // Cache one "--cache-dir".
    case DataFolderSource::CommandLine: return rule.option;
    case DataFolderSource::TidefangEnv: return rule.env;
    case DataFolderSource::DataOverride: return "the data folder given";
    case DataFolderSource::XdgDataHome: return rule.xdg;
    case DataFolderSource::Home: return "HOME";
    case DataFolderSource::None: return "none";
  }
  return "?";
}

DataFolderResult EnsureDataFolder(const DataFolderChoice& choice) {
  DataFolderResult r;
  r.path = choice.path;
  const FolderRule rule = RuleOf(choice.kind);
  const std::string kind = UserFolderKindName(choice.kind);
  if (choice.source == DataFolderSource::None || choice.path.empty()) {
    r.error = "no " + kind + " folder: pass " + rule.option + ", or set " + rule.env + ", " + rule.xdg + " or HOME";
    return r;
  }
  const std::string name = kind + " folder '" + choice.path.string() + "' (from " + DataFolderSourceName(choice) + ")";
  std::error_code ec;
  // The error_code overload reports failure without throwing, and a folder that already exists is
  // not an error.
  std::filesystem::create_directories(choice.path, ec);
  if (ec) {
    r.error = "cannot create " + name + ": " + ec.message();
    return r;
  }
  if (!std::filesystem::is_directory(choice.path, ec)) {
    r.error = "cannot use " + name + ": it exists but is not a folder";
    return r;
  }
  // Creating files in a folder takes both write and search permission, so both are asked for.
  if (::access(choice.path.c_str(), W_OK | X_OK) != 0) {
    r.error = "cannot use " + name + ": not writable (" + std::strerror(errno) + ")";
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace tf
