#include "engine/platform/open_url.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace tf::platform {
namespace {
UrlOpener& Installed() {
  static UrlOpener opener;
  return opener;
}

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Spaces, control characters (which could split a log line or a command line downstream) and
// bytes outside ASCII (look-alike host names) are never handed to the system.
bool HasUnsafeByte(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F) return true;
  }
  return false;
}

constexpr const char* kUnsafeByte = "it has a space, a control character or a byte outside ASCII";

// Why `url` is not an address this game opens; null when it is one.
const char* WebAddressProblem(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme)) return "only https:// addresses are opened";
  if (HasUnsafeByte(url)) return kUnsafeByte;
  const std::string_view rest = url.substr(kScheme.size());
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    host = host.substr(0, colon);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return "its port is not a number";
  }
  if (host.empty()) return "it has no host";
  // No "@" (a name before it reads like the host), "%" or backslash: letters, digits, "-" and "." only.
  if (!std::all_of(host.begin(), host.end(), [](char c) { return IsAsciiAlnum(c) || c == '-' || c == '.'; }) ||
      std::none_of(host.begin(), host.end(), IsAsciiAlnum))
    return "its host may only have letters, digits, '-' and '.'";
  return nullptr;
}

// Why `link` is not a mail link; null when it is one.
const char* MailLinkProblem(std::string_view link) {
  constexpr std::string_view kScheme = "mailto:";
  if (!link.starts_with(kScheme)) return "it does not start with mailto:";
  if (HasUnsafeByte(link)) return kUnsafeByte;
  const std::string_view rest = link.substr(kScheme.size());
  const std::string_view address = rest.substr(0, rest.find('?'));
  const size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string_view::npos)
    return "it has no address of the form name@host";
  return nullptr;
}

// The address as a log line may show it: unsafe bytes as \xNN.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

bool OpenChecked(std::string_view address, const char* problem, const char* what) {
  if (problem) {
    log::Warning("open url: '" + Printable(address) + "' is not " + what + " this game opens (" + problem + "); not opened");
    return false;
  }
  const UrlOpener& opener = Installed();
  if (!opener) {
    log::Info("open url: no browser in this run; would open " + std::string(address));
    return false;
  }
  if (!opener(address)) {
    log::Warning("open url: the system did not open " + std::string(address));
    return false;
  }
  return true;
}
}  // namespace

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(Installed(), std::move(opener)); }

bool OpenUrl(std::string_view url) { return OpenChecked(url, WebAddressProblem(url), "a web address"); }

bool OpenMailLink(std::string_view link) { return OpenChecked(link, MailLinkProblem(link), "a mail link"); }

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
