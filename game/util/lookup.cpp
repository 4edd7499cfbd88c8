/*
 * Resolves class and message names at run time through the type registry, so callers need not
 * include the class. An unregistered class name ends the lookup before the object is searched.
 */
#include "game/util/lookup.h"

#include "engine/core/game_object.h"
#include "engine/core/type_info.h"

namespace tf::game {

Component* ComponentNamed(const GameObject& object, std::string_view className) {
  const TypeInfo* type = TypeRegistry::Get().Find(className);
  return type ? object.GetComponent(*type) : nullptr;
}

Component* ComponentNamedInChildren(const GameObject& object, std::string_view className, bool includeInactive) {
  const TypeInfo* type = TypeRegistry::Get().Find(className);
  return type ? object.GetComponentInChildren(*type, includeInactive) : nullptr;
}

bool CallOperation(Component& target, std::string_view message, const MessageArg& arg) {
  const MessageDesc* op = target.Type().FindMessage(HashName(message), message);
  if (!op) return false;
  // False here can also come from invoke itself, even though the operation was found.
  return op->invoke(target, arg, op->fn.get());
}

}  // namespace tf::game
