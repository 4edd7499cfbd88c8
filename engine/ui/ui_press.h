#pragma once
// Finding the UI object a bot or a script presses, and the window point to press it at. The
// press itself (pointer down this frame, up the next) belongs to whoever drives the input.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace tf {

class GameObject;
class World;

/// The centre of the object's laid-out rect in window pixels (origin bottom-left); empty when it
/// is hidden, going away or not laid out yet (`*why` says which).
std::optional<Vec2> UiPressPoint(const GameObject& object, std::string* why = nullptr);

/// The object at `path` ("Canvas/Panel/Play": a root's name, then children's names; a single name
/// finds the first shown object of that name), or null with `*why` saying whether it is missing
/// or hidden.
GameObject* FindUiObject(World& world, std::string_view path, std::string* why = nullptr);

/// The one shown button whose object or a child shows the text `label` exactly; null with `*why`
/// set when none does or several do (a script then names one by path).
GameObject* FindButtonByLabel(World& world, std::string_view label, std::string* why = nullptr);

}  // namespace tf
