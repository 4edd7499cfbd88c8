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
/// Opens `url` through the installed opener; false (logged) when the address is refused, no
/// opener is installed, or the opener refused it. Only "https://" addresses with a plain host
/// (letters, digits, "-", "." and an optional ":port") are opened, and nothing with a space, a
/// control character or a byte outside ASCII anywhere (addresses the game builds percent-encode).
bool OpenUrl(std::string_view url);
/// The same for a mail link, "mailto:name@host" (with an optional "?subject=..."); OpenUrl never
/// opens one, so a link from data cannot start the mail program unless the caller means it.
bool OpenMailLink(std::string_view link);
/// The opener of windowed runs: SDL_OpenURL.
bool SdlOpenUrl(std::string_view url);
/// Percent-encodes everything but the unreserved characters (letters, digits, "-", ".", "_", "~").
std::string UrlEncode(std::string_view text);

}  // namespace tf::platform
