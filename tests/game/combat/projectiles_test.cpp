// The small behaviours on hit objects: the straight shot, the swing that sticks to its attacker,
// the child blast, the hazard zone, the experience pick-up and the plain test bullet.

#include <gtest/gtest.h>

#include <string>

#include "game/combat/bullet.h"
#include "game/combat/bullet_child_get_damage.h"
#include "game/combat/bullet_set_parent.h"
#include "game/combat/bullet_shot.h"
#include "game/combat/damage_area.h"
#include "game/combat/gain_exp.h"
#include "tests/game/combat/hit_fixture.h"

namespace tf::game {
namespace {

using test::HitFixture;

// Drives one behaviour at a time: a test makes an object through the hit fixture, adds the
// component, steps the world and checks position, health, experience or survival. Objects that may
// remove themselves are held in an ObjectRef, which turns false once the object is gone. Loops
// over cases call Fresh() first, so that nothing from the previous case can be hit or counted.
class ProjectileTest : public HitFixture {};

TEST_F(ProjectileTest, ShotCoversItsSpeedInItsLifeWhateverTheFrameRate) {
  for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144, 1.0f / 45}) {
    SCOPED_TRACE(dt);
    Fresh();
    GameObject* o = Make("Shot");
    o->transform().SetRotation(math::Euler(0, 90, 0));  // flies along +x
    o->AddComponent<BulletShotC>();
    ObjectRef shot(o);
    Vec3 last(0);
    int frames = 0;
    while (shot && frames < 1000) {
      // Read before stepping, because the step that ends the shot's life leaves no position to
      // read.
      last = shot->transform().position();
      Step(1, dt);
      ++frames;
    }
    EXPECT_FALSE(shot);
    // `last` can trail the full distance by one frame, so the tolerance is one frame's travel:
    // about 0.67 units at 1/30 s, about 0.14 at 1/144 s.
    EXPECT_NEAR(last.x, 20.0f, 20.0f * dt + 1e-3f);
    EXPECT_NEAR(last.z, 0.0f, 1e-3f);
  }
}

TEST_F(ProjectileTest, ShotStopsAtAnEnemyAndFliesOnPastAnythingElse) {
  GameObject* rock = Make("Rock");
  rock->AddComponent<BoxCollider>();
  GameObject* enemy = Make("Shark");
  enemy->SetTag("Enemy");
  enemy->transform().SetPosition({0, 0, 3});
  enemy->AddComponent<BoxCollider>();
  BulletStatusC* carrier = Carrier("Enemy", {0, 0, -1});  // no side rules against either target
  carrier->hitEffect = effect_;
  // Starts non-kinematic, so the check after the step shows that the shot switched it.
  carrier->gameObject().GetComponent<Rigidbody>()->isKinematic = false;
  auto* shot = carrier->gameObject().AddComponent<BulletShotC>();
  Step();
  EXPECT_TRUE(carrier->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_EQ(shot->hitEffect.prototype, effect_.prototype);
  ObjectRef alive(&carrier->gameObject());
  StepSeconds(0.1);  // through the rock at 20 units per second
  ASSERT_TRUE(alive);
  // From z = -1, 0.1 s at 20 units per second leads to about z = 1: beyond the rock at the origin,
  // still short of the enemy at z = 3.
  EXPECT_GT(alive->transform().position().z, 0.6f);
  // Another 3 units would end past the enemy's centre, well before the shot's range of 20 runs
  // out, so its removal here comes from the hit.
  StepSeconds(0.15);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Live("Spark"), 1);
}

TEST_F(ProjectileTest, SwingFollowsItsAttackerAndStopsAtWalls) {
  for (bool penetrate : {false, true}) {
    SCOPED_TRACE(penetrate ? "penetrating" : "stopping");
    Fresh();
    GameObject* attacker = Make("Attacker");
    attacker->transform().SetPosition({0, 0, 2});
    BulletStatusC* carrier = Carrier("Player", {1, 1, 0}, attacker);
    auto* swing = carrier->gameObject().AddComponent<BulletSetParentC>();
    swing->penetrate = penetrate;
    swing->setRotation = true;
    swing->rotationSetTo = Vec3(0, 90, 0);
    Step();
    GameObject& o = carrier->gameObject();
    EXPECT_EQ(o.transform().parent(), attacker);
    // The carrier's own (1, 1, 0) becomes its offset from the attacker: (0, 0, 2) + (1, 1, 0) =
    // (1, 1, 2).
    EXPECT_NEAR(o.transform().position().x, 1, 1e-4);
    EXPECT_NEAR(o.transform().position().z, 2, 1e-4);
    EXPECT_NEAR(o.transform().eulerAngles().y, 90, 1e-3);
    attacker->transform().SetPosition({0, 0, 7});
    // No step lies between the move and this check: the parent link alone carries the swing along.
    EXPECT_NEAR(o.transform().position().z, 7, 1e-4);

    GameObject* wall = Make("Wall");
    wall->SetTag("Wall");
    // Exactly where the swing now stands, (0, 0, 7) + (1, 1, 0), so the next step must find them
    // overlapping.
    wall->transform().SetPosition({1, 1, 7});
    wall->AddComponent<BoxCollider>();
    ObjectRef alive(&o);
    Step();
    EXPECT_EQ(static_cast<bool>(alive), penetrate);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  }
}

