#pragma once
// Names of the scenes the shell moves between (the scene list in content/scenes.json).

#include <string_view>

namespace tf::game::scenes {
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view Loading = "Loading";
inline constexpr std::string_view GamePlay = "GamePlay";
// The harbour city's gameplay scene: the relay loads it for the levels played there.
inline constexpr std::string_view CityGamePlay = "CityGamePlay";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view JungleLevelSelection = "JungleLevelSelection";
inline constexpr std::string_view CityLevelSelection = "CityLevelSelection";
}  // namespace tf::game::scenes
