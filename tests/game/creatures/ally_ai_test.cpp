// The allied companion AI: start-up, the attack series and its timings, hits and status freezes
// during the wind-up, the leash, the height rule, the fallback to the player, eating and the dash.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/creatures/ai_friend.h"
#include "game/creatures/global_condition.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using State = AIfriendC::AIStatef;

class AllyAiTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    claw = scenes().AddTemplateFromString(
        "test_claw", R"({"object": {"name": "Claw", "components": [{"type": "BulletStatusC"}]}})");
  }

  /// The companion with its status, controller and hit template; `clips` attack clips per series.
  AIfriendC* Ally(GameObject* master, int clips = 1) {
    GameObject* o = Make("Pup");
    status = o->AddComponent<StatusC>();
    status->maxHealth = status->health = 100;
    status->atk = 9;
    status->matk = 4;
    o->AddComponent<CharacterController>();
    AIfriendC* ai = o->AddComponent<AIfriendC>();
    ai->attackPrefab = TemplateRef{"test_claw", claw};
    ai->attackAnimation = std::vector<std::string>(static_cast<size_t>(clips));
    if (master) ai->ServeMaster(*master);
    return ai;
  }
  GameObject* Tagged(const std::string& name, const std::string& tag, const Vec3& at) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    return o;
  }
  GameObject* Player(const Vec3& at = {0, 0, 0}) { return Tagged("Player", "Player", at); }
  GameObject* Enemy(const Vec3& at, const std::string& name = "Crab") { return Tagged(name, "Enemy", at); }

  int Claws() {
    int n = 0;
    for (BulletStatusC* c : world().FindObjectsOfType<BulletStatusC>()) n += c->gameObject().name() == "Claw";
    return n;
  }
  /// Steps until the ally's first series begins (freeze goes up); false if it never does.
  bool UntilSeriesStarts(AIfriendC* ai, int maxFrames = 120) {
    for (int i = 0; i < maxFrames && !ai->freeze; ++i) Step();
    return ai->freeze;
  }
  /// Seconds, from now, at which each new hit object appears during `seconds`.
  std::vector<double> ReleaseTimes(double seconds) {
    std::vector<double> at;
    const int frames = static_cast<int>(seconds / kFrameTime + 0.5);
    int seen = Claws();
    for (int i = 1; i <= frames; ++i) {
      Step();
      for (int now = Claws(); seen < now; ++seen) at.push_back(i * kFrameTime);
    }
    return at;
  }

  GameObject* claw = nullptr;
  StatusC* status = nullptr;
};

TEST_F(AllyAiTest, StartUpTakesTheMasterThePlayerAndTheNearestEnemy) {
  GameObject* player = Player({5, 0, 5});
  GameObject* enemy = Enemy({40, 0, 0});
  AIfriendC* ai = Ally(player, 3);
  ai->transform().SetPosition({-20, 0, 0});
  Step();
  EXPECT_EQ(ai->gameObject().tag(), "Ally");
  EXPECT_EQ(ai->Mate.Get(), player);
  EXPECT_EQ(ai->followTarget.Get(), enemy);
  EXPECT_EQ(ai->transform().position(), Vec3(5, 0, 5)) << "it appears at its master";
  EXPECT_EQ(ai->attacksPerSeries(), 3) << "one attack per clip";
  EXPECT_EQ(ai->attackPoint.Get(), &ai->gameObject());
  EXPECT_EQ(status->mainModel.Get(), &ai->gameObject());
  EXPECT_FALSE(logs.Contains("Please Assign"));
  // Start-up leaves it following its master; beside it, it waits.
  EXPECT_EQ(ai->state(), State::Idle);
}

TEST_F(AllyAiTest, WithoutAMasterItOnlySaysSo) {
  Player();
  Enemy({0, 0, 10});
  AIfriendC* ai = Ally(nullptr);
  ai->transform().SetPosition({3, 0, 0});
  StepSeconds(3);
  EXPECT_TRUE(logs.Contains("Please Assign It's Master first"));
  EXPECT_EQ(ai->transform().position(), Vec3(3, 0, 0));
  EXPECT_EQ(ai->state(), State::FollowMaster);
  EXPECT_EQ(Claws(), 0);
}

