/*
 * Builds UI trees in code and feeds the pointer to the UI one frame at a time, setting it before
 * each step so that the very frame being run sees the press or release.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {

UiFixture::UiFixture() : ui_(&UiSystem::Of(world())) { ui_->SetScreenSize({1280, 720}); }

Canvas* UiFixture::MakeCanvas(const std::string& name, int sortingOrder) {
  Canvas* c = Make(name)->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

GameObject* UiFixture::MakeBox(const std::string& name, GameObject* parent, Rect rect) {
  GameObject* o = Make(name, parent);
  auto* r = o->AddComponent<UiRect>();
  // With anchors and pivot at zero, position and size map straight to the rect: {100, 100, 200,
  // 50} reaches (300, 150) in the parent's space.
  r->anchorMin = r->anchorMax = r->pivot = Vec2(0);
  r->anchoredPosition = rect.min();
  r->sizeDelta = rect.size();
  return o;
}

Button* UiFixture::MakeButton(const std::string& name, GameObject* parent, Rect rect, int* counter) {
  GameObject* o = MakeBox(name, parent, rect);
  o->AddComponent<Image>();
  auto* b = o->AddComponent<Button>();
  // The listener keeps only the pointer, so the counter must outlive the clicks.
  if (counter) b->onClick.AddListener([counter] { ++*counter; });
  return b;
}

void UiFixture::Press(Vec2 at) {
  UiPointer p;
  p.position = at;
  p.held = true;
  p.pressed = true;
  ui_->SetPointer(p);
  Step();
}

void UiFixture::Release(Vec2 at) {
  UiPointer p;
  p.position = at;
  p.released = true;
  ui_->SetPointer(p);
  Step();
}

}  // namespace tf::test
