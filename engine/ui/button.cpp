#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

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
  if (CanClick()) onClick.Invoke();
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
  const auto listenersNow = listeners_;
  for (const ClickCall& c : callsNow) {
    if (c.message.empty()) continue;
    if (GameObject* target = c.target.Get()) target->SendMessage(c.message, c.argument.value);
    else log::Warning("ui: click call '" + c.message + "' has no target (unset or destroyed)");
  }
  for (const auto& l : listenersNow) l.second();
}

// --- Argument codec ----------------------------------------------------------------------------

void Codec<UiArgument>::Read(const Json& v, UiArgument& out, LoadContext& ctx) {
  out.value = std::monostate{};
  if (v.is_null()) return;
  if (v.is_boolean()) {
    out.value = static_cast<int32_t>(v.get<bool>() ? 1 : 0);
  } else if (v.is_number_integer()) {
    int32_t i = 0;
    if (detail::FitsWhole(v, i)) out.value = i;
    else ctx.Error("argument out of the 32-bit range: " + QuoteValue(v));
  } else if (v.is_number()) {
    if (detail::FitsFloat<float>(v)) out.value = static_cast<float>(v.get<double>());
    else ctx.Error("argument out of the float range: " + QuoteValue(v));
  } else if (v.is_string()) {
    out.value = v.get<std::string>();
  } else if (v.is_array()) {
    Vec3 p(0);
    Codec<Vec3>::Read(v, p, ctx);
    out.value = p;
  } else if (v.is_object() && v.size() == 1 && v.contains("object") && v["object"].is_string()) {
    // The reference resolves once the whole file is read; the slot lives in the sized call list.
    out.value = ObjectRef();
    ctx.DeferObject(&std::get<ObjectRef>(out.value), v["object"].get<std::string>());
  } else {
    ctx.Error("expected an argument (number, text, [x, y, z] or {\"object\": path}), got " + QuoteValue(v));
  }
}

Json Codec<UiArgument>::Write(const UiArgument& v, const WriteContext& ctx) {
  switch (v.value.index()) {
    case 1: return std::get<int32_t>(v.value);
    case 2: return std::get<float>(v.value);
    case 3: return std::get<std::string>(v.value);
    case 4: return Codec<Vec3>::Write(std::get<Vec3>(v.value), ctx);
    case 5: {
      Json o = Json::object();
      o["object"] = Codec<ObjectRef>::Write(std::get<ObjectRef>(v.value), ctx);
      return o;
    }
    default: return nullptr;
  }
}

void Codec<UiArgument>::Copy(UiArgument& d, const UiArgument& s, const CopyContext& ctx) {
  if (const ObjectRef* r = std::get_if<ObjectRef>(&s.value)) d.value = ObjectRef(ctx.MapObject(r->Get()));
  else d.value = s.value;
}

}  // namespace tf
