#pragma once
// What a button calls when clicked: calls from scene data (a named message sent to a target object,
// with an optional argument) and listeners added at run time.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/reflect.h"

namespace tf {

/// A message argument read from scene data: null or absent (none), a whole number, a number, a
/// text, [x, y, z], or {"object": "path"} for an object.
struct UiArgument {
  MessageArg value;
};

/// An argument is a variant, so it has its own JSON reader and writer (ui_argument_codec.cpp).
extern const CustomFieldCodec kUiArgumentCodec;
template <>
struct FieldKind<UiArgument> {
  static constexpr ValueType kType{.kind = ValueKind::kCustom, .custom = &kUiArgumentCodec};
  /// An object argument is remapped like any object reference.
  static void Copy(UiArgument& d, const UiArgument& s, const CopyContext& ctx) {
    if (const ObjectRef* r = std::get_if<ObjectRef>(&s.value)) d.value = ObjectRef(ctx.MapObject(r->Get()));
    else d.value = s.value;
  }
};

/// One call from scene data: `message` sent to `target` with `argument`.
struct ClickCall {
  ObjectRef target;
  std::string message;
  UiArgument argument;
  static void Describe(RecordBuilder<ClickCall>& b) {
    b.Field("target", &ClickCall::target).Field("message", &ClickCall::message).Field("argument", &ClickCall::argument);
  }
};

class ClickEvent {
 public:
  using ListenerId = uint32_t;

  /// Adds a run-time listener; the id removes it again.
  ListenerId AddListener(std::function<void()> fn);
  void RemoveListener(ListenerId id);
  /// Removes the run-time listeners; the calls from scene data stay.
  void RemoveAllListeners();
  size_t ListenerCount() const { return listeners_.size(); }

  /// Runs the scene calls, then the listeners in the order they were added. A listener may add or
  /// remove listeners, or destroy the button, while this runs.
  void Invoke();

  /// The calls from scene data.
  std::vector<ClickCall> calls;

 private:
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
};

/// A click event reads and writes as its list of scene calls; copies keep no run-time listeners.
struct ClickEventCalls {
  static std::vector<ClickCall>& Items(void* v) { return static_cast<ClickEvent*>(v)->calls; }
};
template <>
struct FieldKind<ClickEvent> {
  static constexpr ValueType kType = ListAccess<ClickCall, ClickEventCalls>::kType;
  static void Copy(ClickEvent& d, const ClickEvent& s, const CopyContext& ctx) {
    FieldKind<std::vector<ClickCall>>::Copy(d.calls, s.calls, ctx);
  }
};

}  // namespace tf
