#pragma once
// Two small pieces the menu scenes wire their buttons with, where no controller has an operation
// of its own: showing and hiding panels (a dialog's open and back buttons), and opening a scene
// (a level grid's way back to the main menu).

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tf::game {

/// On `Switch()`: hides every object of `hide`, then shows every object of `show`.
class PanelSwitch : public Component {
  TF_COMPONENT(PanelSwitch, Component)
 public:
  std::vector<ObjectRef> show;
  std::vector<ObjectRef> hide;

  static void Describe(ClassBuilder<PanelSwitch>& b);
  void Switch();
};

/// On `Open()`: loads the scene named `scene`.
class SceneLink : public Component {
  TF_COMPONENT(SceneLink, Component)
 public:
  std::string scene;

  static void Describe(ClassBuilder<SceneLink>& b);
  void Open();
};

}  // namespace tf::game
