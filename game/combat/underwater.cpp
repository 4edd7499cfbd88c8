/*
 * Switches the world's shared render settings according to the height of this object. Awake saves
 * the scene's values, and Update writes either the underwater set or the saved set every frame, so
 * fog or sky changes made elsewhere during play are overwritten.
 */
#include "game/combat/underwater.h"

#include "engine/core/component_registration.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Underwater);

void Underwater::Describe(ClassBuilder<Underwater>& b) {
  b.Field("underwaterLevel", &Underwater::underwaterLevel).Field("noSkybox", &Underwater::noSkybox);
}

void Underwater::Awake() {
  // Has to run before the first Update, which could otherwise replace the scene's values with the
  // underwater ones before they are saved.
  const RenderSettings& rs = world().State<RenderSettings>();
  defaultFog_ = rs.fog;
  defaultFogColor_ = rs.fogColor;
  defaultFogDensity_ = rs.fogDensity;
  defaultSky_ = rs.sky;
}

void Underwater::Start() {
  if (auto* cam = GetComponent<Camera>()) cam->backgroundColor = kBackground;
}

void Underwater::Update() {
  RenderSettings& rs = world().State<RenderSettings>();
  // Exactly at the level counts as above water.
  under_ = transform().position().y < static_cast<float>(underwaterLevel);
  if (under_) {
    rs.fog = true;
    rs.fogColor = kFogColor;
    rs.fogDensity = kFogDensity;
    rs.sky = noSkybox;
  } else {
    rs.fog = defaultFog_;
    rs.fogColor = defaultFogColor_;
    rs.fogDensity = defaultFogDensity_;
    rs.sky = defaultSky_;
  }
}

}  // namespace tf::game
