#pragma once
// Lighting, fog and sky of one world: world.State<RenderSettings>(). Game code may change it at
// any time (underwater fog); the next frame uses the new values. Colours are as they look on
// screen (sRGB).

#include "engine/core/codecs.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf {

/// What a camera with the Skybox clear flag shows behind everything.
enum class SkyMode { Gradient, Color, None };

}  // namespace tf

TF_ENUM_NAMES(tf::SkyMode, "Gradient", "Color", "None");

namespace tf {

struct RenderSettings {
  /// Light that reaches every surface regardless of the sun (hemisphere-weighted).
  Color ambientLight{0.36f, 0.40f, 0.46f, 1};
  /// Exponential-squared fog: visibility exp(-(density * distance)^2).
  bool fog = false;
  Color fogColor{0.5f, 0.6f, 0.7f, 1};
  float fogDensity = 0.01f;
  /// Sky: Gradient from skyBottom at the horizon to skyTop overhead, a single Color (skyTop), or
  /// None (the camera's background colour).
  SkyMode sky = SkyMode::Gradient;
  Color skyTop{0.30f, 0.50f, 0.82f, 1};
  Color skyBottom{0.78f, 0.86f, 0.93f, 1};

  static void Describe(RecordBuilder<RenderSettings>& b) {
    b.Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("sky", &RenderSettings::sky)
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyBottom", &RenderSettings::skyBottom);
  }
};

}  // namespace tf
