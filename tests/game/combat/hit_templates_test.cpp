// The hit-object templates of content/templates in one arena scene: a fired shot, a melee swing,
// a blast with its child blast, an enemy bite with life drain, a hazard zone and an experience
// pick-up, all through the real physics events.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/creatures/vehicle_health.h"
#include "packages/camerashake/camera_shake.h"
#include "packages/popuptext/popup_text.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Sends hit-object templates through a small JSON arena and compares health, life drain and
// experience after stepping the physics. SetUp loads the arena, keeps pointers to the hero and the
// shark, and steps once before a test acts. Fire then creates a template turned like its attacker
// and calls Setting at once, so damage and side are known before the next step. Tests copy
// totalDamage out first, step, and compare the health left with that copy, because a spent hit
// object no longer exists to be asked.
constexpr const char* kArena = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "CameraShake"}]},
  {"name": "Hero", "tag": "Player", "components": [
    {"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "StatusC", "maxHealth": 500, "health": 400, "maxExp": 1000}]},
  {"name": "Shark", "tag": "Enemy", "position": [0, 0, 6], "components": [
    {"type": "BoxCollider"}, {"type": "StatusC", "maxHealth": 1000, "health": 1000}]},
  {"name": "Car", "tag": "Vehicle", "position": [20, 0, 0], "components": [
    {"type": "BoxCollider", "size": [2, 1, 4]}, {"type": "Rigidbody", "useGravity": false, "mass": 100},
    {"type": "VehicleHealth", "Health": 30}]},
  {"template": "hazard_zone", "position": [0, 0, -20]}
]})";

class HitTemplatesTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    LoadJson(kArena, "arena");
    ASSERT_TRUE(scenes().errors().empty());
    hero = world().Find("Hero");
    shark = world().Find("Shark");
    Step();
  }
  StatusC& Of(GameObject* o) { return *o->GetComponent<StatusC>(); }
  // The single atk value fills both of the first two Setting arguments, so a test needs no second
  // strength. A template that cannot be created gives null, which callers must assert on before
  // use.
  BulletStatusC* Fire(const char* templ, const Vec3& at, GameObject* attacker, const char* side, int atk = 20) {
    GameObject* o = world().Instantiate(templ, at, attacker->transform().rotation());
    if (!o) return nullptr;
    auto* carrier = o->GetComponent<BulletStatusC>();
    carrier->Setting(atk, atk, side, attacker);
    return carrier;
  }
  int LivePopups() {
    int n = 0;
    // Prototype objects and popups already waiting for destruction are left out, so the count
    // holds just those still showing in the scene.
    for (Component* c : world().AllOfType(PopupText::StaticType()))
      n += !c->IsDestroyRequested() && !c->gameObject().IsPrototype();
    return n;
  }

  GameObject* hero = nullptr;
  GameObject* shark = nullptr;
};

TEST_F(HitTemplatesTest, EveryHitTemplateLoadsCleanly) {
  for (const char* name : {"hit_melee_swing", "hit_bite", "hit_fired_shot", "hit_blast", "hazard_zone", "exp_pickup",
                           "damage_popup", "hit_spark", "burn_fire", "cast_flash"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(scenes().Template(world(), name), nullptr);
  }
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty error list.
  EXPECT_TRUE(scenes().errors().empty()) << scenes().errors().front().text;
}

TEST_F(HitTemplatesTest, FiredShotFliesToTheEnemyAndIsSpent) {
  BulletStatusC* shot = Fire("hit_fired_shot", {0, 0, 1}, hero, "Player");
  ASSERT_NE(shot, nullptr);
  const int32_t dealt = shot->totalDamage;
  // A reference that turns false once the object is destroyed; a raw pointer would dangle after
  // the steps below.
  ObjectRef alive(&shot->gameObject());
  StepSeconds(0.5);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Of(shark).health, 1000 - dealt);  // magic against no magic defence
  EXPECT_GE(LivePopups(), 1);
}

TEST_F(HitTemplatesTest, MeleeSwingSticksToTheAttackerAndHitsOnce) {
  // The swing takes the attacker's depth (z), so the attacker stands beside the shark.
  hero->transform().SetPosition({-1.2f, 0, 6});
  Step();
  BulletStatusC* swing = Fire("hit_melee_swing", {0, 0.5f, 1}, hero, "Player");
  ASSERT_NE(swing, nullptr);
  const int32_t dealt = swing->totalDamage;
  ObjectRef alive(&swing->gameObject());
  Step();
  EXPECT_FALSE(alive);  // spent on the first enemy
  EXPECT_EQ(Of(shark).health, 1000 - dealt);
  StepSeconds(0.5);
  EXPECT_EQ(Of(shark).health, 1000 - dealt);
  EXPECT_EQ(Of(hero).health, 400);  // no friendly fire on the attacker it sticks to
}

TEST_F(HitTemplatesTest, BlastAndItsChildHitAlikeForTheSameSide) {
  BulletStatusC* blast = Fire("hit_blast", {0, 0, 4.75f}, hero, "Player");
  ASSERT_NE(blast, nullptr);
  const int32_t dealt = blast->totalDamage;
  StepSeconds(0.2);
  // Parent and child blast land the same damage once apiece: if dealt were 20, the shark would be
  // left with 1000 - 40 = 960.
  EXPECT_EQ(Of(shark).health, 1000 - 2 * dealt);
  StepSeconds(0.5);
  EXPECT_TRUE(world().Find("Blast") == nullptr);
}

TEST_F(HitTemplatesTest, EnemyBiteDrainsLifeBackToTheEnemy) {
  // Starting well below the maximum of 1000 leaves room for the drained health to show.
  Of(shark).health = 500;
  hero->transform().SetPosition({1.2f, 0, 6});
  Step();
  BulletStatusC* bite = Fire("hit_bite", {0.9f, 0, 0}, shark, "Enemy", 40);
  ASSERT_NE(bite, nullptr);
  const int32_t dealt = bite->totalDamage;
  Step();
  EXPECT_EQ(Of(hero).health, 400 - dealt);
  // A tenth of the damage comes back, in whole numbers. Multiplying first matters: 45 * 10 / 100
  // gives 4, while 10 / 100 on its own would be 0.
  EXPECT_EQ(Of(shark).health, 500 + dealt * 10 / 100);
}

TEST_F(HitTemplatesTest, HazardZoneAndExperiencePickup) {
  hero->transform().SetPosition({0, 0, -20});
  Step();
  EXPECT_EQ(Of(hero).health, 350);
  world().Instantiate("exp_pickup", Vec3(0), Quat(1, 0, 0, 0));
  Step(2);
  EXPECT_EQ(Of(hero).exp, 20);
}

TEST_F(HitTemplatesTest, ShotWithFireWrecksAVehicle) {
  GameObject* car = world().Find("Car");
  // A quarter turn makes the hero face +x. Fire copies that rotation, so the shot from x = 17
  // heads for the car at x = 20.
  hero->transform().SetRotation(math::Euler(0, 90, 0));
  BulletStatusC* shot = Fire("hit_fired_shot", {17, 0, 0}, hero, "Player");
  ASSERT_NE(shot, nullptr);
  StepSeconds(0.3);
  auto* health = car->GetComponent<VehicleHealth>();
  EXPECT_LT(health->Health, 30);
  ASSERT_GE(car->transform().ChildCount(), 1);  // burning
  EXPECT_GT(car->GetComponent<Rigidbody>()->velocity().x, 0.0f);  // pushed along the attacker's facing
}

}  // namespace
}  // namespace tf::game
