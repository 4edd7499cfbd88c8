#include "engine/platform/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tf {
namespace {

std::optional<std::string> NonEmpty(const EnvLookup& env, std::string_view name) {
  if (!env) return std::nullopt;
  std::optional<std::string> v = env(name);
  if (v && v->empty()) return std::nullopt;
  return v;
}

std::optional<std::string> ProcessEnv(std::string_view name) {
  const std::string key(name);
  const char* v = std::getenv(key.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace

DataFolderChoice ResolveDataFolder(const std::string& cliOverride, const EnvLookup& env) {
  if (!cliOverride.empty()) return {cliOverride, DataFolderSource::CommandLine};
  if (auto dir = NonEmpty(env, "TIDEFANG_DATA_DIR")) return {*dir, DataFolderSource::TidefangEnv};
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (auto xdg = NonEmpty(env, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
    return {std::filesystem::path(*xdg) / "tidefang", DataFolderSource::XdgDataHome};
  if (auto home = NonEmpty(env, "HOME"))
    return {std::filesystem::path(*home) / ".local" / "share" / "tidefang", DataFolderSource::Home};
  return {};
}

DataFolderChoice ResolveDataFolder(const std::string& cliOverride) {
  return ResolveDataFolder(cliOverride, ProcessEnv);
}

const char* DataFolderSourceName(DataFolderSource source) {
  switch (source) {
    case DataFolderSource::CommandLine: return "--data-dir";
    case DataFolderSource::TidefangEnv: return "TIDEFANG_DATA_DIR";
    case DataFolderSource::XdgDataHome: return "XDG_DATA_HOME";
    case DataFolderSource::Home: return "HOME";
    case DataFolderSource::None: return "none";
  }
  return "?";
}

DataFolderResult EnsureDataFolder(const DataFolderChoice& choice) {
  DataFolderResult r;
  r.path = choice.path;
  if (choice.source == DataFolderSource::None || choice.path.empty()) {
    r.error = "no data folder: pass --data-dir, or set TIDEFANG_DATA_DIR, XDG_DATA_HOME or HOME";
    return r;
  }
  const std::string name = "data folder '" + choice.path.string() + "' (from " +
                           DataFolderSourceName(choice.source) + ")";
  std::error_code ec;
  std::filesystem::create_directories(choice.path, ec);
  if (ec) {
    r.error = "cannot create " + name + ": " + ec.message();
    return r;
  }
  if (!std::filesystem::is_directory(choice.path, ec)) {
    r.error = "cannot use " + name + ": it exists but is not a folder";
    return r;
  }
  if (::access(choice.path.c_str(), W_OK | X_OK) != 0) {
    r.error = "cannot use " + name + ": not writable (" + std::strerror(errno) + ")";
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace tf
