#include "game/shell/loading.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/shell/scene_names.h"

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
      .Field("Tips", &loading::Tips);
}

void loading::Start() { world().LoadScene(scenes::GamePlay); }

void loadingPanel::Start() {
  world().time().SetTimeScale(1);
  world().Destroy(&gameObject(), kOverlaySeconds);
}

}  // namespace tf::game
