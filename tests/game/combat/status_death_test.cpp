// The death step: kill accounting for the running quest, score and experience, switching the
// creature off, removing or replacing the body, and the player's failure.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/component_registration.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/status.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/patrolling_ai.h"
#include "game/util/roles.h"
#include "game/quest/quest_manager.h"
#include "packages/actionkit/character_motor.h"
#include "packages/touchcontrols/touch_input.h"
#include "tests/support/world_fixture.h"

namespace tf::game {

// Receives the message a character dispatches at death.
class DeathListener : public Component {
  TF_COMPONENT(DeathListener, Component)
 public:
  // A counter rather than a flag, so a message sent twice would show.
  int heard = 0;
  void Sink() { ++heard; }
  // Binds the text "Sink" to the method; a character reaches it by holding the same text in
  // sendMsgWhenDead.
  static void Describe(ClassBuilder<DeathListener>& b) { b.Message("Sink", &DeathListener::Sink); }
};
TF_REGISTER_COMPONENT(DeathListener);

namespace {

// The cases go up to quest index 22, so the table needs 23 entries.
constexpr int kQuestCount = 23;

// Neither helper steps the world. A test can therefore add further components and set fields
// first, and its own Step then runs start-up for all of them together.
class StatusDeathTest : public test::WorldFixture {
 protected:
  // A quest controller on quest `index` whose table never completes unless a test says so.
  QuestManager* MakeQuestController(int index) {
    QuestManager* q = Make("QuestManager")->AddComponent<QuestManager>();
    q->Quest.resize(kQuestCount);
    for (Quests& quest : q->Quest) quest.KillsInLevel = 1000;
    q->currentQuest = index;
    return q;
  }
  // The tag selects the enemy side of the death step, and 10 health means that each hit used on
  // these enemies kills at once.
  StatusC* MakeEnemy(const std::string& name) {
    GameObject* o = Make(name);
    o->SetTag("Enemy");
    StatusC* s = o->AddComponent<StatusC>();
    s->maxHealth = s->health = 10;
    return s;
  }
};

// Whether a kill counts depends on both the quest and the object's name: "Queen" counts in quest
// 22 but not in 21, and in quest 8 "Tiger Shark" counts while "Orca" does not. The score is paid
// in either case.
TEST_F(StatusDeathTest, EnemyKillCountsByQuestAndPaysScore) {
  struct Case {
    int quest;
    const char* name;
    int counted;
  };
  const Case cases[] = {
      {8, "Tiger Shark", 1}, {8, "Orca", 0}, {18, "Orca 2", 1}, {21, "Wizard", 1},
      {21, "Queen", 0},      {22, "Queen", 1}, {7, "Spider", 1}, {0, "Anything", 1},
  };
  QuestManager* q = MakeQuestController(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in quest " + std::to_string(c.quest));
    q->currentQuest = c.quest;
    // One controller serves all rows, so the count starts again here; the score keeps running and
    // is compared with its value before the hit.
    q->enemyDead = 0;
    StatusC* s = MakeEnemy(c.name);
    AIsetC* ai = s->gameObject().AddComponent<AIsetC>();
    Step();
    const int scoreBefore = q->currentScore;

    constexpr uint64_t kDrawSeed = 99;
    // Seeded right before the hit. Without auto-guard the hit itself draws nothing, which makes
    // the score the first draw.
    world().random().Seed(kDrawSeed);
    Random same(kDrawSeed);
    const int score = same.Range(75, 150);

    EXPECT_EQ(s->OnDamage(50, Elementala::Normal), "50");
    EXPECT_EQ(q->enemyDead, c.counted);
    EXPECT_EQ(q->currentScore, scoreBefore + score) << "score is paid whether or not the kill counts";
    EXPECT_FALSE(s->enabled());
    EXPECT_FALSE(ai->enabled());
    // A few more frames, so that a delayed removal would have a chance to show.
    Step(5);
    EXPECT_FALSE(s->gameObject().IsDestroyRequested()) << "a legacy enemy without a death body stays";
  }
}

TEST_F(StatusDeathTest, KillThatMeetsTheTargetStartsTheCompletion) {
  QuestManager* q = MakeQuestController(3);
  // The first kill brings the count to 1 and the second to 2. If the progress check ran before the
  // count, it would still see 1 after the second kill and temp would stay false.
  q->Quest[3].KillsInLevel = 2;
  StatusC* first = MakeEnemy("Shark A");
  StatusC* second = MakeEnemy("Shark B");
  Step();
  first->Death();
  EXPECT_FALSE(q->temp);
  second->Death();
  EXPECT_EQ(q->enemyDead, 2);
  EXPECT_TRUE(q->temp) << "the progress check follows the count";
}

TEST_F(StatusDeathTest, FreeModeKillAwardsExperienceToThePlayer) {
  QuestManager* q = MakeQuestController(0);
  q->isFreeModeActive = true;
  GameObject* hero = Make("Hero");
  StatusC* player = hero->AddComponent<StatusC>();
  // Far above the largest gain, because a level-up would take the bar's worth off exp and spoil
  // the comparison.
  player->maxExp = 100000;
  // The experience reaches the player through this reference on the controller.
  q->status = player;
  StatusC* enemy = MakeEnemy("Barracuda");
  Step();

  world().random().Seed(5);
  Random same(5);
  // The order of the draws matters: score first, then experience. Swapping them would give other
  // numbers from the same seed.
  const int score = same.Range(75, 150);
  const int gain = same.Range(40, 120);
  enemy->Death();
  EXPECT_EQ(q->currentScore, score);
  EXPECT_EQ(player->exp, gain);
}

// Only the quest accounting needs the controller; the status, the AI and the collider must still
// be switched off without it.
TEST_F(StatusDeathTest, EnemyDeathWithoutQuestControllerIsLoggedAndSafe) {
  StatusC* s = MakeEnemy("Shark");
  AIsetC* ai = s->gameObject().AddComponent<AIsetC>();
  BoxCollider* box = s->gameObject().AddComponent<BoxCollider>();
  Step();
  EXPECT_EQ(s->OnDamage(30, Elementala::Normal), "30");
  EXPECT_TRUE(s->dead);
  EXPECT_FALSE(s->enabled());
  EXPECT_FALSE(ai->enabled());
  EXPECT_FALSE(box->enabled()) << "the body no longer blocks";
  EXPECT_TRUE(logs.Contains("without a quest controller", LogLevel::Warning));
  Step(3);
}

TEST_F(StatusDeathTest, AnEnemysDeathHidesItsMinimapMarkerAndStopsItsPatrol) {
  StatusC* s = MakeEnemy("Shark");
  GameObject* mark = Make("Mark", &s->gameObject());
  mark->AddComponent<MapMarker>();
  PatrollingAiC* patrol = s->gameObject().AddComponent<PatrollingAiC>();
  Step();
  // Makes sure the marker starts visible, or the check after the hit would prove nothing.
  ASSERT_TRUE(mark->activeSelf());
  s->OnDamage(30, Elementala::Normal);
  EXPECT_TRUE(s->dead);
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_FALSE(patrol->enabled());
}

TEST_F(StatusDeathTest, DeathBodyReplacesTheCharacter) {
  // The body has to be known as a template before the scene is loaded, since the JSON refers to it
  // by name.
  scenes().AddTemplateFromString("shark_body", R"({"object": {"name": "Shark Body"}})");
  auto roots = LoadJson(R"({"objects": [{"name": "Shark", "tag": "Enemy", "position": [1, 2, 3],
      "rotation": [0, 90, 0], "components": [{"type": "StatusC", "maxHealth": 5, "health": 5,
      "deathBody": "shark_body"}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  StatusC* s = roots[0]->GetComponent<StatusC>();
  ASSERT_NE(s, nullptr);
  // Confirms that the name was resolved, so a failure further down points at the replacement
  // itself.
  ASSERT_TRUE(s->deathBody);
  Step();
  s->OnDamage(10, Elementala::Normal);
  // The old object is looked up only after a frame, which lets its removal take effect.
  Step();
  EXPECT_EQ(world().Find("Shark"), nullptr);
  GameObject* body = world().Find("Shark Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->transform().position().x, 1, 1e-5);
  EXPECT_NEAR(body->transform().position().z, 3, 1e-5);
  // The body takes over the heading as well as the place.
  EXPECT_NEAR(body->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(StatusDeathTest, AnimatedCharacterGoesTwoSecondsLater) {
  StatusC* s = MakeEnemy("Orca");
  // Selects the path on which the object stays for two seconds before it goes.
  s->useMecanim = true;
  Step();
  // The reference turns false once the object is gone, where a plain pointer would be left
  // dangling.
  ObjectRef body = &s->gameObject();
  s->Death();
  // 1.9 s and then 0.2 s more bracket the two-second delay from both sides.
  StepSeconds(1.9);
  EXPECT_TRUE(body);
  StepSeconds(0.2);
  EXPECT_FALSE(body);
}

TEST_F(StatusDeathTest, DeathDispatchesTheConfiguredMessage) {
  StatusC* s = MakeEnemy("Jellyfish");
  DeathListener* listener = s->gameObject().AddComponent<DeathListener>();
  s->sendMsgWhenDead = "Sink";
  StatusC* quiet = MakeEnemy("Crab");
  // No component answers to this name; the death must still go through.
  quiet->sendMsgWhenDead = "NobodyListens";
  Step();
  s->Death();
  quiet->Death();
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << "a message without receiver is no error";
}

TEST_F(StatusDeathTest, PlayerDeathFailsTheQuestUnlessCompleted) {
  QuestManager* q = MakeQuestController(2);
  GameObject* revive = Make("RevivePanel");
  q->RevivePanel = revive;
  // Both animation paths: a player on the clip player must fail the quest too.
  for (bool mecanim : {true, false})
  for (bool completed : {false, true}) {
    SCOPED_TRACE(std::string(completed ? "completed" : "running") + (mecanim ? ", state machine" : ", clip player"));
    // The round before may have opened the panel, so without this reset a completed quest would
    // seem to offer a revive.
    revive->SetActive(false);
    q->isCompleted = completed;
    GameObject* hero = Make("Hero");
    hero->SetTag("Player");
    StatusC* s = hero->AddComponent<StatusC>();
    s->useMecanim = mecanim;
    s->maxHealth = s->health = 10;
    Step();
    // Locked first, so finding it unlocked after the hit shows that the death released it.
    touch::TouchInput::SetCursorLock(world(), true);

    s->OnDamage(20, Elementala::Normal);
    EXPECT_TRUE(s->dead);
    EXPECT_FALSE(touch::TouchInput::IsCursorLocked(world()));
    EXPECT_EQ(revive->activeSelf(), !completed) << "the first failure offers a revive";
    Step(200);
    EXPECT_FALSE(hero->IsDestroyRequested()) << "the player's body is never removed";
    // The player's own death must not count as a kill.
    EXPECT_EQ(q->enemyDead, 0);
  }
}

TEST_F(StatusDeathTest, PlayerDeathWithoutQuestControllerIsLogged) {
  GameObject* hero = Make("Hero");
  hero->SetTag("Player");
  StatusC* s = hero->AddComponent<StatusC>();
  s->useMecanim = true;
  Step();
  s->Death();
  EXPECT_TRUE(logs.Contains("without a quest controller", LogLevel::Warning));
  // Runs on for a few frames to show that later updates cope without a controller too.
  Step(3);
}

}  // namespace
}  // namespace tf::game

namespace tf::game {
namespace {

class StatusDeathBodyTest : public test::WorldFixture {};

TEST_F(StatusDeathBodyTest, AnEnemyBodySinksAndAStateMachineHearsIsDead) {
  GameObject* o = Make("Shark");
  o->SetActive(false);  // fields are set before the components wake, as a scene file does
  o->SetTag("Enemy");
  auto* motor = o->AddComponent<actionkit::CharacterMotor>();
  Animator* animator = o->AddComponent<Animator>();
  // The trigger has to exist in the animator's parameter list before the death step can set it.
  animator->parameters.push_back({"isDead", AnimatorParameterType::Trigger, 0});
  animator->RefreshTransitions();
  StatusC* s = o->AddComponent<StatusC>();
  s->maxHealth = s->health = 10;
  s->useMecanim = true;
  o->SetActive(true);
  Step(1);
  s->OnDamage(100, Elementala::Normal);
  // The motor is read straight after the hit, before any frame has run.
  EXPECT_FLOAT_EQ(motor->gravity, 10);
  EXPECT_FLOAT_EQ(motor->maxFallSpeed, 25);
  // Also read before the next step, since a state machine uses up a trigger when a transition
  // takes it.
  EXPECT_TRUE(animator->IsTriggerSet("isDead"));
  EXPECT_TRUE(o->IsDestroyRequested() == false) << "the body goes two seconds later";
  StepSeconds(2.1);
  EXPECT_EQ(world().Find("Shark"), nullptr);
}

}  // namespace
}  // namespace tf::game
