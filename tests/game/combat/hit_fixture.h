#pragma once
// A small arena for hit-object tests: pop-up, effect and fire templates, characters with a status,
// structures with rigid bodies, and hit objects carrying the damage carrier.

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

class HitFixture : public tf::test::WorldFixture {
 protected:
  HitFixture() { MakeTemplates(); }

  /// A new world for the next case of a table (same seed, same templates).
  void Fresh() {
    ResetWorld();
    MakeTemplates();
  }

  void MakeTemplates() {
    popup_ = Template("popup", R"({"object": {"name": "Popup", "components": [{"type": "PopupText"}]}})");
    effect_ = Template("spark", R"({"object": {"name": "Spark", "rotation": [0, 45, 0]}})");
    fire_ = Template("fire", R"({"object": {"name": "Fire"}})");
  }

  TemplateRef Template(const std::string& name, const std::string& json) {
    return TemplateRef{name, scenes().AddTemplateFromString(name, json)};
  }

  /// A hit object at `at`: a trigger sphere on a kinematic body with the carrier.
  BulletStatusC* Carrier(const std::string& side = "Player", Vec3 at = Vec3(0), GameObject* shooter = nullptr) {
    GameObject* o = Make("Hit");
    o->transform().SetPosition(at);
    o->AddComponent<SphereCollider>()->isTrigger = true;
    o->AddComponent<Rigidbody>()->isKinematic = true;
    auto* c = o->AddComponent<BulletStatusC>();
    c->Popup = popup_;
    c->shooterTag = side;
    c->shooter = shooter;
    return c;
  }

  /// A character with `health`, no defence, on a box collider.
  StatusC* Character(const std::string& name, const std::string& tag, int32_t health = 1000, Vec3 at = Vec3(0)) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>();
    auto* s = o->AddComponent<StatusC>();
    s->maxHealth = s->health = health;
    return s;
  }

  /// A solid box with a rigid body (kinematic unless said otherwise), tagged `tag`.
  GameObject* Structure(const std::string& name, const std::string& tag, bool kinematic = true, Vec3 at = Vec3(0)) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>();
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = kinematic;
    body->useGravity = false;
    return o;
  }

  static Collider& ColliderOf(GameObject& o) { return *o.GetComponent<Collider>(); }
  static Collider& ColliderOf(Component& c) { return ColliderOf(c.gameObject()); }

  /// Live objects named `name` (removal not yet requested).
  int Live(const std::string& name) {
    int n = 0;
    for (GameObject* r : world().Roots()) n += CountBelow(*r, name);
    return n;
  }

  TemplateRef popup_, effect_, fire_;

 private:
  static int CountBelow(GameObject& o, const std::string& name) {
    int n = (o.name() == name && !o.IsDestroyRequested()) ? 1 : 0;
    for (GameObject* c : o.transform().children()) n += CountBelow(*c, name);
    return n;
  }
};

}  // namespace tf::game::test
