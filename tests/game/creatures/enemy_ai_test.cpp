// The swimming enemy AI: noticing a target (range, height, wounds), the chase, the bite with its
// clip choice and hit object, giving up, the flight band of a passive creature, and hits.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/ai_swim.h"
#include "game/creatures/global_condition.h"
#include "game/creatures/patrolling_ai.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using State = EnemyAiBase::AIState;

class EnemyAiTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    bite = scenes().AddTemplateFromString(
        "test_bite", R"({"object": {"name": "Bite", "components": [{"type": "BulletStatusC"}]}})");
  }

  // A creature at the origin with its status, controller and a patrol that stays idle.
  template <class Ai = AIsetC>
  Ai* Creature(bool aggressive, const std::string& name = "Shark") {
    GameObject* o = Make(name);
    status = o->AddComponent<StatusC>();
    status->maxHealth = status->health = 100;
    status->atk = 7;
    status->matk = 3;
    o->AddComponent<CharacterController>();
    patrol = o->AddComponent<PatrollingAiC>();
    patrol->idleDuration = 1e6f;  // the patrol never moves the creature unless a test asks
    Ai* ai = o->AddComponent<Ai>();
    ai->Agressive = aggressive;
    ai->bulletPrefab = TemplateRef{"test_bite", bite};
    ai->attackAnimation = {"bite"};
    return ai;
  }
  GameObject* Player(const Vec3& at) {
    GameObject* p = Make("Player");
    p->SetTag("Player");
    p->transform().SetPosition(at);
    p->AddComponent<SphereCollider>()->radius = 0.5f;
    return p;
  }
  int Bites() {
    int n = 0;
    for (BulletStatusC* c : world().FindObjectsOfType<BulletStatusC>()) n += c->gameObject().name() == "Bite";
    return n;
  }

  GameObject* bite = nullptr;
  StatusC* status = nullptr;
  PatrollingAiC* patrol = nullptr;
};

TEST_F(EnemyAiTest, StartUpTagsTheCreatureAndCopiesTheAttackValues) {
  AIsetC* ai = Creature(true);
  Step();
  EXPECT_EQ(ai->gameObject().tag(), "Enemy");
  EXPECT_EQ(ai->followState, State::Idle);
  EXPECT_EQ(ai->atk, 7);
  EXPECT_EQ(ai->matk, 3);
  EXPECT_EQ(ai->attackPoint.Get(), &ai->gameObject());
  EXPECT_EQ(status->mainModel.Get(), &ai->gameObject());
}

// Which placements of the player start a chase from Idle, for a healthy and a wounded predator.
TEST_F(EnemyAiTest, NoticingTheTargetFollowsRangeHeightAndWounds) {
  struct Case {
    Vec3 player;
    bool wounded;
    bool chases;
  };
  const Case cases[] = {
      {{10, 0, 0}, false, true},    // in range, level
      {{10, 4, 0}, false, true},    // 4 higher is still noticed
      {{10, 5, 0}, false, false},   // 5 higher is not
      {{0, -5, 10}, false, false},  // nor 5 lower
      {{14, 0, 0}, false, true},
      {{16, 0, 0}, false, false},  // beyond detectRange 15
      {{10, 5, 0}, true, true},    // wounded: height does not matter
      {{100, 30, 0}, true, true},  // wounded: the search grows to 15 + 100 + 3
      {{119, 0, 0}, true, false},  // ... and no further
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player at " << c.player.x << "," << c.player.y << "," << c.player.z
                                    << (c.wounded ? " wounded" : ""));
    AIsetC* ai = Creature(true);
    if (c.wounded) status->health = 99;
    GameObject* player = Player(c.player);
    Step();
    EXPECT_EQ(ai->followState == State::Moving, c.chases);
    world().DestroyImmediate(&ai->gameObject());
    world().DestroyImmediate(player);
  }
}

