#pragma once
// The settings screen: a row per option of player_settings.h, each showing its value between a
// down and an up button, and a Back button. The same screen (tools/content/settings.py) lies over
// the main menu and over the pause panel of the gameplay scenes; Back, or Escape, hides it and
// leaves what was under it as it was, so a paused game stays paused. Changes are stored and
// applied at once (player_settings.h says where each goes).
//
// In the scene: `screen` is the screen's panel, holding "Panel/Rows/<key name>/Value" texts; buttons
// send Open, Back, OpenControls, Increase and Decrease (with the row's key name) to this component.
// While the Controls panel is up, Escape is its own (it cancels a rebind, or closes that panel).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

class SettingsScreen : public Component {
  TF_COMPONENT(SettingsScreen, Component)
 public:
  /// The screen's panel, hidden until opened.
  ObjectRef screen;
  /// The Controls panel (ControlsPanel), shown over the screen by its Controls button.
  ObjectRef controls;

  static void Describe(ClassBuilder<SettingsScreen>& b);
  /// Hands the stored options to the world (the mixer, the UI scale, the touch controls).
  void Awake() override;
  /// Escape closes the screen, as Back does.
  void Update() override;

  void Open();
  void Back();
  /// Shows the Controls panel over the screen; it has its own Back.
  void OpenControls();
  /// One step up or down of the row called `row` (its key's name).
  void Increase(std::string row);
  void Decrease(std::string row);

  bool isOpen() const;
  /// Whether Escape belongs to a settings screen of `world` this frame (one is open, or was
  /// closed by it in this frame), so the keys under it leave Escape alone.
  static bool TakesBackKey(World& world);

 private:
  void Step(const std::string& row, int direction);
  bool ControlsTakeBackKey() const;
  /// Every row's value text from the stored options.
  void ShowValues();
  int64_t closedOnFrame_ = -1;
};

}  // namespace tf::game
