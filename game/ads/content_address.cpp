/*
 * Turns the address of a file in the content folder into an absolute file address and returns any
 * other address as it came. ResolveContentAddress checks the decoded relative part with Climbs
 * before it joins the part to the content root.
 */
#include "game/ads/content_address.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/open_url.h"
#include "engine/render/texture_library.h"

namespace tf::game {

namespace {

constexpr std::string_view kFileScheme = "file:";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes once, from left to right; a percent sign without two hex digits after it stays as text.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

/// Whether a relative path, once decoded, has a ".." step (or a back slash, which some systems
/// read as a separator).
bool Climbs(std::string_view relative) {
  const std::string decoded = PercentDecoded(relative);
  if (decoded.find('\\') != std::string::npos || decoded.find('\0') != std::string::npos) return true;
  size_t start = 0;
  while (start <= decoded.size()) {
    // After the last slash find gives npos, which min turns into the end of the text. For a/../b
    // the steps are a, .. and b, and the second answers true.
    const size_t end = std::min(decoded.find('/', start), decoded.size());
    if (std::string_view(decoded).substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

/// The folder as the path of a file: address, each step percent-encoded.
std::string EncodedPath(const std::filesystem::path& folder) {
  std::string out;
  for (const auto& step : folder) {
    const std::string s = step.generic_string();
    // A path yields its root as a step of its own and a trailing slash as an empty step; both
    // would double the slashes.
    if (s.empty() || s == "/") continue;
    out += '/';
    out += platform::UrlEncode(s);
  }
  return out + '/';
}

}  // namespace

bool IsContentAddress(std::string_view address) {
  return address.starts_with(kFileScheme) && address.size() > kFileScheme.size() && address[kFileScheme.size()] != '/';
}

std::string ResolveContentAddress(World& world, std::string_view address) {
  if (!IsContentAddress(address)) return std::string(address);
  const std::string_view relative = address.substr(kFileScheme.size());
  if (Climbs(relative)) {
    log::Warning("refused the content address '" + std::string(address) + "': it leads out of the content folder");
    return {};
  }
  std::error_code error;
  std::filesystem::path root = std::filesystem::absolute(world.State<TextureLibrary>().contentRoot(), error);
  if (error) root = world.State<TextureLibrary>().contentRoot();
  // The relative part is not encoded again, or a %20 in it would become %2520.
  return "file://" + EncodedPath(root.lexically_normal()) + std::string(relative);
}

}  // namespace tf::game