// In reach, a series of n attacks releases at wind-up steps of 0.5 s with 0.8 s after each release,
// then 1 s of recovery before the next series: one clip gives a hit every 0.5 + 0.8 + 1 s.
TEST_F(AllyAiTest, SeriesRepeatWhileTheEnemyStaysInReach) {
  struct Case {
    int clips;
    std::vector<double> releases;  // seconds after the series starts
  };
  const Case cases[] = {
      {1, {0.5, 2.8, 5.1, 7.4}},
      {3, {0.5, 1.8, 3.1, 5.4, 6.7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clips << " clips");
    ResetWorld();
    SetUp();
    Player();
    GameObject* enemy = Enemy({0, 0, 25});  // within the 30 of approachDistance
    AIfriendC* ai = Ally(world().FindWithTag("Player"), c.clips);
    ASSERT_TRUE(UntilSeriesStarts(ai));
    EXPECT_EQ(ai->state(), State::Pausing);
    const std::vector<double> got = ReleaseTimes(c.releases.back() + 0.3);
    ASSERT_EQ(got.size(), c.releases.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.releases[i], 2.5 * kFrameTime) << "release " << i;
    EXPECT_EQ(ai->state(), State::Pausing);

    const BulletStatusC* carrier = world().FindObjectOfType<BulletStatusC>();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->shooterTag, "Player") << "its hits strike enemies only";
    EXPECT_EQ(carrier->shooter.Get(), &ai->gameObject());
    EXPECT_EQ(carrier->playerAttack, 9);
    EXPECT_EQ(enemy->tag(), "Enemy");
  }
  EXPECT_TRUE(logs.Contains("attacking"));
}

// A hit in the wind-up drops that release and ends the series; the ally decides again only after
// the recovery. With stability the hit changes nothing.
TEST_F(AllyAiTest, AHitDuringTheWindUp) {
  struct Case {
    bool stability;
    double nextRelease;  // seconds after the series starts
  };
  const Case cases[] = {{false, 0.5 + 1 + 0.5}, {true, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stability ? "stable" : "not stable");
    ResetWorld();
    SetUp();
    GameObject* player = Player();
    Enemy({0, 0, 20});
    AIfriendC* ai = Ally(player);
    ai->stability = c.stability;
    ASSERT_TRUE(UntilSeriesStarts(ai));
    StepSeconds(0.2);
    ai->gameObject().SendMessage("Flinch", Vec3(0, 0, -1));
    EXPECT_EQ(ai->flinching(), !c.stability);
    EXPECT_EQ(ai->state(), c.stability ? State::Pausing : State::Moving);

    const std::vector<double> got = ReleaseTimes(c.nextRelease - 0.2 + 0.3);
    ASSERT_EQ(got.size(), 1u) << "exactly the next release";
    EXPECT_NEAR(got[0] + 0.2, c.nextRelease, 2.5 * kFrameTime);
    EXPECT_EQ(ai->state(), State::Pausing);
  }
}

// A status freeze (a stun) in the wind-up, without a hit, lets that hit out one frame after the
// wind-up and ends the series there; the rest of the series is lost.
TEST_F(AllyAiTest, AStatusFreezeDuringTheWindUpReleasesOnceAndEndsTheSeries) {
  GameObject* player = Player();
  Enemy({0, 0, 20});
  AIfriendC* ai = Ally(player, 3);
  ASSERT_TRUE(UntilSeriesStarts(ai));
  StepSeconds(0.2);
  status->freeze = true;
  std::vector<double> got = ReleaseTimes(1.5);
  ASSERT_EQ(got.size(), 1u) << "the second and third attack of the series never come";
  EXPECT_NEAR(got[0] + 0.2, 0.5 + kFrameTime, 1.5 * kFrameTime);
  EXPECT_FALSE(ai->freeze);
  status->freeze = false;
  // 0.8 after the release and 1 of recovery, then a new full series.
  got = ReleaseTimes(3);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0] + 1.7, 0.5 + 0.8 + 1 + 0.5, 2.5 * kFrameTime);
  EXPECT_NEAR(got[1] - got[0], 1.3, 2.5 * kFrameTime);
}

