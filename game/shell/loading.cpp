/*
 * Passes the player on from the level choice to the scene it is played in, and times the removal
 * of the overlay shown meanwhile. The choice arrives through the settings, so they must be written
 * before this scene loads.
 */
#include "game/shell/loading.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(loading);
TF_REGISTER_COMPONENT(loadingPanel);

namespace {
constexpr float kOverlaySeconds = 7.0f;
}

void loading::Describe(ClassBuilder<loading>& b) {
  b.Field("tipsPnl", &loading::tipsPnl)
      .Field("LoadingBar", &loading::LoadingBar)
      .Field("tipsTextField", &loading::tipsTextField)
      .Field("Tips", &loading::Tips)
      .Field("worldLevels", &loading::worldLevels)
      .Field("worldScene", &loading::worldScene);
}

std::string loading::SceneForChoice() const {
  Settings settings = Settings::Of(world());
  // Free mode is tested before the level, so a level number left in the settings cannot redirect
  // it. An empty worldScene also ends here and never reaches LoadScene.
  if (settings.Get(keys::FreeMode) == 1 || worldScene.empty()) return std::string(scenes::GamePlay);
  const int32_t level = settings.Get(keys::CurrentLevel);
  // With worldLevels {6, 7}, level 7 goes to worldScene and level 3 to GamePlay.
  const bool elsewhere = std::find(worldLevels.begin(), worldLevels.end(), level) != worldLevels.end();
  return elsewhere ? worldScene : std::string(scenes::GamePlay);
}

void loading::Start() { world().LoadScene(SceneForChoice()); }

void loadingPanel::Start() {
  world().time().SetTimeScale(1);
  world().Destroy(&gameObject(), kOverlaySeconds);
}

}  // namespace tf::game