TEST_F(EnemyAiTest, TheTargetIsTheNearestPlayerOrAllyWhoseOwnColliderIsInReach) {
  // The predator at the origin searches 15 units. Creatures and untagged colliders around it never
  // count, however near; a tagged object counts by its own colliders (any layer, triggers too).
  struct Thing {
    const char* name;
    const char* tag;
    Vec3 at;
    int layer;
    enum { Sphere, Trigger, Disabled, OnChild, None } collider;
    float radius;
  };
  struct Case {
    const char* what;
    std::vector<Thing> things;
    const char* target;  // "" for none
  };
  const std::vector<Case> cases = {
      {"an untagged creature nearer than the player", {{"Fish", "Untagged", {2, 0, 0}, 0, Thing::Sphere, 0.5f}, {"P", "Player", {9, 0, 0}, 0, Thing::Sphere, 0.5f}}, "P"},
      {"the nearer of a player and an ally", {{"P", "Player", {12, 0, 0}, 0, Thing::Sphere, 0.5f}, {"A", "Ally", {0, 0, -8}, 5, Thing::Trigger, 0.5f}}, "A"},
      {"an ally on another layer", {{"A", "Ally", {6, 0, 0}, 9, Thing::Sphere, 0.5f}}, "A"},
      {"a player without a collider", {{"P", "Player", {3, 0, 0}, 0, Thing::None, 0}}, ""},
      {"a player whose collider is off", {{"P", "Player", {3, 0, 0}, 0, Thing::Disabled, 0.5f}}, ""},
      {"a player whose collider is on an untagged child", {{"P", "Player", {3, 0, 0}, 0, Thing::OnChild, 0.5f}}, ""},
      {"a player just out of reach", {{"P", "Player", {15.6f, 0, 0}, 0, Thing::Sphere, 0.5f}}, ""},
      {"a player whose large collider reaches in", {{"P", "Player", {16.5f, 0, 0}, 0, Thing::Sphere, 2}}, "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AIsetC* ai = Creature(true);
    std::vector<GameObject*> made;
    for (const Thing& t : c.things) {
      GameObject* o = Make(t.name);
      o->SetTag(t.tag);
      o->SetLayer(t.layer);
      o->transform().SetPosition(t.at);
      made.push_back(o);
      GameObject* holder = o;
      if (t.collider == Thing::None) continue;
      if (t.collider == Thing::OnChild) {
        holder = world().CreateObject("Part", o);
        holder->transform().SetLocalPosition({0, 0, 0});
      }
      auto* sphere = holder->AddComponent<SphereCollider>();
      sphere->radius = t.radius;
      sphere->isTrigger = t.collider == Thing::Trigger;
      if (t.collider == Thing::Disabled) sphere->SetEnabled(false);
    }
    Step();
    const GameObject* target = ai->followTarget.Get();
    EXPECT_EQ(target ? target->name() : std::string(), c.target);
    world().DestroyImmediate(&ai->gameObject());
    for (GameObject* o : made) world().DestroyImmediate(o);
  }
}

TEST_F(EnemyAiTest, OneHitMakesAPredatorChaseFromAnyDistance) {
  AIsetC* ai = Creature(true);
  Player({60, 20, 0});  // far outside detectRange and 20 higher
  Step();
  EXPECT_EQ(ai->followState, State::Idle);
  EXPECT_FALSE(ai->followTarget);
  status->health = 90;  // the carrier takes the health, then the flinch arrives
  ai->gameObject().SendMessage("Flinch", Vec3(1, 0, 0));
  EXPECT_EQ(ai->followState, State::Moving);
  StepSeconds(0.5);
  ASSERT_TRUE(ai->followTarget);
  EXPECT_EQ(ai->followState, State::Moving);
  EXPECT_GT(ai->transform().position().x, 0.5f);  // swimming towards the player ...
  EXPECT_GT(ai->transform().position().y, 0.1f);  // ... and climbing to it
}

TEST_F(EnemyAiTest, ChaseEndsInRangeWithABiteCarryingTheEnemySide) {
  AIsetC* ai = Creature(true);
  Player({6, 0, 0});
  Step();
  ASSERT_EQ(ai->followState, State::Moving);
  // 4 units to close at 4 units per second (minus the 2 of approachDistance and the radii).
  for (int i = 0; i < 120 && ai->followState == State::Moving; ++i) Step();
  ASSERT_EQ(ai->followState, State::Pausing);
  EXPECT_LE(ai->distance, ai->approachDistance);
  EXPECT_TRUE(ai->freeze);
  EXPECT_TRUE(ai->attacking);
  EXPECT_EQ(Bites(), 0);  // the wind-up is still running
  StepSeconds(0.35);
  ASSERT_EQ(Bites(), 1);
  const BulletStatusC* carrier = world().FindObjectOfType<BulletStatusC>();
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->shooterTag, "Enemy");
  EXPECT_EQ(carrier->shooter.Get(), &ai->gameObject());
  // Recovery, then the next bite because the player is still within reach.
  StepSeconds(0.55);
  EXPECT_EQ(ai->followState, State::Pausing);
  EXPECT_TRUE(ai->attacking);
  StepSeconds(0.35);
  EXPECT_EQ(Bites(), 2);
}

