/*
 * Turns the scene's stored settings into the world's live RenderSettings: Awake or a direct call
 * runs Apply, which overwrites the whole state.
 */
#include "engine/render/scene_render_settings.h"

#include <algorithm>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf {

TF_REGISTER_COMPONENT(SceneRenderSettings);

void SceneRenderSettings::Describe(ClassBuilder<SceneRenderSettings>& b) {
  b.Field("settings", &SceneRenderSettings::settings);
}

void SceneRenderSettings::Apply() {
  // Corrects a copy, so the component's own field keeps the authored value.
  RenderSettings applied = settings;
  if (applied.fogDensity < 0) {
    log::Warning("SceneRenderSettings on '" + gameObject().Path() + "': fogDensity " +
                 std::to_string(applied.fogDensity) + " is negative; using 0");
    applied.fogDensity = 0;
  }
  world().State<RenderSettings>() = applied;
}

}  // namespace tf
