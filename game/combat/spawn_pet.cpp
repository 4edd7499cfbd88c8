#include "game/combat/spawn_pet.h"

#include <nlohmann/json.hpp>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/util/coming_links.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SpawnPetC);

namespace {

// Lets a declared field be set through its own reader: whatever reference it asks for resolves to
// one fixed object (or that object's component of the field's class).
class PointAt final : public LoadContext {
 public:
  explicit PointAt(GameObject& target) : target_(target) {}
  bool failed = false;

  void Error(std::string_view) override { failed = true; }
  void DeferObject(ObjectRef* slot, std::string) override { *slot = &target_; }
  void DeferComponent(void* slot, const TypeInfo& type, std::string, void (*assign)(void*, Component*)) override {
    Component* found = target_.GetComponent(type);
    if (!found) failed = true;
    assign(slot, found);
  }
  GameObject* ResolveTemplate(std::string_view) override {
    failed = true;
    return nullptr;
  }

 private:
  GameObject& target_;
};

}  // namespace

void SpawnPetC::Describe(ClassBuilder<SpawnPetC>& b) {
  b.Field("petPrefab", &SpawnPetC::petPrefab).Field("additionY", &SpawnPetC::additionY);
}

bool SpawnPetC::PointFieldAt(Component& target, std::string_view field, GameObject& value) {
  const FieldDesc* desc = target.Type().FindField(field);
  if (!desc) return false;
  PointAt ctx(value);
  // Any non-empty path: the context answers every reference with `value`.
  desc->access->Read(Json(value.name().empty() ? std::string(".") : value.name()), static_cast<Component*>(&target),
                     ctx);
  return !ctx.failed;
}

void SpawnPetC::Start() {
  GameObject& self = gameObject();
  const auto* carrier = GetComponent<BulletStatusC>();
  GameObject* summoner = carrier ? carrier->shooter.Get() : nullptr;
  if (!summoner) {
    log::Warning("SpawnPetC '" + self.name() + "': " +
                 (carrier ? "the damage carrier has no shooter" : "no damage carrier") + "; nobody to summon for");
    world().Destroy(&self);
    return;
  }
  auto* attack = summoner->GetComponent<AttackTriggerC>();
  if (attack)
    if (GameObject* old = attack->pet.Get()) RetireOldPet(*old);

  if (!petPrefab) {
    log::Warning("SpawnPetC '" + self.name() + "': no petPrefab; nothing summoned");
  } else if (GameObject* pet = world().Instantiate(petPrefab, transform().position() + Vec3(0, additionY, 0),
                                                   summoner->transform().rotation())) {
    TellMaster(*pet, *summoner);
    if (attack) attack->pet = pet;
  }
  world().Destroy(&self);
}

void SpawnPetC::RetireOldPet(GameObject& old) {
  if (auto* status = old.GetComponent<StatusC>()) {
    status->Death();
    return;
  }
  // Without a status there is no death step; two companions must not serve at once.
  log::Warning("SpawnPetC: the previous companion '" + old.name() + "' has no StatusC; it is removed");
  world().Destroy(&old);
}

void SpawnPetC::TellMaster(GameObject& pet, GameObject& summoner) {
  AllyAi* ai = pet.GetComponent<AllyAi>();
  if (!ai) {
    log::Warning("SpawnPetC: companion '" + pet.name() + "' has no companion AI; it has no master to serve");
    return;
  }
  ai->ServeMaster(summoner);
}

}  // namespace tf::game