TEST_F(EnemyAiTest, AttackEndingOutOfReachGoesBackToTheChase) {
  AIsetC* ai = Creature(true);
  GameObject* player = Player({1.5f, 0, 0});
  Step();
  Step();
  ASSERT_EQ(ai->followState, State::Pausing);
  player->transform().SetPosition({1.5f, 3, 0});  // same horizontal distance, out of straight reach
  int frames = 0;
  while (ai->attacking && frames++ < 120) Step();
  EXPECT_LE(frames, 60);  // 0.3 s wind-up + 0.5 s recovery
  EXPECT_EQ(ai->followState, State::Moving);
}

TEST_F(EnemyAiTest, GivingUpAtLostSightHealsAndKeepsTheTarget) {
  AIsetC* ai = Creature(true);
  GameObject* player = Player({10, 0, 0});
  Step();
  ASSERT_EQ(ai->followState, State::Moving);
  status->health = 40;
  player->transform().SetPosition({101, 0, 0});
  Step();
  EXPECT_EQ(ai->followState, State::Idle);
  EXPECT_EQ(status->health, 100);
  EXPECT_EQ(ai->followTarget.Get(), player);
  // At full health the old target far away does not start a chase again...
  StepSeconds(1);
  EXPECT_EQ(ai->followState, State::Idle);
  // ... until it comes within detectRange at a small height difference.
  player->transform().SetPosition(ai->transform().position() + Vec3(0, 3, 12));
  Step();
  EXPECT_EQ(ai->followState, State::Moving);
}

