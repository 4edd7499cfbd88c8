#pragma once
// A debug dump of an object tree as JSON in the scene-file format, written through the same field
// declarations the loader reads, so what the dump shows is what a scene file would say.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"

namespace tf {

/// The object, its components' fields and its children; references as paths from the root of
/// `object`'s tree.
nlohmann::json DumpObject(const GameObject& object);

}  // namespace tf