TEST_F(ProjectileTest, SwingIsRemovedAfterItsDuration) {
  BulletStatusC* carrier = Carrier("Player", {0, 50, 0}, Make("Attacker"));
  carrier->gameObject().AddComponent<BulletSetParentC>()->duration = 0.5f;
  ObjectRef alive(&carrier->gameObject());
  StepSeconds(0.45);
  EXPECT_TRUE(alive);
  StepSeconds(0.1);
  EXPECT_FALSE(alive);
}

TEST_F(ProjectileTest, ChildBlastInheritsDamageAndSide) {
  BulletStatusC* parent = Carrier("Player", {0, 50, 0});
  // Both carriers were created for the player's side; switching only the parent to "Enemy" shows
  // that the child's tag comes from its master.
  parent->Setting(20, 0, "Enemy", nullptr);
  BulletStatusC* child = Carrier("Player", {0, 60, 0});
  child->gameObject().AddComponent<BulletChildGetDamageC>()->master = &parent->gameObject();
  Step();
  EXPECT_EQ(child->totalDamage, parent->totalDamage);
  EXPECT_EQ(child->shooterTag, "Enemy");
}

TEST_F(ProjectileTest, HazardZoneCostsOneHitPerEntry) {
  GameObject* zone = Make("Zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  zone->AddComponent<DamageAreaC>();
  StatusC* player = Character("Player", "Player", 1000, {5, 0, 0});
  player->def = 10;
  player->GetComponent<BoxCollider>()->size = Vec3(0.5f);
  player->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
  Step();
  ASSERT_EQ(player->health, 1000);
  Transform& t = player->transform();
  t.SetPosition({0, 0, 0});
  Step();
  // With a defence of 10, one entry costs 40 health.
  EXPECT_EQ(player->health, 960);
  Step(30);
  EXPECT_EQ(player->health, 960);  // staying inside costs nothing more
  t.SetPosition({5, 0, 0});
  // The zone has to see a step with the player outside; without it the two moves would merge and
  // no second entry would count.
  Step();
  t.SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(player->health, 920);
}

TEST_F(ProjectileTest, HazardZoneLeavesOtherTagsAlone) {
  GameObject* zone = Make("Zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  zone->AddComponent<DamageAreaC>();
  StatusC* enemy = Character("Shark", "Enemy", 1000);
  enemy->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
  Step(3);
  EXPECT_EQ(enemy->health, 1000);
}

TEST_F(ProjectileTest, ExperiencePickupGrantsOnceToThePlayer) {
  for (bool withPlayer : {true, false}) {
    SCOPED_TRACE(withPlayer ? "player present" : "no player");
    Fresh();
    StatusC* someone = Character("Someone", withPlayer ? "Player" : "Enemy", 100, {0, 50, 0});
    Step();
    // Taken after the first step, so that only what the pick-up adds is measured.
    const int32_t before = someone->exp;
    auto* pickup = Make("Pickup")->AddComponent<GainEXPC>();
    // Three steps, because a grant repeated on each frame would then show up as more than 20.
    Step(3);
    EXPECT_EQ(someone->exp - before, withPlayer ? 20 : 0);
    EXPECT_EQ(pickup->player.Get(), withPlayer ? &someone->gameObject() : nullptr);
  }
}

TEST_F(ProjectileTest, TestBulletStepsAFixedDistancePerFrameAndTakesACubeWithIt) {
  GameObject* o = Make("Bullet");
  o->AddComponent<SphereCollider>()->radius = 0.1f;
  o->AddComponent<Rigidbody>()->isKinematic = true;
  o->AddComponent<Bullet>();
  // Ten frames cover 1 unit, 0.1 per frame. The later run uses the default frame length and counts
  // on the same distance per frame.
  Step(10, 1.0f / 30);
  EXPECT_NEAR(o->transform().position().z, 1.0f, 1e-4);
  GameObject* cube = Make("Cube");
  cube->transform().SetPosition({0, 0, 2});
  cube->AddComponent<BoxCollider>()->isTrigger = true;
  ObjectRef bullet(o), target(cube);
  // Ten more frames take the bullet from z = 1 to the cube's centre at z = 2.
  Step(10);
  EXPECT_FALSE(bullet);
  EXPECT_FALSE(target);
}

TEST_F(ProjectileTest, TestBulletGoesAfterTenSeconds) {
  GameObject* o = Make("Bullet");
  o->AddComponent<Bullet>();
  ObjectRef bullet(o);
  // 9.9 s and 10.1 s bracket the limit, so rounding in the summed frame times cannot decide the
  // result.
  StepSeconds(9.9);
  EXPECT_TRUE(bullet);
  StepSeconds(0.2);
  EXPECT_FALSE(bullet);
}

}  // namespace
}  // namespace tf::game
