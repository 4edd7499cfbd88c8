#pragma once
// Lighting, fog and sky from scene data: on Awake it copies `settings` into the world's
// RenderSettings, which keep them (across scene loads too) until something sets them again.
// Keys left out of the scene keep RenderSettings' defaults.

#include "engine/core/component.h"
#include "engine/render/render_settings.h"

namespace tf {

template <class T>
class ClassBuilder;

class SceneRenderSettings : public Component {
  TF_COMPONENT(SceneRenderSettings, Component)

 public:
  RenderSettings settings;

  void Awake() override { Apply(); }
  /// Copies `settings` into world.State<RenderSettings>() now.
  void Apply();

  static void Describe(ClassBuilder<SceneRenderSettings>& b);
};

}  // namespace tf
