/*
 * Registers the component and exposes its template list under the key "particlePrefabs".
 */
#include "game/util/fx_block.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(FXBlock);

void FXBlock::Describe(ClassBuilder<FXBlock>& b) { b.Field("particlePrefabs", &FXBlock::particlePrefabs); }

}  // namespace tf::game
