/*
 * Handles a button click and picks the colour and image that show its state. Click passes the
 * CanClick gate, counts the click if the world has a UiSystem, then hands over to
 * ClickEvent::Invoke. That sends the messages listed in calls first and runs the added listeners
 * after them.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace tf {

TF_REGISTER_COMPONENT(Button);

void Button::Describe(ClassBuilder<Button>& b) {
  b.Field("interactable", &Button::interactable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("highlightedColor", &Button::highlightedColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("onClick", &Button::onClick);
}

void Button::Click() {
  if (!CanClick()) return;
  // Counted before Invoke, because a handler may destroy this button and its members could then no
  // longer be used.
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->CountClick();
  onClick.Invoke();
}

const Color& Button::ColorFor(ButtonState s) const {
  switch (s) {
    case ButtonState::Highlighted: return highlightedColor;
    case ButtonState::Pressed: return pressedColor;
    case ButtonState::Disabled: return disabledColor;
    default: return normalColor;
  }
}

Image* Button::Target() const {
  if (Image* t = targetGraphic.Get()) return t;
  return GetComponent<Image>();
}

// --- ClickEvent --------------------------------------------------------------------------------

ClickEvent::ListenerId ClickEvent::AddListener(std::function<void()> fn) {
  // An empty function still uses up an id but is not stored, so removing that id later does
  // nothing.
  const ListenerId id = nextId_++;
  if (fn) listeners_.emplace_back(id, std::move(fn));
  return id;
}

void ClickEvent::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ClickEvent::RemoveAllListeners() { listeners_.clear(); }

void ClickEvent::Invoke() {
  // Snapshots: a call may change the lists or destroy the button (and this event with it).
  const std::vector<ClickCall> callsNow = calls;
  // A listener removed during this Invoke still runs from the copy; one added now waits for the
  // next.
  const auto listenersNow = listeners_;
  for (const ClickCall& c : callsNow) {
    if (c.message.empty()) continue;
    if (GameObject* target = c.target.Get()) target->SendMessage(c.message, c.argument.value);
    else log::Warning("ui: click call '" + c.message + "' has no target (unset or destroyed)");
  }
  for (const auto& l : listenersNow) l.second();
}

}  // namespace tf