// A master more than 12 units away pulls the ally straight at it every frame, past walls, and the
// state logic runs on in the same frame.
TEST_F(AllyAiTest, TheLeashPullsStraightThroughWalls) {
  struct Case {
    float masterAt;
    float firstFrameMove;  // in units of speed × frame time
    State after;
  };
  const Case cases[] = {
      {12.5f, 1, State::FollowMaster},  // the leash, then the idle ally decides to follow
      {11.5f, 0, State::Idle},          // within 12 an idle ally stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masterAt);
    ResetWorld();
    SetUp();
    Player({0, 0, -150});  // beyond detectRange: no chase
    GameObject* master = Make("Summoner");
    AIfriendC* ai = Ally(master);
    Step();
    ASSERT_EQ(ai->state(), State::Idle);
    GameObject* wall = Make("Wall");
    wall->transform().SetPosition({0, 0, 1.5f});
    wall->AddComponent<BoxCollider>()->size = Vec3(6, 6, 1);
    master->transform().SetPosition({0, 0, c.masterAt});
    Step();
    EXPECT_NEAR(ai->transform().position().z, c.firstFrameMove * ai->speed * kFrameTime, 1e-4f);
    EXPECT_EQ(ai->state(), c.after);
  }
  // A master walking away keeps the leash on: the ally goes through the wall behind it.
  Step();
  GameObject* master = world().Find("Summoner");
  AIfriendC* ai = world().FindObjectOfType<AIfriendC>();
  master->transform().SetPosition({0, 0, 12.5f});
  for (int i = 0; i < 180; ++i) {
    master->transform().Translate({0, 0, 2 * kFrameTime}, true);
    Step();
  }
  EXPECT_GT(ai->transform().position().z, 3.f) << "beyond the wall at 1 to 2";
  EXPECT_LT(ai->transform().position().z, master->transform().position().z);
}

// The ways out of a chase, one frame after the change.
TEST_F(AllyAiTest, AChaseEndsByDistanceOrAHit) {
  struct Case {
    const char* what;
    Vec3 enemyTo, masterTo;
    bool hit;
    State after;
  };
  const Case cases[] = {
      {"the target at lostSight", {0, 0, 250}, {0, 0, 0}, false, State::Idle},
      {"the master beyond detectRange + 2", {0, 0, 50}, {0, 0, -150}, false, State::FollowMaster},
      {"a hit", {0, 0, 50}, {0, 0, 0}, true, State::Moving},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    SetUp();
    GameObject* player = Player();
    GameObject* enemy = Enemy({0, 0, 50});  // beyond approachDistance: a chase
    AIfriendC* ai = Ally(player);
    Step(3);
    ASSERT_EQ(ai->state(), State::Moving);
    enemy->transform().SetPosition(c.enemyTo);
    player->transform().SetPosition(c.masterTo);
    if (c.hit) ai->gameObject().SendMessage("Flinch", Vec3(0, 0, -1));
    Step();
    EXPECT_EQ(ai->state(), c.after);
    EXPECT_EQ(ai->flinching(), c.hit);
  }
}

// After a series the ally goes back to a master farther than detectRange + 15, else attacks again.
TEST_F(AllyAiTest, TheEndOfASeriesWeighsTheMastersDistance) {
  struct Case {
    float masterAt;
    size_t releases;  // within 3 s of the series' start
    State after;
  };
  const Case cases[] = {{130, 1, State::FollowMaster}, {110, 2, State::Pausing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masterAt);
    ResetWorld();
    SetUp();
    GameObject* player = Player();
    Enemy({0, 0, 20});
    AIfriendC* ai = Ally(player);
    ASSERT_TRUE(UntilSeriesStarts(ai));
    player->transform().SetPosition({0, 0, -c.masterAt});  // while the series holds the ally still
    EXPECT_EQ(ReleaseTimes(2.9).size(), c.releases);
    EXPECT_EQ(ai->state(), c.after);
  }
}

