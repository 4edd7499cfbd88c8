/*
 * Turns a summoning skill's hit object into a companion for whoever fired it. Start does the whole
 * job in one pass: it finds the summoner through the damage carrier on the same object, retires
 * the old companion, creates the new one and names its master. The attack controller's pet handle
 * carries the link from one summoning to the next. Each path through Start ends by destroying the
 * hit object. PointFieldAt stands apart from this, as a helper that sets a reference field by
 * name.
 */
#include "game/combat/spawn_pet.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/util/roles.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SpawnPetC);

void SpawnPetC::Describe(ClassBuilder<SpawnPetC>& b) {
  b.Field("petPrefab", &SpawnPetC::petPrefab).Field("additionY", &SpawnPetC::additionY);
}

// False usually means an untouched field, but a component handle is emptied when the object has no
// component of the field's class, and that returns false as well.
bool SpawnPetC::PointFieldAt(Component& target, std::string_view field, GameObject& value) {
  const FieldDesc* desc = target.Type().FindField(field);
  if (!desc) return false;
  void* slot = desc->Address(static_cast<Component*>(&target));
  switch (desc->type->kind) {
    case ValueKind::kObjectRef:
      *static_cast<ObjectRef*>(slot) = &value;
      return true;
    case ValueKind::kComponentRef: {
      // The object's first component of the field's class; none empties the field.
      Component* found = value.GetComponent(desc->type->refClass());
      desc->type->setComponent(slot, found);
      return found != nullptr;
    }
    default:
      return false;
  }
}

void SpawnPetC::Start() {
  GameObject& self = gameObject();
  const auto* carrier = GetComponent<BulletStatusC>();
  // The shooter has to be set on the carrier before this Start runs.
  GameObject* summoner = carrier ? carrier->shooter.Get() : nullptr;
  if (!summoner) {
    log::Warning("SpawnPetC '" + self.name() + "': " +
                 (carrier ? "the damage carrier has no shooter" : "no damage carrier") + "; nobody to summon for");
    world().Destroy(&self);
    return;
  }
  auto* attack = summoner->GetComponent<AttackTriggerC>();
  // The old companion is retired while the handle still points at it, and before the template is
  // checked, so a summoning without a template still ends the old one's service.
  if (attack)
    if (GameObject* old = attack->pet.Get()) RetireOldPet(*old);

  if (!petPrefab) {
    log::Warning("SpawnPetC '" + self.name() + "': no petPrefab; nothing summoned");
  } else if (GameObject* pet = world().Instantiate(petPrefab, transform().position() + Vec3(0, additionY, 0),
                                                   summoner->transform().rotation())) {
    TellMaster(*pet, *summoner);
    // Remembered so that the next summoning can find this companion and retire it; a summoner
    // without an attack controller keeps no such record.
    if (attack) attack->pet = pet;
  }
  world().Destroy(&self);
}

void SpawnPetC::RetireOldPet(GameObject& old) {
  if (auto* status = old.GetComponent<StatusC>()) {
    // The death step takes over from here, so the object is not destroyed directly.
    status->Death();
    return;
  }
  // Without a status there is no death step; two companions must not serve at once.
  log::Warning("SpawnPetC: the previous companion '" + old.name() + "' has no StatusC; it is removed");
  world().Destroy(&old);
}

void SpawnPetC::TellMaster(GameObject& pet, GameObject& summoner) {
  AllyAi* ai = pet.GetComponent<AllyAi>();
  // The companion stays in the scene without a master; only the warning tells of it.
  if (!ai) {
    log::Warning("SpawnPetC: companion '" + pet.name() + "' has no companion AI; it has no master to serve");
    return;
  }
  ai->ServeMaster(summoner);
}

}  // namespace tf::game
