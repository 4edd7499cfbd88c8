// The minimap toggle (the M key going down, or the scene operation) and the cursor lock at start.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/util/lock_mouse.h"
#include "game/util/minimap_on_off.h"
#include "packages/minimap/minimap.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Starts with an active camera object linked to the toggle; the step in the constructor lets the
// toggle start before any key is pressed.
class MinimapTest : public test::WorldFixture {
 protected:
  MinimapTest() : input(InputSystem::Of(world())) {
    cam = Make("MinimapCam");
    toggle = Make("Hud")->AddComponent<MinimapOnOffC>();
    toggle->minimapCam = cam;
    Step();
  }

  /// One frame with `key` going down.
  void Tap(Key key) {
    // The key stays down after this frame, so Release must follow before another Tap of the same
    // key counts as going down.
    input.PressKey(key);
    Step();
  }
  /// One frame with `key` let go.
  void Release(Key key) {
    input.ReleaseKey(key);
    Step();
  }

  InputSystem& input;
  GameObject* cam = nullptr;
  MinimapOnOffC* toggle = nullptr;
};

// Each press flips the state once, off and then on again; neither holding the key nor letting it
// go changes anything.
TEST_F(MinimapTest, MGoingDownTogglesTheMinimapCamera) {
  ASSERT_TRUE(cam->activeSelf());
  Tap(Key::M);
  EXPECT_FALSE(cam->activeSelf());
  Step(5);
  EXPECT_FALSE(cam->activeSelf()) << "holding the key toggles once";
  Release(Key::M);
  EXPECT_FALSE(cam->activeSelf());
  Tap(Key::M);
  EXPECT_TRUE(cam->activeSelf());
  Release(Key::M);

  Tap(Key::N);
  EXPECT_TRUE(cam->activeSelf()) << "other keys do nothing";
  Release(Key::N);

  // The on-screen controls feed the same keys.
  input.SetVirtualKey(Key::M, true);
  Step();
  EXPECT_FALSE(cam->activeSelf());
  input.SetVirtualKey(Key::M, false);
  Step();
}

// No frame is stepped between message and check: the operation takes effect within the call.
TEST_F(MinimapTest, TheSceneOperationTogglesToo) {
  toggle->gameObject().SendMessage("OnOffCamera");
  EXPECT_FALSE(cam->activeSelf());
  toggle->gameObject().SendMessage("OnOffCamera");
  EXPECT_TRUE(cam->activeSelf());
}

// The camera object still exists but is no longer linked, so it must stay on. The key path stays
// silent, while calling the operation directly logs a warning.
TEST_F(MinimapTest, WithoutACameraTheKeyIsIgnored) {
  toggle->minimapCam.Reset();
  Tap(Key::M);
  Release(Key::M);
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
  toggle->OnOffCamera();
  EXPECT_TRUE(logs.Contains("no minimapCam", LogLevel::Warning));
}

TEST_F(MinimapTest, SwitchingARealMinimapOffHidesItsPictureAndStopsItsDrawing) {
  GameObject* canvas = Make("HUD");
  canvas->AddComponent<Canvas>();
  GameObject* picture = Make("Map", canvas);
  picture->AddComponent<UiRect>();
  picture->AddComponent<Image>();
  // Created dormant so that its display is already set when it wakes.
  GameObject* minimapCam = world().CreateDormant("Minimap Camera", nullptr);
  auto* map = minimapCam->AddComponent<minimap::Minimap>();
  map->display = picture;
  world().Activate(minimapCam);
  // Replaces the plain object linked by the fixture, so M now switches the real minimap.
  toggle->minimapCam = minimapCam;
  Step();
  ASSERT_TRUE(map->drawing());

  // Switching off the camera object must also hide the picture, which lives under a different
  // parent, the HUD canvas. The second tap has to bring both the picture and the drawing back.
  Tap(Key::M);
  EXPECT_FALSE(minimapCam->activeSelf());
  EXPECT_FALSE(picture->activeSelf()) << "no stale picture stays up";
  EXPECT_FALSE(map->drawing());
  Release(Key::M);
  Tap(Key::M);
  EXPECT_TRUE(picture->activeSelf());
  EXPECT_TRUE(map->drawing());
}

TEST_F(MinimapTest, LockMouseLocksAndHidesTheCursorAtStart) {
  // The cursor must not be locked beforehand, or the check after the step would prove nothing.
  ASSERT_NE(input.cursor().lockMode, CursorLockMode::Locked);
  Make("Locker")->AddComponent<LockMouseC>();
  EXPECT_TRUE(input.cursor().visible) << "not before it starts";
  Step();
  EXPECT_EQ(input.cursor().lockMode, CursorLockMode::Locked);
  EXPECT_FALSE(input.cursor().visible);
}

}  // namespace
}  // namespace tf::game
