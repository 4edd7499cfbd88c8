#pragma once
// The "Loading" relay scene: its component loads the gameplay scene at once; a loading overlay
// covers the change and removes itself after a few seconds.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tf {
class Text;
class Image;
}  // namespace tf

namespace tf::game {

/// The relay: its first-active step loads the gameplay scene of the chosen level's world: the
/// scene named by `worldScene` for the levels in `worldLevels` (the harbour city's), else
/// "GamePlay". Free mode is always played in "GamePlay".
class loading : public Component {
  TF_COMPONENT(loading, Component)
 public:
  // Laid out in the scene; no step fills them.
  ObjectRef tipsPnl;
  ObjectRef LoadingBar;
  Ref<Text> tipsTextField;
  std::vector<std::string> Tips;
  /// Level numbers (as stored under "CurrentLevel") played in `worldScene` instead of "GamePlay".
  std::vector<int32_t> worldLevels;
  std::string worldScene;
  /// The scene the relay loads for the stored choice.
  std::string SceneForChoice() const;
  static void Describe(ClassBuilder<loading>& b);
  void Start() override;
};

/// The overlay shown while a scene loads; it removes its object 7 seconds after it appears.
class loadingPanel : public Component {
  TF_COMPONENT(loadingPanel, Component)
 public:
  void Start() override;
};

}  // namespace tf::game
