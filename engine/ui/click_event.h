#pragma once
// What a button calls when clicked: calls from scene data (a named message sent to a target object,
// with an optional argument) and listeners added at run time.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/codecs.h"
#include "engine/core/message.h"

namespace tf {

/// A message argument read from scene data: null or absent (none), a whole number, a number, a
/// text, [x, y, z], or {"object": "path"} for an object.
struct UiArgument {
  MessageArg value;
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

template <>
struct Codec<UiArgument> {
  static void Read(const Json& v, UiArgument& out, LoadContext& ctx);
  static Json Write(const UiArgument& v, const WriteContext& ctx);
  static void Copy(UiArgument& d, const UiArgument& s, const CopyContext& ctx);
};

/// A click event reads and writes as its list of scene calls; copies keep no run-time listeners.
template <>
struct Codec<ClickEvent> {
  static void Read(const Json& v, ClickEvent& out, LoadContext& ctx) { Codec<std::vector<ClickCall>>::Read(v, out.calls, ctx); }
  static Json Write(const ClickEvent& v, const WriteContext& ctx) { return Codec<std::vector<ClickCall>>::Write(v.calls, ctx); }
  static void Copy(ClickEvent& d, const ClickEvent& s, const CopyContext& ctx) {
    Codec<std::vector<ClickCall>>::Copy(d.calls, s.calls, ctx);
  }
};

}  // namespace tf
