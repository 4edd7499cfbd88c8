#pragma once
// Lighting, fog and sky of one world: world.State<RenderSettings>(). Game code may change it at
// any time (underwater fog); the next frame uses the new values. Colours are as they look on
// screen (sRGB).

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf {

/// What a camera with the Skybox clear flag shows behind everything.
enum class SkyMode { Gradient, Color, None };

/// How fog thickens with distance: exp(-(density * d)^2), or a linear ramp from fogStartDistance
/// (clear) to fogEndDistance (only fog), where density has no effect.
enum class FogMode { ExponentialSquared, Linear };

}  // namespace tf

TF_ENUM_NAMES(tf::SkyMode, "Gradient", "Color", "None");
TF_ENUM_NAMES(tf::FogMode, "ExponentialSquared", "Linear");

namespace tf {

struct RenderSettings {
  /// Light that reaches every surface regardless of the sun (hemisphere-weighted).
  Color ambientLight{0.36f, 0.40f, 0.46f, 1};
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.6f, 0.7f, 1};
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  /// Sky: Gradient from skyBottom at the horizon to skyTop overhead, a single Color (skyTop), or
  /// None (the camera's background colour).
  SkyMode sky = SkyMode::Gradient;
  Color skyTop{0.30f, 0.50f, 0.82f, 1};
  Color skyBottom{0.78f, 0.86f, 0.93f, 1};

  /// How much of a surface at `distance` shows through the fog (1 clear, 0 only fog); the
  /// shader computes the same per pixel.
  float FogVisibility(float distance) const {
    if (!fog) return 1;
    if (fogMode == FogMode::Linear) {
      const float span = fogEndDistance - fogStartDistance;
      if (span <= 0) return distance < fogEndDistance ? 1.0f : 0.0f;
      return std::clamp((fogEndDistance - distance) / span, 0.0f, 1.0f);
    }
    const float f = std::max(0.0f, fogDensity) * distance;
    return std::exp(-f * f);
  }

  static void Describe(RecordBuilder<RenderSettings>& b) {
    b.Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("sky", &RenderSettings::sky)
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyBottom", &RenderSettings::skyBottom);
  }
};

}  // namespace tf
