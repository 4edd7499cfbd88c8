/*
 * Opens, closes and steps the settings panel, with the rows and their values coming from
 * player_settings.h. Open fills the value texts before it shows the panel; Increase and Decrease
 * go through Step, which fills them again after a change. Whether the screen is open is read from
 * the panel itself, so there is no separate flag to keep in step with it.
 */
#include "game/shell/settings_screen.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/key_code.h"
#include "engine/ui/text.h"
#include "game/shell/controls_panel.h"
#include "game/shell/player_settings.h"
#include "game/util/ui_glue.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SettingsScreen);

void SettingsScreen::Describe(ClassBuilder<SettingsScreen>& b) {
  b.Field("screen", &SettingsScreen::screen)
      .Field("controls", &SettingsScreen::controls)
      .Message("Open", &SettingsScreen::Open)
      .Message("Back", &SettingsScreen::Back)
      .Message("OpenControls", &SettingsScreen::OpenControls)
      .Message("Increase", &SettingsScreen::Increase)
      .Message("Decrease", &SettingsScreen::Decrease);
}

void SettingsScreen::Awake() { ApplyPlayerSettings(world()); }

void SettingsScreen::Update() {
  // Escape is a game key, so a rebinding and the controller's Back reach it too.
  if (isOpen() && !ControlsTakeBackKey() && touch::TouchInput::GetKeyDown(world(), Key::Escape)) Back();
}

bool SettingsScreen::isOpen() const { return IsShown(screen); }

// False when no panel is set or it holds no ControlsPanel, so Escape then closes this screen.
bool SettingsScreen::ControlsTakeBackKey() const {
  GameObject* panel = controls.Get();
  const ControlsPanel* behaviour = panel ? panel->GetComponent<ControlsPanel>() : nullptr;
  return behaviour && behaviour->TakesBackKey();
}

// The frame check covers code that runs after Back in the same frame: the panel is hidden by then,
// but the key press that closed it can still be read.
bool SettingsScreen::TakesBackKey(World& world) {
  for (const SettingsScreen* s : world.FindObjectsOfType<SettingsScreen>())
    if (s->isOpen() || s->closedOnFrame_ == world.time().frameCount()) return true;
  return false;
}

void SettingsScreen::Open() {
  if (!screen) {
    log::Warning("settings screen: no screen to open on " + gameObject().Path());
    return;
  }
  ShowValues();
  SetShown(screen, true);
}

void SettingsScreen::Back() {
  if (!isOpen()) return;
  SetShown(screen, false);
  closedOnFrame_ = world().time().frameCount();
}

void SettingsScreen::OpenControls() {
  if (!isOpen()) return;
  if (!controls) {
    log::Warning("settings screen: no Controls panel on " + gameObject().Path());
    return;
  }
  SetShown(controls, true);
}

void SettingsScreen::Increase(std::string row) { Step(row, +1); }
void SettingsScreen::Decrease(std::string row) { Step(row, -1); }

void SettingsScreen::Step(const std::string& row, int direction) {
  const SettingRow* setting = FindSettingRow(row);
  if (!setting) {
    log::Warning("settings screen: no option \"" + row + "\"");
    return;
  }
  // Fills every row again, not just the one stepped.
  if (StepSetting(world(), *setting, direction)) ShowValues();
}

void SettingsScreen::ShowValues() {
  GameObject* panel = screen.Get();
  if (!panel) return;
  for (const SettingRow& row : SettingRows()) {
    // The path must match the panel's object names; a row whose text is not found is skipped and
    // the others are still filled.
    GameObject* value = panel->transform().Find("Panel/Rows/" + std::string(row.id()) + "/Value");
    Text* text = value ? value->GetComponent<Text>() : nullptr;
    if (text) text->text = ValueLabel(world(), row);
  }
}

}  // namespace tf::game
