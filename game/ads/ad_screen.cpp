/*
 * Draws the simulated networks' full-screen ad and keeps it in step with the simulator. Awake
 * builds the whole screen once and leaves it hidden; after that Update asks the simulator each
 * frame which ad is on screen and shows, hides or rewrites the texts to match. The close button
 * only tells the simulator to close the ad, and the screen disappears when a later Update finds
 * none. shownSeconds_ remembers the last second written, with -1 meaning that the text must be
 * written again.
 */
#include "game/ads/ad_screen.h"

#include <cmath>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "packages/adnet/ad_network_simulator.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AdScreen);

namespace {

// Equal anchors pin the rectangle to one point of its parent, with `size` as its full size.
// Anchors from 0 to 1 with a zero size make it cover the parent, as the backdrop and the close
// button's label do.
UiRect* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
  auto* r = o->AddComponent<UiRect>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return r;
}

Text* Label(GameObject* o, int size, Color color) {
  auto* t = o->AddComponent<Text>();
  t->fontSize = size;
  t->fontStyle = FontStyle::Bold;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

const Color kBackdrop{0.02f, 0.04f, 0.07f, 0.88f};
const Color kPanel{0.09f, 0.17f, 0.25f, 1};
const Color kTitle{1, 0.83f, 0.30f, 1};
const Color kBody{0.86f, 0.93f, 0.97f, 1};
const Color kClose{0.95f, 0.64f, 0.23f, 1};
const Color kCloseText{0.07f, 0.10f, 0.14f, 1};

}  // namespace

void AdScreen::Awake() { Build(); }

void AdScreen::Build() {
  World& w = world();
  // Everything visible hangs below this one object, so its active flag shows or hides the whole
  // ad. The component sits on the parent object, which stays active, so Update goes on running
  // while the ad is hidden.
  GameObject* canvasObject = w.CreateObject("Canvas", &gameObject());
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas_ = canvasObject;

  // The backdrop takes every press, so nothing of the game under the ad can be used.
  GameObject* backdrop = w.CreateObject("Backdrop", canvasObject);
  Place(backdrop, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
  backdrop->AddComponent<Image>()->color = kBackdrop;

  GameObject* panel = w.CreateObject("Panel", backdrop);
  Place(panel, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(720, 400));
  auto* panelImage = panel->AddComponent<Image>();
  panelImage->SetSprite("ui/rounded");
  panelImage->type = ImageType::Sliced;  // round corners of the sprite's size, not stretched ones
  panelImage->color = kPanel;

  GameObject* caption = w.CreateObject("Caption", panel);
  Place(caption, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -50), Vec2(640, 40));
  Label(caption, 24, kBody)->SetText("Advertisement");

  GameObject* network = w.CreateObject("Network", panel);
  Place(network, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -120), Vec2(640, 70));
  network_ = Label(network, 52, kTitle);

  GameObject* countdown = w.CreateObject("Countdown", panel);
  Place(countdown, Vec2(0.5f), Vec2(0.5f), Vec2(0, -10), Vec2(640, 50));
  countdown_ = Label(countdown, 28, kBody);

  GameObject* close = w.CreateObject("Close", panel);
  Place(close, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 70), Vec2(260, 72));
  auto* closeImage = close->AddComponent<Image>();
  closeImage->SetSprite("ui/rounded");
  closeImage->type = ImageType::Sliced;
  closeImage->color = kClose;
  close_ = close->AddComponent<Button>();
  World* world = &w;
  // The listener captures the world and not this component, and looks up the simulator only when
  // the button is pressed.
  close_->onClick.AddListener([world] { adnet::AdNetworkSimulator::Of(*world).CloseOnScreenAd(); });
  GameObject* closeLabel = w.CreateObject("Label", close);
  Place(closeLabel, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
  Label(closeLabel, 28, kCloseText)->SetText(std::string(kCloseLabel));

  // Hidden until Update finds an ad on screen.
  canvasObject->SetActive(false);
}

// False before Build has run, and also when the canvas object is gone.
bool AdScreen::shown() const { return canvas_ && canvas_->activeSelf(); }

void AdScreen::Update() {
  GameObject* canvas = canvas_.Get();
  if (!canvas) return;
  const adnet::OnScreenAd* ad = adnet::AdNetworkSimulator::Of(world()).onScreen();
  if (!ad) {
    if (canvas->activeSelf()) canvas->SetActive(false);
    // Forgets the last second, so the next ad writes its countdown even if it starts at the number
    // this one ended on.
    shownSeconds_ = -1;
    return;
  }
  if (!canvas->activeSelf()) canvas->SetActive(true);
  if (network_ && network_->text != ad->network) {
    network_->SetText(ad->network);
    shownSeconds_ = -1;  // another ad: its countdown is written afresh
  }
  // The texts change once a second, not every frame.
  const int seconds = static_cast<int>(std::ceil(ad->secondsLeft));
  // Seconds are rounded up: 4.2 left reads "5 s left" and 0.3 still reads "1 s left", so the
  // finished text waits until no time remains. A missing label returns before the second is
  // stored.
  if (seconds == shownSeconds_ || !countdown_) return;
  shownSeconds_ = seconds;
  if (seconds > 0) {
    countdown_->SetText(std::to_string(seconds) + " s left" +
                        (ad->format == adnet::AdFormat::Rewarded ? " for the reward" : ""));
  } else {
    // Time has run out but the simulator still reports the ad, so the screen stays up with this
    // text until the ad is closed.
    countdown_->SetText(ad->format == adnet::AdFormat::Rewarded ? "Reward earned" : "Ad finished");
  }
}

}  // namespace tf::game
