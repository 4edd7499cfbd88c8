/*
 * Registers the recording quest progress as an engine component.
 */
#include "tests/game/util/fake_quest_progress.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(FakeQuestProgress);

}  // namespace tf::game
