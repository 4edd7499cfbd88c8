/*
 * Registers the mount's five clip fields by name for reflection; the component holds data only and
 * overrides no start or update step of its own.
 */
#include "game/combat/mount_legacy.h"

#include "engine/core/component_registration.h"
#include "engine/core/reflect.h"

namespace tf::game {

TF_REGISTER_COMPONENT(MountLegacyC);

void MountLegacyC::Describe(ClassBuilder<MountLegacyC>& b) {
  b.Field("idleAnimation", &MountLegacyC::idleAnimation)
      .Field("movingAnimation", &MountLegacyC::movingAnimation)
      .Field("getOnAnimation", &MountLegacyC::getOnAnimation)
      .Field("getOffAnimation", &MountLegacyC::getOffAnimation)
      .Field("ridingAnimation", &MountLegacyC::ridingAnimation);
}

}  // namespace tf::game
