/*
 * Registers the role classes and keeps a per-world set of the missing pieces already reported.
 */
#include "game/util/roles.h"

#include <set>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AllyAi);
TF_REGISTER_COMPONENT(EnemyHealthDisplay);
TF_REGISTER_COMPONENT(PlayerStatusPanel);
TF_REGISTER_COMPONENT(VehicleWander);

namespace {
struct MissingSaid {
  std::set<std::string, std::less<>> what;
};
}  // namespace

void SayMissingOnce(World& world, std::string_view what, std::string_view message) {
  auto& said = world.State<MissingSaid>().what;
  // The key decides, not the text: a second message under the same key is dropped.
  if (said.contains(what)) return;
  said.emplace(what);
  log::Warning(message);
}

}  // namespace tf::game
