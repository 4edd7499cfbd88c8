// The action kit's character motor (gravity, fall-speed cap, input direction, can-control switch,
// moving through the character controller) and the inventory's weapon hook.

#include <gtest/gtest.h>

#include "engine/core/type_info.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/attack_trigger.h"
#include "packages/actionkit/character_motor.h"
#include "packages/actionkit/inventory.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using actionkit::CharacterMotor;
using actionkit::Inventory;

// Steps a CharacterMotor frame by frame and compares its speed and position with values worked out
// by hand. SetUp places a body with a controller and a motor at height 100 but runs no frame, so a
// test can still change gravity, limits or position before the first step. There is no ground
// unless a test calls Floor. The later tests reach the motor by type name and message, and check
// how Inventory changes the attack component beside it. Sharing the fixture's frame time keeps the
// expected sums in line with the steps.
constexpr float kFrame = test::WorldFixture::kFrameTime;

class Motor : public test::WorldFixture {
 protected:
  void SetUp() override {
    body = Make("Body");
    body->transform().SetPosition(Vec3(0, 100, 0));
    body->AddComponent<CharacterController>();
    motor = body->AddComponent<CharacterMotor>();
  }
  void Floor(float top) {
    GameObject* f = Make("Floor");
    // The box is one unit high and placed by its centre, so it sits half a unit below the wanted
    // top: Floor(0) spans -1 to 0.
    f->transform().SetPosition(Vec3(0, top - 0.5f, 0));
    f->AddComponent<BoxCollider>()->size = Vec3(100, 1, 100);
  }
  float Y() const { return body->transform().position().y; }

  GameObject* body = nullptr;
  CharacterMotor* motor = nullptr;
};

TEST_F(Motor, FallsWithGravityUpToTheMaximumFallSpeed) {
  motor->gravity = 10;
  motor->maxFallSpeed = 25;
  struct Case {
    int frames;
    float speed;
  };
  // 10/60 faster every frame until 25 (150 frames), then steady.
  const Case cases[] = {{1, 10 * kFrame}, {59, 10}, {90, 25}, {60, 25}};
  float drop = 0, v = 0;
  for (const Case& c : cases) {
    const float before = Y();
    for (int i = 0; i < c.frames; ++i) {
      // Speed grows before the move, so the first frame already falls 10/60/60, about 0.003. The
      // speed v carries over between cases, while drop restarts with each one.
      v = std::min(v + 10 * kFrame, 25.0f);
      drop += v * kFrame;
    }
    Step(c.frames);
    EXPECT_NEAR(motor->velocity().y, -c.speed, 1e-3f) << c.frames;
    EXPECT_NEAR(before - Y(), drop, 1e-2f) << c.frames;
    drop = 0;
  }
}

TEST_F(Motor, LandsAndStaysOnTheGround) {
  body->transform().SetPosition(Vec3(0, 2, 0));
  Floor(0);
  Step(120);
  EXPECT_TRUE(motor->grounded());
  EXPECT_NEAR(motor->velocity().y, 0, 1e-4f);
  // The resting height depends on the controller's shape, so it is measured and then only checked
  // for drift.
  const float rest = Y();
  Step(30);
  EXPECT_NEAR(Y(), rest, 1e-3f);
}

TEST_F(Motor, InputDirectionAcceleratesToTheTopSpeedOfThatDirection) {
  motor->gravity = 0;
  motor->maxAirAcceleration = 30;
  motor->inputMoveDirection = Vec3(0, 0, 1);
  Step();
  EXPECT_NEAR(motor->velocity().z, 30 * kFrame, 1e-4f);
  // At 30 / 60 = 0.5 more per frame, 21 frames could reach 10.5, enough for the forward limit of 6
  // that the half-input case below implies.
  Step(20);
  EXPECT_NEAR(motor->velocity().z, motor->maxForwardSpeed, 1e-4f);

  struct Case {
    Vec3 dir;
    float speed;
  };
  const Case cases[] = {
      {{1, 0, 0}, 5},     // sideways
      {{0, 0, -1}, 4},    // backwards
      {{0, 0, 0.5f}, 3},  // half input, half the forward speed
  };
  for (const Case& c : cases) {
    motor->inputMoveDirection = c.dir;
    // Forty frames allow a change of 20 in speed, ample for turning from one direction to the
    // next.
    Step(40);
    EXPECT_NEAR(math::Length(motor->velocity()), c.speed, 1e-3f) << c.dir.x << " " << c.dir.z;
  }
}

TEST_F(Motor, WithoutControlTheInputIsIgnoredButGravityGoesOn) {
  motor->canControl = false;
  motor->inputMoveDirection = Vec3(1, 0, 0);
  Step(30);
  EXPECT_NEAR(body->transform().position().x, 0, 1e-5f);
  EXPECT_LT(motor->velocity().y, -4);
  motor->canControl = true;
  Step(5);
  EXPECT_GT(body->transform().position().x, 0);
}

TEST_F(Motor, TheDeathStepReachesGravityAndFallSpeedByNameAndMessage) {
  const TypeInfo* type = TypeRegistry::Get().Find("CharacterMotor");
  ASSERT_EQ(type, &CharacterMotor::StaticType());
  EXPECT_NE(type->FindField("gravity"), nullptr);
  EXPECT_NE(type->FindField("maxFallSpeed"), nullptr);
  motor->gravity = 0;
  body->SendMessage("SetGravity", 10.0f);
  body->SendMessage("SetMaxFallSpeed", 25);  // whole numbers widen
  EXPECT_FLOAT_EQ(motor->gravity, 10);
  EXPECT_FLOAT_EQ(motor->maxFallSpeed, 25);
}

TEST_F(Motor, WithoutAControllerItWarnsOnceAndStays) {
  GameObject* loose = Make("Loose");
  auto* m = loose->AddComponent<CharacterMotor>();
  m->inputMoveDirection = Vec3(0, 0, 1);
  Step(5);
  EXPECT_EQ(loose->transform().position(), Vec3(0));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.Contains("Loose"));
}

TEST_F(Motor, EquippingAWeaponSetsTheAttackMovementRule) {
  auto* attack = body->AddComponent<AttackTriggerC>();
  auto* inventory = body->AddComponent<Inventory>();
  // The second number picks the rule: 2 walks freely, 1 stands still, 0 lunges forward, and the
  // unknown 7 falls back to the same rule as 0.
  inventory->weapons = {{"Fang", 2}, {"Tail", 1}, {"Claw", 0}, {"Odd", 7}};
  const whileAtk expected[] = {whileAtk::WalkFree, whileAtk::Immobile, whileAtk::MeleeFwd, whileAtk::MeleeFwd};
  for (int i = 0; i < 4; ++i) {
    // The starting rule differs from the expected one, so a hook that did nothing would fail. Slot
    // 1 expects Immobile and therefore starts from WalkFree.
    attack->whileAttack = whileAtk::Immobile;
    if (i == 1) attack->whileAttack = whileAtk::WalkFree;
    inventory->EquipWeapon(i);
    EXPECT_EQ(attack->whileAttack, expected[i]) << i;
    EXPECT_EQ(inventory->weaponEquip, i);
  }
  // Out of range for four weapons: the last valid choice, 3, stays equipped and a warning is
  // logged.
  inventory->EquipWeapon(9);
  EXPECT_EQ(inventory->weaponEquip, 3);
  EXPECT_TRUE(logs.Contains("no weapon 9", LogLevel::Warning));
}

}  // namespace
}  // namespace tf::game
