/*
 * Awake in the base class records the object and its renderer, and the mover and spinner then act
 * each frame through singleTransform, scaled by delta time. The fly-out piece has no update and
 * waits for its message.
 */
#include "game/util/somobile_fx.h"

#include "engine/anim/animation.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SOmobileFX_Abstract);
TF_REGISTER_COMPONENT(SOmobileFX_MoveBy);
TF_REGISTER_COMPONENT(SOmobileFX_Rotate);
TF_REGISTER_COMPONENT(SOMobileFXFlyOutGUI);

// The transform is looked up through the object reference on each call, so a removed object yields
// null instead of a dangling pointer.
Transform* SOmobileFX_Abstract::singleTransform() const {
  GameObject* o = singleObject_.Get();
  return o ? &o->transform() : nullptr;
}

void SOmobileFX_Abstract::SetSingleTransform(Transform* t) { singleObject_ = t ? &t->gameObject() : nullptr; }

// A derived class that overrides Awake must call this one, or singleTransform stays null and the
// movers do nothing.
void SOmobileFX_Abstract::Awake() {
  singleObject_ = &gameObject();
  Component* renderer = GetComponent<MeshRenderer>();
  if (!renderer) renderer = GetComponent<SpriteRenderer>();
  singleRenderer_ = renderer;
}

void SOmobileFX_MoveBy::Describe(ClassBuilder<SOmobileFX_MoveBy>& b) { b.Field("moveby", &SOmobileFX_MoveBy::moveby); }

void SOmobileFX_MoveBy::Update() {
  if (Transform* t = singleTransform()) t->Translate(moveby * world().time().deltaTime());
}

void SOmobileFX_Rotate::Describe(ClassBuilder<SOmobileFX_Rotate>& b) { b.Field("rotation", &SOmobileFX_Rotate::rotation); }

void SOmobileFX_Rotate::Update() {
  if (Transform* t = singleTransform()) t->Rotate(rotation * world().time().deltaTime());
}

void SOMobileFXFlyOutGUI::Describe(ClassBuilder<SOMobileFXFlyOutGUI>& b) {
  b.Field("animatedObject", &SOMobileFXFlyOutGUI::animatedObject).Message("FlyOutEnded", &SOMobileFXFlyOutGUI::FlyOutEnded);
}

void SOMobileFXFlyOutGUI::FlyOutEnded() {
  Animation* anim = nullptr;
  // The clip player is looked for on animatedObject itself, not on its children.
  if (GameObject* o = animatedObject.Get()) anim = o->GetComponent<Animation>();
  if (anim) anim->Play();
  else log::Warning("SOMobileFXFlyOutGUI '" + gameObject().name() + "': animatedObject has no clip player; nothing plays");
  // Removal is scheduled whether or not a clip was played, so a piece without an animation still
  // disappears.
  world().Destroy(&gameObject(), kRemoveDelay);
}

}  // namespace tf::game
