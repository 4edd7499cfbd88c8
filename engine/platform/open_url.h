#pragma once
// Opening a web address in the user's browser. The opener is installed by the application (the
// SDL one in a windowed run); without one, as in headless runs and tests, the address is only
// logged. Nothing here ever runs a shell command.

#include <functional>
#include <string>
#include <string_view>

namespace tf::platform {

/// Hands an address to the system; true when it was accepted.
using UrlOpener = std::function<bool(std::string_view url)>;

/// Installs `opener` (empty: none, addresses are only logged); returns the one it replaces.
UrlOpener SetUrlOpener(UrlOpener opener);
/// Opens `url` through the installed opener; false (logged) when the address is not http(s),
/// no opener is installed, or the opener refused it.
bool OpenUrl(std::string_view url);
/// The opener of windowed runs: SDL_OpenURL.
bool SdlOpenUrl(std::string_view url);
/// Percent-encodes everything but the unreserved characters (letters, digits, "-", ".", "_", "~").
std::string UrlEncode(std::string_view text);

}  // namespace tf::platform