// An idle ally does not notice a target more than 4 higher or lower, however near.
TEST_F(AllyAiTest, AnIdleAllyChasesOnlyTargetsAtItsHeight) {
  struct Case {
    float dy;
    bool chases;
  };
  const Case cases[] = {{0, true}, {4, true}, {-4, true}, {4.5f, false}, {-6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    ResetWorld();
    SetUp();
    GameObject* player = Player();
    Enemy({0, c.dy, 10});
    AIfriendC* ai = Ally(player);
    StepSeconds(1.5);
    EXPECT_EQ(ai->state() != State::Idle, c.chases);
    EXPECT_EQ(Claws() > 0, c.chases);
  }
}

// With no enemy the player is the target: approached, never attacked. An enemy arriving is.
TEST_F(AllyAiTest, WithoutAnEnemyThePlayerIsApproachedNotAttacked) {
  GameObject* player = Player();
  AIfriendC* ai = Ally(player);
  StepSeconds(1);
  player->transform().SetPosition({0, 0, 40});  // out of approachDistance and off the leash
  StepSeconds(12);
  EXPECT_EQ(ai->followTarget.Get(), player);
  EXPECT_EQ(Claws(), 0);
  EXPECT_LE(math::Distance(ai->transform().position(), player->transform().position()), 12.f);
  EXPECT_TRUE(logs.Contains("pausing"));
  EXPECT_FALSE(logs.Contains("attacking"));

  // Out of reach of the resting ally, so it chases the nearer one and attacks it.
  GameObject* first = Enemy({0, 0, 90}, "Far");
  GameObject* second = Enemy({0, 0, 80}, "Near");
  StepSeconds(6);
  EXPECT_EQ(ai->followTarget.Get(), second) << "the nearest enemy, at any range";
  EXPECT_NE(ai->followTarget.Get(), first);
  EXPECT_GT(Claws(), 0);
  EXPECT_TRUE(logs.Contains("attacking"));
}

TEST_F(AllyAiTest, EatingOnETurnsToThePlayer) {
  GameObject* player = Player();
  Enemy({0, 0, -150});  // the target, too far to chase: the ally idles facing where it was made
  AIfriendC* ai = Ally(player);
  auto* anim = ai->gameObject().AddComponent<Animation>();
  AnimationClip eat;
  eat.name = "eat";
  eat.length = 2;
  anim->AddClip(eat);
  Step();
  player->transform().SetPosition({6, 0, 0});  // beside, off to the right
  Step(3);
  ASSERT_EQ(ai->state(), State::Idle);
  ASSERT_LT(ai->transform().forward().x, 0.5f);

  InputSystem& input = InputSystem::Of(world());
  input.PressKey(Key::E);
  Step();
  EXPECT_FALSE(anim->IsPlaying("eat")) << "nothing without an eat clip";
  input.ReleaseKey(Key::E);
  Step();

  ai->eatAnimation = "eat";
  input.PressKey(Key::E);
  Step();
  EXPECT_TRUE(anim->IsPlaying("eat"));
  EXPECT_GT(ai->transform().forward().x, 0.99f) << "facing the player";
}

// A dashing attack moves the ally forward at 5 units per second for 0.2 s at the start of each
// attack; a standing one stays put.
TEST_F(AllyAiTest, TheDashMovesOnlyADashingAttacker) {
  struct Case {
    AIfriendC::AIatkType type;
    float forward;
  };
  const Case cases[] = {{AIfriendC::AIatkType::Immobile, 0}, {AIfriendC::AIatkType::MeleeDash, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ResetWorld();
    SetUp();
    GameObject* player = Player();
    Enemy({0, 0, 20});
    AIfriendC* ai = Ally(player);
    ai->attackType = c.type;
    ASSERT_TRUE(UntilSeriesStarts(ai));
    EXPECT_EQ(ai->dashing(), c.forward > 0);
    const float z = ai->transform().position().z;
    StepSeconds(0.4);
    EXPECT_FALSE(ai->dashing());
    EXPECT_NEAR(ai->transform().position().z - z, c.forward, 2 * 5 * kFrameTime);
  }
}

// The state-machine path: "run" follows the poses, "hurt" the 0.2 s after a hit.
TEST_F(AllyAiTest, StateMachineParametersFollowPosesAndHits) {
  GameObject* player = Player();
  AIfriendC* ai = Ally(player);
  GameObject* model = Make("Model", &ai->gameObject());
  model->SetActive(false);  // the machine is built from its fields when it wakes
  Animator* machine = model->AddComponent<Animator>();
  machine->parameters = {{"run", AnimatorParameterType::Bool, 0}, {"hurt", AnimatorParameterType::Bool, 0}};
  model->SetActive(true);
  ai->useMecanim = true;
  ai->mainModel = model;
  Step();
  EXPECT_EQ(ai->animator.Get(), machine) << "the model's machine when the ally has none";
  EXPECT_TRUE(status->useMecanim);
  EXPECT_EQ(status->mainModel.Get(), model);
  StepSeconds(0.5);
  ASSERT_EQ(ai->state(), State::Pausing) << "resting by the player, its only target";
  EXPECT_FALSE(machine->GetBool("run"));

  ai->gameObject().SendMessage("Flinch", Vec3(0, 0, -1));
  Step();
  EXPECT_TRUE(machine->GetBool("hurt"));
  EXPECT_TRUE(machine->GetBool("run"));
  StepSeconds(0.3);
  EXPECT_FALSE(machine->GetBool("hurt"));
}

TEST_F(AllyAiTest, TheFreezeAllFlagHoldsEveryAlly) {
  GameObject* player = Player();
  Enemy({0, 0, 20});
  AIfriendC* ai = Ally(player);
  GlobalConditionC::Globals(world()).freezeAll = true;
  StepSeconds(2);
  EXPECT_EQ(ai->state(), State::FollowMaster);
  EXPECT_EQ(Claws(), 0);
  GlobalConditionC::Globals(world()).freezeAll = false;
  StepSeconds(1);
  EXPECT_EQ(Claws(), 1);
}

}  // namespace
}  // namespace tf::game
