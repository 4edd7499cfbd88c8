#include "game/creatures/ai_set.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AIsetC);

void AIsetC::Describe(ClassBuilder<AIsetC>& b) { b.Field("followTarget", &AIsetC::followTarget); }

}  // namespace tf::game
