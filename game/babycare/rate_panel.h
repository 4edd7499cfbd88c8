#pragma once
// The five-star rating panel of the baby-care stage. A star fills itself and the stars before
// it; one or two stars turn the action button into "write to us", three to five into "rate us".
// The action button opens the store page or a feedback mail; it and the close button then go
// back to the first scene. Every star, the close button and the action button carry a
// TouchOnStar that reports its press to the panel.

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class BoxCollider2D;
class UiRect;
}

namespace tf::game {

class RatePanel : public Component {
  TF_COMPONENT(RatePanel, Component)
 public:
  /// The action button (a sprite renderer showing Rate or Contact).
  ObjectRef RateContactButton;
  std::string Rate, Contact;
  ObjectRef Star1, Star2, Star3, Star4, Star5;
  ObjectRef Close;
  std::string FillStar, BlankStar;
  /// Local y of a chosen and of an unchosen star: each kind sits on its own row.
  float FillStarY = 0, BlankStarY = 0;
  /// The stage's other pressable sprites, switched off for good once the panel is up.
  std::vector<Ref<BoxCollider2D>> CollidersToDeactivate;

  static void Describe(ClassBuilder<RatePanel>& b);

  void Awake() override;
  void ClickedOnStar(ObjectRef Star);

  GameObject* selectedStar() const { return SelectedStar.Get(); }

 private:
  std::array<GameObject*, 5> Stars() const;

  ObjectRef SelectedStar;
};

/// Tells the rating panel (OnClick) which of its parts was pressed.
class TouchOnStar : public Component {
  TF_COMPONENT(TouchOnStar, Component)
 public:
  ObjectRef OnClick;
  static void Describe(ClassBuilder<TouchOnStar>& b);
  void OnPointerDown(const PointerEvent& e) override;
  void Press();
};

/// Widens its rectangle to its child's width plus a margin, a second after it first shows.
class ContainerWiddth : public Component {
  TF_COMPONENT(ContainerWiddth, Component)
 public:
  /// The rectangle whose width the container follows.
  Ref<UiRect> Child;
  /// Width added to the child's.
  static constexpr float kMargin = 200;
  static void Describe(ClassBuilder<ContainerWiddth>& b);
  void Awake() override;

 private:
  Routine Widen();
  Ref<UiRect> rect;
};

}  // namespace tf::game
