#include "engine/platform/open_url.h"

#include <SDL.h>

#include <utility>

#include "engine/core/log.h"

namespace tf::platform {
namespace {
UrlOpener& Installed() {
  static UrlOpener opener;
  return opener;
}

bool IsWebAddress(std::string_view url) { return url.starts_with("https://") || url.starts_with("http://"); }
}  // namespace

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(Installed(), std::move(opener)); }

bool OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    log::Warning("open url: '" + std::string(url) + "' is not a web address; not opened");
    return false;
  }
  const UrlOpener& opener = Installed();
  if (!opener) {
    log::Info("open url: no browser in this run; would open " + std::string(url));
    return false;
  }
  if (!opener(url)) {
    log::Warning("open url: the system did not open " + std::string(url));
    return false;
  }
  return true;
}

bool SdlOpenUrl(std::string_view url) {
  const std::string text(url);
  if (SDL_OpenURL(text.c_str()) == 0) return true;
  log::Warning(std::string("open url: ") + SDL_GetError());
  return false;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace tf::platform
