/*
 * Looks up one Animation player at start-up, trying the set model, then the status component's
 * model, then the own object, and falls back to the model's children. Each listed clip then gets
 * its mixing transform there, and nothing runs afterwards.
 */
#include "game/combat/upper_body_animation_mix.h"

#include "engine/anim/animation.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/combat/attack_records.h"
#include "game/combat/status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(UpperBodyAnimationMixC);

void UpperBodyAnimationMixC::Describe(ClassBuilder<UpperBodyAnimationMixC>& b) {
  b.Field("mainModel", &UpperBodyAnimationMixC::mainModel)
      .Field("upperBody", &UpperBodyAnimationMixC::upperBody)
      .Field("animationFile", &UpperBodyAnimationMixC::animationFile);
}

void UpperBodyAnimationMixC::Start() {
  if (!mainModel) {
    if (auto* status = GetComponent<StatusC>()) mainModel = status->mainModel;
  }
  if (!mainModel) mainModel = &gameObject();
  Animation* anim = mainModel->GetComponent<Animation>();
  if (!anim) anim = mainModel->GetComponentInChildren<Animation>(true);
  if (!anim) return;
  if (!upperBody) {
    log::Warning("UpperBodyAnimationMixC on '" + gameObject().name() + "': no upper body set; clips stay whole");
    return;
  }
  for (const AnimationClip& clip : animationFile) {
    if (!IsSet(clip)) break;
    // AddClip is called just for a name the player lacks. A clip it already holds keeps its state,
    // and the restriction goes onto that existing state.
    bool known = false;
    for (const auto& s : anim->states()) known = known || s->name() == clip.name;
    if (!known) anim->AddClip(clip);
    if (AnimationState* s = anim->State(clip.name)) s->AddMixingTransform(&upperBody->transform(), true);
  }
}

}  // namespace tf::game
