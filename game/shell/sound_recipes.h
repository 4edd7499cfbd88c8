#pragma once
// The game's sounds, made from recipes rather than files: the action cues (bite, hit, kill, eat,
// pick-up, checkpoint, success, failure, button press, hurt, a missed bite's swish, impacts), the ambience beds under and
// above the water and a music loop per world. Registered once per world; each clip is rendered the
// first time something plays it.

#include <span>
#include <string_view>

namespace tf {
class AudioSystem;
struct SynthRecipe;
}  // namespace tf

namespace tf::game::sounds {

inline constexpr std::string_view Bite = "sfx_bite";
inline constexpr std::string_view Hit = "sfx_hit";
inline constexpr std::string_view Kill = "sfx_kill";
inline constexpr std::string_view Hurt = "sfx_hurt";
inline constexpr std::string_view Eat = "sfx_eat";
inline constexpr std::string_view Pickup = "sfx_pickup";
inline constexpr std::string_view Checkpoint = "sfx_checkpoint";
inline constexpr std::string_view Success = "sfx_success";
inline constexpr std::string_view Failure = "sfx_failure";
inline constexpr std::string_view UiPress = "sfx_ui_press";
inline constexpr std::string_view Wood = "sfx_wood";
inline constexpr std::string_view Metal = "sfx_metal";
inline constexpr std::string_view Rustle = "sfx_rustle";
inline constexpr std::string_view Crash = "sfx_crash";
inline constexpr std::string_view Underwater = "amb_underwater";
inline constexpr std::string_view Surface = "amb_surface";
inline constexpr std::string_view JungleMusic = "music_jungle";
inline constexpr std::string_view CityMusic = "music_city";
inline constexpr std::string_view Swish = "sfx_swish";

/// Every recipe name above, in that order.
std::span<const std::string_view> All();

/// The recipe called `name`; false for a name that is not one of the game's.
bool Recipe(std::string_view name, SynthRecipe& out);

/// Registers every recipe with `audio` (once; later calls change nothing).
void Register(AudioSystem& audio);

}  // namespace tf::game::sounds
