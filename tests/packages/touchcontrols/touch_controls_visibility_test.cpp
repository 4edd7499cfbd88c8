#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "packages/touchcontrols/touch_button.h"
#include "packages/touchcontrols/touch_controls_visibility.h"
#include "tests/support/world_fixture.h"

namespace tf::touch {
namespace {

// A HUD with a play-buttons object carrying the switch and, under it, the controls (one button).
class Visibility : public test::WorldFixture {
 protected:
  void Build(TouchControlsMode mode) {
    world().State<TouchControlsPreference>().mode = mode;
    buttons_ = Make("GameButtons");
    controls_ = Make("HudControls", buttons_);
    attack_ = Make("AttackButton", controls_)->AddComponent<TouchButton>();
    attack_->key = "A";
    attack_->rect = {1000, 40, 200, 200};
    visibility_ = buttons_->AddComponent<TouchControlsVisibility>();
    visibility_->controls = controls_;
    // Re-run the enable decision now that the controls are named.
    buttons_->SetActive(false);
    buttons_->SetActive(true);
  }
  InputSystem& input() { return InputSystem::Of(world()); }
  void Use(InputDevice device) {
    switch (device) {
      case InputDevice::KeyboardMouse: input().PressKey(Key::W); input().ReleaseKey(Key::W); break;
      case InputDevice::Controller:
        input().PressControllerButton(SDL_CONTROLLER_BUTTON_START);
        input().ReleaseControllerButton(SDL_CONTROLLER_BUTTON_START);
        break;
      case InputDevice::Touch: input().TouchDown(3, {20, 700}); input().TouchUp(3); break;
    }
  }
  bool Shown() const { return controls_->activeSelf(); }

  GameObject* buttons_ = nullptr;
  GameObject* controls_ = nullptr;
  TouchButton* attack_ = nullptr;
  TouchControlsVisibility* visibility_ = nullptr;
};

TEST_F(Visibility, ModeAndDeviceDecide) {
  struct Case {
    TouchControlsMode mode;
    InputDevice device;
    bool shown;
  };
  const Case cases[] = {
      {TouchControlsMode::Auto, InputDevice::KeyboardMouse, false}, {TouchControlsMode::Auto, InputDevice::Controller, false},
      {TouchControlsMode::Auto, InputDevice::Touch, true},          {TouchControlsMode::On, InputDevice::KeyboardMouse, true},
      {TouchControlsMode::On, InputDevice::Controller, true},       {TouchControlsMode::On, InputDevice::Touch, true},
      {TouchControlsMode::Off, InputDevice::KeyboardMouse, false},  {TouchControlsMode::Off, InputDevice::Controller, false},
      {TouchControlsMode::Off, InputDevice::Touch, false},
  };
  for (const Case& c : cases) {
    static constexpr const char* kModes[] = {"auto", "on", "off"};
    static constexpr const char* kDevices[] = {"keyboard/mouse", "controller", "touch"};
    SCOPED_TRACE(std::string(kModes[static_cast<int>(c.mode)]) + " x " + kDevices[static_cast<int>(c.device)]);
    ResetWorld();
    Build(c.mode);
    Use(c.device);
    Step();
    EXPECT_EQ(Shown(), c.shown);
    // Another ten seconds of the same device change nothing.
    StepSeconds(10);
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(Visibility, HiddenOnADesktopUntilATouchThenHiddenAgainAfterAWhileOfOtherInput) {
  Build(TouchControlsMode::Auto);
  Step();
  EXPECT_FALSE(Shown()) << "a fresh world is played with keyboard and mouse";

  Use(InputDevice::Touch);
  Step();
  ASSERT_TRUE(Shown());

  // A key press between touches keeps them: one more touch within the grace period resets it.
  Use(InputDevice::KeyboardMouse);
  StepSeconds(TouchControlsVisibility::kDefaultHideAfterSeconds - 1);
  EXPECT_TRUE(Shown());
  Use(InputDevice::Touch);
  Step();
  StepSeconds(TouchControlsVisibility::kDefaultHideAfterSeconds - 0.5);
  EXPECT_TRUE(Shown());

  // Other input as the latest device for the whole grace period hides them, paused or not.
  world().time().SetTimeScale(0);
  Use(InputDevice::Controller);
  Step(static_cast<int>((TouchControlsVisibility::kDefaultHideAfterSeconds - 0.5f) * 60));  // frames: game time stands
  EXPECT_TRUE(Shown());
  Step(60);
  EXPECT_FALSE(Shown());
}

TEST_F(Visibility, HiddenControlsTakeNoTouchAndShownOnesDo) {
  input().SetWindowSize(1280, 720);
  Build(TouchControlsMode::Auto);
  const Vec2 onAttack{1100, 140};
  input().TouchDown(0, onAttack);
  Step();
  // The first touch only reveals the controls: they were not there to take it.
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(input().GetKey(Key::A));
  input().TouchUp(0);
  Step();
  input().TouchDown(0, onAttack);
  Step();
  EXPECT_TRUE(input().GetKey(Key::A));
  input().TouchUp(0);
  Step();

  // Switched off while a finger holds the button: the button lets go.
  input().TouchDown(0, onAttack);
  Step();
  ASSERT_TRUE(input().GetKey(Key::A));
  world().State<TouchControlsPreference>().mode = TouchControlsMode::Off;
  Step();
  EXPECT_FALSE(Shown());
  Step();
  EXPECT_FALSE(input().GetKey(Key::A));
}

TEST_F(Visibility, ComingBackDecidesAtOnceFromTheLatestDevice) {
  Build(TouchControlsMode::Auto);
  Use(InputDevice::Touch);
  Step();
  buttons_->SetActive(false);  // the pause screen hides the play buttons
  Use(InputDevice::KeyboardMouse);
  Step();
  buttons_->SetActive(true);  // resumed with the keyboard
  EXPECT_FALSE(Shown());
}

TEST_F(Visibility, ModeNamesAndAControlsObjectHoldingTheSwitch) {
  EXPECT_EQ(TouchControlsModeFromName("auto"), TouchControlsMode::Auto);
  EXPECT_EQ(TouchControlsModeFromName("ON"), TouchControlsMode::On);
  EXPECT_EQ(TouchControlsModeFromName("Off"), TouchControlsMode::Off);
  EXPECT_EQ(TouchControlsModeFromName("yes"), std::nullopt);
  EXPECT_EQ(TouchControlsModeFromName(""), std::nullopt);

  // Hiding its own parent would switch the switch off for good: refused and logged.
  GameObject* parent = Make("Parent");
  auto* v = Make("Child", parent)->AddComponent<TouchControlsVisibility>();
  v->controls = parent;
  Step();
  EXPECT_TRUE(parent->activeSelf());
  EXPECT_TRUE(logs.Contains("its controls hold it"));
}

}  // namespace
}  // namespace tf::touch
