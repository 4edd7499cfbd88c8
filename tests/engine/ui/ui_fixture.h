#pragma once
// A world with the UI system, a fixed screen size and helpers to build UI trees in code and to
// press the pointer.

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/world_fixture.h"

namespace tf::test {

class UiFixture : public WorldFixture {
 public:
  UiFixture();

  UiSystem& ui() { return *ui_; }
  void SetScreen(float w, float h) { ui_->SetScreenSize({w, h}); }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0);
  /// A child with a rect at a fixed position: bottom-left corner anchored, pivot at its corner.
  GameObject* MakeBox(const std::string& name, GameObject* parent, Rect rect);
  /// A box with an Image and a Button whose clicks count into `counter`.
  Button* MakeButton(const std::string& name, GameObject* parent, Rect rect, int* counter);

  /// One frame with the pointer going down at `at` (window pixels).
  void Press(Vec2 at);
  /// One frame with the pointer going up at `at`.
  void Release(Vec2 at);
  /// Press and release on two frames.
  void Tap(Vec2 at) {
    Press(at);
    Release(at);
  }

 private:
  UiSystem* ui_;
};

}  // namespace tf::test
