#pragma once
// Reaching components of classes that may not be part of the build yet: found by class name, and
// their operations called by message name. Each lookup gives null / false when the class, the
// component or the operation is absent, so the calling step is simply skipped.

#include <string_view>

#include "engine/core/message.h"

namespace tf {
class Component;
class GameObject;
}  // namespace tf

namespace tf::game {

/// The first component of the class called `className` on `object`, or null.
Component* ComponentNamed(const GameObject& object, std::string_view className);
/// The first such component on `object` or below it, or null.
Component* ComponentNamedInChildren(const GameObject& object, std::string_view className, bool includeInactive);
/// Calls the receivable operation `message` of `target`; false when it has none or the argument does not fit.
bool CallOperation(Component& target, std::string_view message, const MessageArg& arg = {});

}  // namespace tf::game
