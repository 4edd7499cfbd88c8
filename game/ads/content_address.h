#pragma once
// Addresses of files shipped with the game. A setting or a configuration file is plain text and
// cannot know where the game was installed, so a "file:" address with no slash after the colon
// ("file:ads/promo/poster.png") names a file inside the content folder; it is turned into an
// absolute "file://" address before it reaches the web client. Every other address is left alone.

#include <string>
#include <string_view>

namespace tf {
class World;
}  // namespace tf

namespace tf::game {

/// Whether `address` names a file relative to the content folder.
bool IsContentAddress(std::string_view address);
/// The address to request: a content address resolved against the world's content folder (the
/// one its textures load from), anything else unchanged. A content address that climbs out of the
/// folder ("..", also percent-encoded) is refused: logged, and an empty address comes back, which
/// the web client fails.
std::string ResolveContentAddress(World& world, std::string_view address);

}  // namespace tf::game
