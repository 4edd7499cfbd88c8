/*
 * Joins a store host, a fixed page path and an encoded identifier into one web address; the
 * Settings overloads look up the host and identifier and hand them to the string versions.
 */
#include "game/shell/store_links.h"

#include "engine/platform/open_url.h"
#include "game/shell/settings_keys.h"

namespace tf::game {
namespace {
std::string Address(std::string_view host, std::string_view path, std::string_view id) {
  // Both paths begin with a slash, so a host ending in `/` or `//` is trimmed first to avoid a
  // doubled one.
  std::string address(host);
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address + std::string(path) + platform::UrlEncode(id);
}
}  // namespace

std::string StorePageAddress(std::string_view host, std::string_view appId) {
  return Address(host, "/store/apps/details?id=", appId);
}
std::string DeveloperPageAddress(std::string_view host, std::string_view developerId) {
  return Address(host, "/store/apps/developer?id=", developerId);
}

std::string StorePageAddress(const Settings& settings) {
  return StorePageAddress(settings.Get(keys::StoreHost), settings.Get(keys::AppId));
}
std::string DeveloperPageAddress(const Settings& settings) {
  return DeveloperPageAddress(settings.Get(keys::StoreHost), settings.Get(keys::DeveloperId));
}

}  // namespace tf::game
