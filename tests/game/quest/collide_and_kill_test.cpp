// Kill zones: a character with the zone's tag walking in is knocked toward its middle and dies,
// after the effect's two seconds when there is one; a one-shot zone shuts at the first entry and
// is gone a second later, and in the kill-zone quest it counts a checkpoint instead of killing.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/component_registration.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/status.h"
#include "game/quest/collide_and_kill.h"
#include "game/quest/quest_manager.h"
#include "tests/support/world_fixture.h"

namespace tf::game {

// Hears the character status's death message, so a test sees the death step ran.
class DeathProbe : public Component {
  TF_COMPONENT(DeathProbe, Component)
 public:
  int deaths = 0;
  static void Describe(ClassBuilder<DeathProbe>& b) { b.Message("Died", &DeathProbe::Died); }
  void Died() { ++deaths; }
};
TF_REGISTER_COMPONENT(DeathProbe);

namespace {

class KillZoneTest : public test::WorldFixture {
 protected:
  void Build(int32_t questIndex) {
    quest = Make("Quest")->AddComponent<QuestManager>();
    quest->Quest.resize(20);
    quest->Quest[15].CheckPointsInLevel = 3;  // one zone does not finish the quest
    quest->isFreeModeActive = false;
    quest->currentQuest = questIndex;
    zone = Make("Kill Zone");
    zone->transform().SetPosition({0, 0, 0});
    zone->AddComponent<BoxCollider>()->size = {4, 4, 4};
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    kill = zone->AddComponent<CollideAndKill>();
    kill->TargetTag = "Player";
    effect = Make("Splash");
    effect->SetActive(false);
  }
  /// A character outside the zone; Enter() walks it in.
  GameObject* Character(const std::string& tag, bool controller = true) {
    GameObject* c = Make("Walker");
    c->SetTag(tag);
    c->transform().SetPosition({10, 0, 0});
    if (controller) {
      c->AddComponent<CharacterController>();
    } else {
      c->AddComponent<SphereCollider>();
      c->AddComponent<Rigidbody>()->isKinematic = true;
    }
    auto* status = c->AddComponent<StatusC>();
    status->maxHealth = status->health = 50;
    status->sendMsgWhenDead = "Died";
    probe = c->AddComponent<DeathProbe>();
    Step();
    return c;
  }
  void Enter(GameObject& c) {
    c.transform().SetPosition({1.5f, 0, 0});
    Step(2);
  }

  QuestManager* quest = nullptr;
  GameObject* zone = nullptr;
  GameObject* effect = nullptr;
  CollideAndKill* kill = nullptr;
  DeathProbe* probe = nullptr;
};

TEST_F(KillZoneTest, AOneShotZoneIsACheckpointInTheKillZoneQuestAndKillsElsewhere) {
  struct Case {
    int32_t quest;
    int checkpoints, deaths;
  };
  for (const Case c : {Case{15, 1, 0}, Case{3, 0, 1}, Case{14, 0, 1}}) {
    SCOPED_TRACE("quest " + std::to_string(c.quest));
    ResetWorld();
    Build(c.quest);
    kill->DestroyMe = true;
    kill->HitEffect = effect;
    GameObject* walker = Character("Player");
    ObjectRef zoneRef(zone);
    Enter(*walker);
    EXPECT_EQ(quest->checkPoints, c.checkpoints);
    EXPECT_EQ(probe->deaths, c.deaths);
    EXPECT_EQ(logs.Contains("Knocked"), c.deaths > 0);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_FALSE(zone->GetComponent<BoxCollider>()->enabled());  // used once
    // Walking out and in again counts nothing more.
    walker->transform().SetPosition({10, 0, 0});
    Step(2);
    Enter(*walker);
    EXPECT_EQ(quest->checkPoints, c.checkpoints);
    EXPECT_EQ(probe->deaths, c.deaths);
    StepSeconds(0.8);
    EXPECT_TRUE(zoneRef);
    StepSeconds(0.3);
    EXPECT_FALSE(zoneRef);
  }
}

TEST_F(KillZoneTest, ALastingZoneShowsItsEffectForTwoSecondsAndThenKills) {
  Build(15);  // a lasting zone kills even in the kill-zone quest
  kill->DoKill = true;
  kill->HitEffect = effect;
  GameObject* walker = Character("Player");
  Enter(*walker);
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_EQ(probe->deaths, 0);
  StepSeconds(1.9);
  EXPECT_EQ(probe->deaths, 0);
  StepSeconds(0.2);
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(probe->deaths, 1);
  EXPECT_TRUE(zone->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(quest->checkPoints, 0);
}

TEST_F(KillZoneTest, WhatTheZoneLeavesAlone) {
  struct Case {
    const char* what;
    const char* tag;
    bool controller, doKill;
    bool effectFlashes;
  };
  const Case cases[] = {{"another tag", "Enemy", true, true, false},
                        {"no character controller", "Player", false, true, true},
                        {"a zone that only shows its effect", "Player", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    Build(3);
    kill->DoKill = c.doKill;
    kill->HitEffect = effect;
    GameObject* walker = Character(c.tag, c.controller);
    Enter(*walker);
    EXPECT_EQ(effect->activeSelf(), c.effectFlashes);
    StepSeconds(2.2);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(probe->deaths, 0);
    EXPECT_FALSE(logs.Contains("Knocked"));
  }
}

// A zone without an effect kills at once, and pulls the character toward its middle.
TEST_F(KillZoneTest, TheKnockPullsTowardTheMiddle) {
  Build(3);
  kill->DoKill = true;
  GameObject* walker = Character("Player");
  const float before = 1.5f;
  walker->transform().SetPosition({before, 0, 0});
  Step();  // the entry is seen at this frame's physics step
  EXPECT_EQ(probe->deaths, 1);
  EXPECT_LT(walker->transform().position().x, before);
  EXPECT_NEAR(before - walker->transform().position().x, 12 * kFrameTime, 0.02f);
}

}  // namespace
}  // namespace tf::game
