#pragma once
// On the camera: below the water line the world gets a thick blue fog and no sky; above it the
// fog and sky the scene had at creation come back. The camera's background becomes sea blue.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_settings.h"

namespace tf::game {

class Underwater : public Component {
  TF_COMPONENT(Underwater, Component)
 public:
  /// Height below which the camera is under water (exactly at it is above).
  int32_t underwaterLevel = 7;
  /// The sky under water (None: the camera's background colour shows).
  SkyMode noSkybox = SkyMode::None;

  static constexpr Color kBackground{0, 0.4f, 0.7f, 1};
  static constexpr Color kFogColor{0, 0.4f, 0.7f, 0.6f};
  static constexpr float kFogDensity = 1.5f;

  static void Describe(ClassBuilder<Underwater>& b);

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Whether the last frame found the camera under water.
  bool isUnderwater() const { return under_; }

 private:
  // What the scene had when the component was created.
  bool defaultFog_ = false;
  Color defaultFogColor_{};
  float defaultFogDensity_ = 0;
  SkyMode defaultSky_ = SkyMode::Gradient;
  bool under_ = false;
};

}  // namespace tf::game
