/*
 * Turns typed keys into reads and writes on the world's SettingsStore, and makes the numbered
 * members of key families. A family member goes through Intern to get a name that outlives the
 * call; Get and Set check for a store each time, so callers need not.
 */
#include "game/shell/settings_keys.h"

#include <deque>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/settings_store.h"

namespace tf::game {
namespace {
// Family members are made at run time; their names live here so the string_views stay valid.
std::string_view Intern(std::string name) {
  // A deque leaves its elements in place when it grows at the end; a vector would move short
  // strings and leave earlier views dangling.
  static std::deque<std::string> names;
  // Asking for "ID_3" a second time finds the stored copy and adds nothing.
  for (const std::string& n : names)
    if (n == name) return n;
  return names.emplace_back(std::move(name));
}

void Dropped(std::string_view key) {
  log::Warning("settings: no store; '" + std::string(key) + "' is not kept");
}
}  // namespace

IntKey IntKeyFamily::operator()(int n) const { return {Intern(std::string(prefix) + std::to_string(n)), fallback}; }
TextKey TextKeyFamily::operator()(int n) const { return {Intern(std::string(prefix) + std::to_string(n)), fallback}; }

Settings Settings::Of(World& world) { return Settings(world.Service<SettingsStore>()); }

int32_t Settings::Get(const IntKey& k) const { return store_ ? store_->GetInt(k.name, k.fallback) : k.fallback; }
float Settings::Get(const FloatKey& k) const { return store_ ? store_->GetFloat(k.name, k.fallback) : k.fallback; }
std::string Settings::Get(const TextKey& k) const {
  return store_ ? store_->GetString(k.name, k.fallback) : std::string(k.fallback);
}

void Settings::Set(const IntKey& k, int32_t v) {
  if (store_) store_->SetInt(k.name, v);
  else Dropped(k.name);
}
void Settings::Set(const FloatKey& k, float v) {
  if (store_) store_->SetFloat(k.name, v);
  else Dropped(k.name);
}
void Settings::Set(const TextKey& k, std::string_view v) {
  if (store_) store_->SetString(k.name, v);
  else Dropped(k.name);
}

}  // namespace tf::game
