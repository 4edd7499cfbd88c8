/*
 * Flips the tray's state at once on a press, starts the matching slide, and leaves the button's
 * icon to a routine that waits out the slide. Without an animator the state and the icon still
 * change.
 */
#include "game/quest/quest_open_close.h"

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace tf::game {

TF_REGISTER_COMPONENT(questOpenClose);

void questOpenClose::Describe(ClassBuilder<questOpenClose>& b) {
  b.Field("anim", &questOpenClose::anim)
      .Field("isOpen", &questOpenClose::isOpen)
      .Field("questTray", &questOpenClose::questTray)
      .Field("openCloseBtn", &questOpenClose::openCloseBtn)
      .Message("OpenClose", &questOpenClose::OpenClose);
}

void questOpenClose::Awake() {
  if (!anim) anim = GetComponent<Animator>();
}

void questOpenClose::OpenClose() {
  const bool wasOpen = isOpen;
  isOpen = !isOpen;
  if (Animator* a = anim.Get()) a->Play(wasOpen ? "QuestSlide" : "QuestSlideR");
  else log::Warning("questOpenClose: '" + gameObject().name() + "' has no animator; the tray does not slide");
  // The icon index is fixed at the press, so the routine does not read isOpen after its wait: a
  // tray that was open gets questTray[1], a closed one questTray[0].
  StartRoutine(ShowIcon(wasOpen ? 1 : 0));
}

Routine questOpenClose::ShowIcon(size_t index) {
  co_await WaitForSeconds{kSlideSeconds};
  if (index >= questTray.size()) {
    log::Warning("questOpenClose: no tray icon " + std::to_string(index) + "; the button keeps its icon");
    co_return;
  }
  Button* button = openCloseBtn.Get();
  Image* picture = button ? button->Target() : nullptr;
  if (picture) picture->sprite = questTray[index];
}

}  // namespace tf::game
