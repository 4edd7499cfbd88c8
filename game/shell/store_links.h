#pragma once
// The store's web addresses the menus open: the game's own page and the maker's listing. The
// store host and both identifiers are settings (game/shell/settings_keys.h), so a release build
// points them at the real store without a code change.

#include <string>
#include <string_view>

namespace tf::game {

class Settings;

/// `host` + "/store/apps/details?id=" + the encoded application id.
std::string StorePageAddress(std::string_view host, std::string_view appId);
/// `host` + "/store/apps/developer?id=" + the encoded developer id.
std::string DeveloperPageAddress(std::string_view host, std::string_view developerId);

/// The same, from the settings.
std::string StorePageAddress(const Settings& settings);
std::string DeveloperPageAddress(const Settings& settings);

}  // namespace tf::game
