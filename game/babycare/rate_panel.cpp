/*
 * Lets the player pick one to five stars and then act on the choice. TouchOnStar sends its own
 * object to the panel as ClickedOnStar, and RatePanel compares that object with its references to
 * tell a star, the close button and the action button apart. A star press redraws the row and sets
 * the action button's sprite; a later press on that button reads the sprite to choose between
 * store page and mail. ContainerWiddth separately fits a container to its child's width.
 */
#include "game/babycare/rate_panel.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/platform/open_url.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_rect.h"
#include "game/shell/settings_keys.h"
#include "game/shell/store_links.h"

namespace tf::game {

TF_REGISTER_COMPONENT(RatePanel);
TF_REGISTER_COMPONENT(TouchOnStar);
TF_REGISTER_COMPONENT(ContainerWiddth);

namespace {
// The scene both ways out of the panel lead to: the first of the scene list.
constexpr int kFirstScene = 0;
// Up to this many stars the player is asked to write rather than to rate.
constexpr int kContactUpTo = 2;

SpriteRenderer* SpriteOf(GameObject* o) { return o ? o->GetComponent<SpriteRenderer>() : nullptr; }
}  // namespace

void RatePanel::Describe(ClassBuilder<RatePanel>& b) {
  b.Field("RateContactButton", &RatePanel::RateContactButton)
      .Field("Rate", &RatePanel::Rate)
      .Field("Contact", &RatePanel::Contact)
      .Field("Star1", &RatePanel::Star1)
      .Field("Star2", &RatePanel::Star2)
      .Field("Star3", &RatePanel::Star3)
      .Field("Star4", &RatePanel::Star4)
      .Field("Star5", &RatePanel::Star5)
      .Field("Close", &RatePanel::Close)
      .Field("FillStar", &RatePanel::FillStar)
      .Field("BlankStar", &RatePanel::BlankStar)
      .Field("FillStarY", &RatePanel::FillStarY)
      .Field("BlankStarY", &RatePanel::BlankStarY)
      .Field("CollidersToDeactivate", &RatePanel::CollidersToDeactivate);
  b.Message("ClickedOnStar", &RatePanel::ClickedOnStar);
}

void RatePanel::Awake() {
  for (const Ref<BoxCollider2D>& c : CollidersToDeactivate)
    if (BoxCollider2D* collider = c.Get()) collider->SetEnabled(false);
}

// The order matters: index 0 is the first star, and ClickedOnStar derives the rating from the
// position. Unset stars stay in the array as null.
std::array<GameObject*, 5> RatePanel::Stars() const {
  return {Star1.Get(), Star2.Get(), Star3.Get(), Star4.Get(), Star5.Get()};
}

void RatePanel::ClickedOnStar(ObjectRef Star) {
  GameObject* pressed = Star.Get();
  if (!pressed) return;
  log::Info("rate panel: " + pressed->name());
  const std::array<GameObject*, 5> stars = Stars();
  // k is the rating. Pressing the third star fills stars 1 to 3, blanks 4 and 5 and, as 3 is above
  // kContactUpTo, puts Rate on the button; pressing the second puts Contact there.
  for (int k = 1; k <= 5; ++k) {
    if (stars[static_cast<size_t>(k - 1)] != pressed) continue;
    for (int i = 1; i <= 5; ++i) {
      GameObject* star = stars[static_cast<size_t>(i - 1)];
      if (!star) continue;
      const bool chosen = i <= k;
      if (SpriteRenderer* r = SpriteOf(star)) r->sprite = chosen ? FillStar : BlankStar;
      Vec3 p = star->transform().localPosition();
      // The two heights are absolute local values, so pressing stars repeatedly does not make them
      // drift.
      p.y = chosen ? FillStarY : BlankStarY;
      star->transform().SetLocalPosition(p);
    }
    if (SpriteRenderer* r = SpriteOf(RateContactButton.Get())) r->sprite = k <= kContactUpTo ? Contact : Rate;
    SelectedStar = Star;
    return;
  }
  // Tested after the stars; an object that is neither a star nor Close is taken for the action
  // button.
  if (pressed == Close.Get()) {
    world().LoadScene(kFirstScene);
    return;
  }
  // The action button: what it shows decides what it does.
  const SpriteRenderer* button = SpriteOf(RateContactButton.Get());
  const Settings settings = Settings::Of(world());
  // Before a star is chosen, the button still has the sprite the scene gave it. A missing button,
  // or a sprite other than Rate, leads to the mail branch.
  if (button && button->sprite == Rate) {
    log::Info("Rate");
    platform::OpenUrl(StorePageAddress(settings));
  } else {
    platform::OpenMailLink("mailto:" + settings.Get(keys::FeedbackAddress) + "?subject=bla&body=bla");
  }
  world().LoadScene(kFirstScene);
}

void TouchOnStar::Describe(ClassBuilder<TouchOnStar>& b) { b.Field("OnClick", &TouchOnStar::OnClick); }

void TouchOnStar::OnPointerDown(const PointerEvent&) { Press(); }

void TouchOnStar::Press() {
  GameObject* panel = OnClick.Get();
  // Checked up front so that a wrongly wired star logs its own name instead of sending a message
  // that no RatePanel gets.
  if (!panel || !panel->GetComponent<RatePanel>()) {
    log::Error("TouchOnStar on " + gameObject().name() + ": no rating panel receives ClickedOnStar");
    return;
  }
  panel->SendMessage("ClickedOnStar", ObjectRef(&gameObject()));
}

void ContainerWiddth::Describe(ClassBuilder<ContainerWiddth>& b) { b.Field("Child", &ContainerWiddth::Child); }

void ContainerWiddth::Awake() {
  rect = GetComponent<UiRect>();
  StartRoutine(Widen());
}

// The child's width is known once its text has been laid out, which a second covers.
Routine ContainerWiddth::Widen() {
  co_await WaitForSeconds{1};
  // Both rects are looked up after the wait, since either may have gone during that second.
  UiRect* own = rect.Get();
  const UiRect* child = Child.Get();
  if (!own || !child) co_return;
  // Just the width follows the child: a child 200 wide gives 200 plus kMargin, and the height is
  // kept.
  own->sizeDelta = Vec2(child->sizeDelta.x + kMargin, own->sizeDelta.y);
}

}  // namespace tf::game