TEST_F(EnemyAiTest, WithTwoClipsOnlyTheFirstIsEverPlayed) {
  struct Case {
    int clips;
    std::set<std::string> expected;
  };
  const Case cases[] = {{1, {"bite0"}}, {2, {"bite0"}}, {3, {"bite0", "bite1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clips);
    AIsetC* ai = Creature(true);
    auto* anim = ai->gameObject().AddComponent<Animation>();
    ai->attackAnimation.clear();
    for (int k = 0; k < c.clips; ++k) {
      AnimationClip clip;
      clip.name = "bite" + std::to_string(k);
      anim->AddClip(clip);
      ai->attackAnimation.push_back(clip.name);
    }
    Step();
    std::set<std::string> played;
    for (int n = 0; n < 60; ++n) {
      ai->StopAllRoutines();
      ai->freeze = ai->attacking = false;
      ai->StartRoutine(ai->Attack());
      for (const std::string& name : ai->attackAnimation)
        if (anim->IsPlaying(name)) played.insert(name);
    }
    EXPECT_EQ(played, c.expected);
    world().DestroyImmediate(&ai->gameObject());
  }
}

TEST_F(EnemyAiTest, AHitDuringTheWindUpCancelsTheBite) {
  AIsetC* ai = Creature(true);
  Player({1.5f, 0, 0});
  Step();
  Step();
  ASSERT_TRUE(ai->attacking);
  StepSeconds(0.2);
  ai->gameObject().SendMessage("Flinch", Vec3(0, 0, 1));
  EXPECT_TRUE(ai->flinch);
  EXPECT_TRUE(ai->cancelAttack);
  EXPECT_EQ(ai->followState, State::Moving);
  StepSeconds(0.15);  // past the release point, still flinching
  EXPECT_EQ(Bites(), 0);
  EXPECT_FALSE(ai->freeze);
  EXPECT_FALSE(ai->attacking);
  EXPECT_TRUE(ai->flinch);
  StepSeconds(0.1);
  EXPECT_FALSE(ai->flinch);  // 0.2 s of flinch are over; the next bite starts
  EXPECT_TRUE(ai->attacking);
  EXPECT_EQ(ai->followState, State::Pausing);
}

TEST_F(EnemyAiTest, FlinchHoldsTheCreatureInPlace) {
  AIsetC* ai = Creature(true);
  Player({10, 0, 0});
  Step();
  ASSERT_EQ(ai->followState, State::Moving);
  ai->Flinch(Vec3(0));
  const Vec3 at = ai->transform().position();
  StepSeconds(0.15);
  EXPECT_EQ(ai->transform().position(), at);
  StepSeconds(0.2);
  EXPECT_GT(ai->transform().position().x, at.x);
}

TEST_F(EnemyAiTest, StabilityIgnoresHitsCompletely) {
  AIsetC* ai = Creature(true);
  ai->stability = true;
  patrol->Run = true;
  patrol->moveDuration = 3;
  Step();
  ai->gameObject().SendMessage("Flinch", Vec3(1, 0, 0));
  EXPECT_FALSE(ai->flinch);
  EXPECT_FALSE(ai->cancelAttack);
  EXPECT_EQ(ai->followState, State::Idle);
  EXPECT_TRUE(patrol->Run);
  EXPECT_FLOAT_EQ(patrol->moveDuration, 3);
}

TEST_F(EnemyAiTest, PassiveCreatureFleesBelow20AndStopsOnlyBeyond30) {
  AiSwimC* ai = Creature<AiSwimC>(false, "Fish");
  GameObject* player = Player({25, 0, 0});
  Step();
  EXPECT_FALSE(patrol->Run);  // starts between the bounds: nothing changes
  EXPECT_FLOAT_EQ(ai->detectRange, 0);
  struct Move {
    float x;
    bool running;
  };
  const Move moves[] = {{19.5f, true}, {25, true}, {29.9f, true}, {30.5f, false}, {25, false}, {20.5f, false}, {10, true}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.x);
    player->transform().SetPosition(ai->transform().position() + Vec3(m.x, 0, 0));
    Step();
    EXPECT_EQ(patrol->Run, m.running);
    EXPECT_EQ(ai->gos.Get(), player);
  }
  EXPECT_EQ(ai->followState, State::Idle);  // a passive creature never chases
}

TEST_F(EnemyAiTest, KnockBackPausesTheFlightFor1Point7Seconds) {
  AiSwimC* ai = Creature<AiSwimC>(false, "Fish");
  Player({25, 0, 0});  // inside the band, so the flight switch is left to the knock-back
  patrol->Run = true;
  patrol->moveDuration = 3;
  Step();
  ai->gameObject().SendMessage("Flinch", Vec3(1, 0, 0));
  EXPECT_FALSE(patrol->Run);
  EXPECT_FLOAT_EQ(patrol->idleDuration, 2);
  EXPECT_FLOAT_EQ(patrol->moveDuration, 0);
  StepSeconds(1.6);
  EXPECT_FALSE(patrol->Run);
  StepSeconds(0.2);
  EXPECT_TRUE(patrol->Run);
  EXPECT_FLOAT_EQ(patrol->moveDuration, 3);
  EXPECT_FLOAT_EQ(patrol->idleDuration, 0);
}

TEST_F(EnemyAiTest, KnockBackLeavesAChangedMoveDurationAlone) {
  AiSwimC* ai = Creature<AiSwimC>(false, "Fish");
  Player({25, 0, 0});
  patrol->Run = true;
  patrol->moveDuration = 3;
  Step();
  ai->Flinch(Vec3(0));
  StepSeconds(0.5);
  patrol->moveDuration = 5;  // someone set new figures meanwhile
  StepSeconds(1.5);
  EXPECT_FALSE(patrol->Run);
  EXPECT_FLOAT_EQ(patrol->moveDuration, 5);
  EXPECT_FLOAT_EQ(patrol->idleDuration, 2);
}

TEST_F(EnemyAiTest, FreezeAllStopsTheChase) {
  AIsetC* ai = Creature(true);
  Player({10, 0, 0});
  Step();
  ASSERT_EQ(ai->followState, State::Moving);
  GlobalConditionC::Globals(world()).freezeAll = true;
  const Vec3 at = ai->transform().position();
  StepSeconds(0.5);
  EXPECT_EQ(ai->followState, State::Idle);
  EXPECT_EQ(ai->transform().position(), at);
}

TEST_F(EnemyAiTest, LosingTheTargetReturnsToIdle) {
  AIsetC* ai = Creature(true);
  GameObject* player = Player({10, 0, 0});
  Step();
  ASSERT_EQ(ai->followState, State::Moving);
  world().Destroy(player);
  Step(2);
  EXPECT_FALSE(ai->followTarget);
  EXPECT_EQ(ai->followState, State::Idle);
}

TEST_F(EnemyAiTest, StatusFreezeSuspendsTheAi) {
  AIsetC* ai = Creature(true);
  Player({10, 0, 0});
  status->freeze = true;
  Step(10);
  EXPECT_TRUE(ai->followTarget);  // the target search still runs
  EXPECT_EQ(ai->followState, State::Idle);
  EXPECT_EQ(ai->transform().position(), Vec3(0));
}

}  // namespace
}  // namespace tf::game
