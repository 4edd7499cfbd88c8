#pragma once
// Named messages: an operation called by its name on the components of an object, with no
// argument or one. Each component class lists the operations it receives once, in Describe.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tf {

/// The argument of a named message.
using MessageArg = std::variant<std::monostate, int32_t, float, std::string, Vec3, ObjectRef>;

/// Index of each argument kind in MessageArg, for error lines.
const char* MessageArgKindName(size_t index);

/// FNV-1a, so message names are compared by a number first.
constexpr uint32_t HashName(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

/// One receivable operation of a component class.
struct MessageDesc {
  std::string name;
  uint32_t hash = 0;
  size_t argKind = 0;  // index into MessageArg; 0 for none
  /// Calls the operation; returns false when the argument does not fit.
  bool (*invoke)(Component& target, const MessageArg& arg, const void* fn) = nullptr;
  std::shared_ptr<const void> fn;  // the member-function pointer, boxed
};

namespace detail {
template <class T>
struct MessageArgOf;
template <>
struct MessageArgOf<void> { static constexpr size_t kIndex = 0; };
template <>
struct MessageArgOf<int32_t> { static constexpr size_t kIndex = 1; };
template <>
struct MessageArgOf<float> { static constexpr size_t kIndex = 2; };
template <>
struct MessageArgOf<std::string> { static constexpr size_t kIndex = 3; };
template <>
struct MessageArgOf<Vec3> { static constexpr size_t kIndex = 4; };
template <>
struct MessageArgOf<ObjectRef> { static constexpr size_t kIndex = 5; };

// Converts an argument to the receiver's parameter type; whole numbers widen to floats.
template <class P>
bool ArgAs(const MessageArg& arg, P& out) {
  if (const P* p = std::get_if<P>(&arg)) {
    out = *p;
    return true;
  }
  if constexpr (std::is_same_v<P, float>) {
    if (const int32_t* i = std::get_if<int32_t>(&arg)) {
      out = static_cast<float>(*i);
      return true;
    }
  }
  return false;
}
}  // namespace detail

}  // namespace tf
