// The companion follower: when it sets off and stops (straight-line distances), the first step
// along its old facing and the later ones at the master, freezing, a missing or lost master,
// start-up on the first enable, movement through the character controller, and both animation
// paths.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/global_condition.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using State = FollowPlayer::AIStatef;

constexpr const char* kNoMasterLine = "Please Assign It's Master first";
constexpr float kStep = 3 * test::WorldFixture::kFrameTime;  // default speed x frame time

int LinesEqualTo(const log::Capture& logs, const std::string& text) {
  int n = 0;
  for (const LogLine& l : logs.Lines()) n += l.text == text;
  return n;
}

class FollowPlayerTest : public test::WorldFixture {
 protected:
  // A follower at the origin facing +z with its character controller; its master at `masterAt`.
  FollowPlayer* Follower(const Vec3& masterAt, const std::string& name = "Turtle") {
    master = Make("Player");
    master->transform().SetPosition(masterAt);
    GameObject* o = Make(name);
    o->AddComponent<CharacterController>();
    FollowPlayer* f = o->AddComponent<FollowPlayer>();
    f->master = master;
    return f;
  }
  // A clip player with looping idle, swim and hurt clips on `model`.
  static Animation* Clips(GameObject& model) {
    auto* anim = model.AddComponent<Animation>();
    for (const char* name : {"idle", "swim", "hurt"}) anim->AddClip(AnimationClip::Make(name, 1, WrapMode::Loop));
    return anim;
  }
  static void UseClips(FollowPlayer& f) {
    f.idleAnimation = "idle";
    f.movingAnimation = "swim";
    f.hurtAnimation = "hurt";
  }
  // Steps until the follower stops following (at most `maxFrames`); returns the frames taken.
  int FollowUntilIdle(const FollowPlayer& f, int maxFrames) {
    int frames = 0;
    while (f.followState == State::FollowMaster && frames < maxFrames) {
      Step();
      ++frames;
    }
    return frames;
  }

  GameObject* master = nullptr;
};

// One frame of the state rule with the default distances (set off at 2, stop at 1), measured in
// three dimensions.
TEST_F(FollowPlayerTest, StateRuleUsesStraightLineDistances) {
  struct Case {
    const char* what;
    State from;
    Vec3 masterAt;
    State to;
    bool moves;
  };
  const Case cases[] = {
      {"idle, 1.5 away", State::Idle, {1.5f, 0, 0}, State::Idle, false},
      {"idle, just under 2", State::Idle, {0, 0, 1.99f}, State::Idle, false},
      {"idle, 2 away", State::Idle, {2, 0, 0}, State::FollowMaster, false},  // the move starts next frame
      {"idle, 3 straight above", State::Idle, {0, 3, 0}, State::FollowMaster, false},
      {"idle, 0.5 across and 1.9 up", State::Idle, {0.5f, 1.9f, 0}, State::Idle, false},
      {"following, 1.5 away", State::FollowMaster, {1.5f, 0, 0}, State::FollowMaster, true},
      {"following, just over 1", State::FollowMaster, {0, 0, 1.01f}, State::FollowMaster, true},
      {"following, 0.5 across and 1 up", State::FollowMaster, {0.5f, 1, 0}, State::FollowMaster, true},
      {"following, 1 away", State::FollowMaster, {1, 0, 0}, State::Idle, false},
      {"following, 0.5 away", State::FollowMaster, {0, 0, 0.5f}, State::Idle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FollowPlayer* f = Follower({0, 0, 0.5f});  // close: start-up runs and the follower waits
    Step();
    ASSERT_EQ(f->followState, State::Idle);
    f->followState = c.from;
    master->transform().SetPosition(c.masterAt);
    Step();
    EXPECT_EQ(f->followState, c.to);
    const float moved = glm::length(f->transform().position());
    if (c.moves) {
      EXPECT_NEAR(moved, kStep, 1e-4f);
    } else {
      EXPECT_EQ(moved, 0.0f);
    }
    world().DestroyImmediate(&f->gameObject());
    world().DestroyImmediate(master);
  }
}

TEST_F(FollowPlayerTest, FirstStepKeepsTheOldFacingThenItHeadsAtTheMaster) {
  FollowPlayer* f = Follower({0, 0, 5});
  f->transform().SetEulerAngles({0, 90, 0});  // faces +x, the master is along +z
  Step();
  ASSERT_EQ(f->followState, State::FollowMaster);
  EXPECT_EQ(f->transform().position(), Vec3(0));

  Step();
  const Vec3 first = f->transform().position();
  EXPECT_NEAR(first.x, kStep, 1e-4f);
  EXPECT_NEAR(first.z, 0, 1e-5f);
  const Vec3 towards = glm::normalize(master->transform().position() - first);
  EXPECT_NEAR(glm::dot(f->transform().forward(), towards), 1, 1e-4f);

  Step();
  const Vec3 second = f->transform().position() - first;
  EXPECT_NEAR(glm::length(second), kStep, 1e-4f);
  EXPECT_NEAR(glm::dot(glm::normalize(second), towards), 1, 1e-4f);

  // It keeps going until within 1 unit, and stops on the frame after it got there.
  const int frames = FollowUntilIdle(*f, 200);
  EXPECT_EQ(f->followState, State::Idle);
  EXPECT_LT(frames, 200);
  const float d = math::Distance(f->transform().position(), master->transform().position());
  EXPECT_LE(d, 1.0f);
  EXPECT_GT(d, 1.0f - kStep - 1e-3f);
}

// The turn includes the pitch, so the follower climbs to a master above it and dives to one below.
TEST_F(FollowPlayerTest, FollowingClimbsAndDivesTowardsTheMaster) {
  for (const float height : {4.0f, -4.0f}) {
    SCOPED_TRACE(height);
    FollowPlayer* f = Follower({0, height, 3});
    Step(2);  // sets off, then one level step along +z
    const Vec3 first = f->transform().position();
    EXPECT_NEAR(first.y, 0, 1e-5f);
    EXPECT_NEAR(first.z, kStep, 1e-4f);
    Step();
    const Vec3 step = f->transform().position() - first;
    const Vec3 towards = glm::normalize(master->transform().position() - first);
    EXPECT_NEAR(glm::dot(glm::normalize(step), towards), 1, 1e-4f);
    EXPECT_GT(step.y * height, 0);  // upwards for a master above, downwards for one below

    FollowUntilIdle(*f, 200);
    ASSERT_EQ(f->followState, State::Idle);
    EXPECT_LE(math::Distance(f->transform().position(), master->transform().position()), 1.0f);
    EXPECT_GT(f->transform().position().y * height, 0.7f * height * height);  // most of the height made up
    world().DestroyImmediate(&f->gameObject());
    world().DestroyImmediate(master);
  }
}

// Its own freeze and the world's freeze-all flag both keep the state and the clip and hold the
// follower in place; it carries on once they are cleared.
TEST_F(FollowPlayerTest, FreezeKeepsStateAndClipAndHoldsStill) {
  for (const bool global : {false, true}) {
    SCOPED_TRACE(global ? "freeze-all flag" : "own freeze");
    FollowPlayer* f = Follower({5, 0, 0});
    Animation* anim = Clips(f->gameObject());
    UseClips(*f);
    bool& flag = global ? GlobalConditionC::Globals(world()).freezeAll : f->freeze;

    flag = true;
    Step(10);  // start-up still runs; the far master does not make it set off
    EXPECT_EQ(f->gameObject().tag(), "Friend");
    EXPECT_EQ(f->followState, State::Idle);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_EQ(f->transform().position(), Vec3(0));

    flag = false;
    Step(2);
    ASSERT_EQ(f->followState, State::FollowMaster);
    const Vec3 at = f->transform().position();
    ASSERT_GT(glm::length(at), 0.0f);

    flag = true;
    StepSeconds(0.5);
    EXPECT_EQ(f->transform().position(), at);
    master->transform().SetPosition(at + Vec3(0.5f, 0, 0));  // close enough to stop, but frozen
    Step(5);
    EXPECT_EQ(f->followState, State::FollowMaster);
    EXPECT_TRUE(anim->IsPlaying("swim"));
    EXPECT_FALSE(anim->IsPlaying("idle"));
    EXPECT_EQ(f->transform().position(), at);

    flag = false;
    Step();
    EXPECT_EQ(f->followState, State::Idle);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    world().DestroyImmediate(&f->gameObject());
    world().DestroyImmediate(master);
  }
}

TEST_F(FollowPlayerTest, MissingMasterLogsOnceAndStaysStill) {
  GameObject* o = Make("Turtle");
  o->AddComponent<CharacterController>();
  o->transform().SetEulerAngles({0, 45, 0});
  FollowPlayer* f = o->AddComponent<FollowPlayer>();
  const Quat facing = o->transform().rotation();
  Step(30);
  EXPECT_EQ(LinesEqualTo(logs, kNoMasterLine), 1);
  EXPECT_EQ(o->tag(), "Friend");  // the rest of the start-up went on
  EXPECT_EQ(f->followState, State::Idle);
  EXPECT_EQ(o->transform().position(), Vec3(0));
  EXPECT_EQ(o->transform().rotation(), facing);
}

TEST_F(FollowPlayerTest, LosingTheMasterMidwayLeavesItWhereItIs) {
  FollowPlayer* f = Follower({0, 0, 6});
  Step(5);
  ASSERT_EQ(f->followState, State::FollowMaster);
  world().DestroyImmediate(master);
  const Vec3 at = f->transform().position();
  Step(20);
  EXPECT_EQ(f->transform().position(), at);
  EXPECT_EQ(f->followState, State::FollowMaster);
  EXPECT_EQ(LinesEqualTo(logs, kNoMasterLine), 0);  // only the start-up checks for a master
}

// A captive carries the follower disabled; its start-up waits for the first enable and does not
// run again when it is enabled a second time.
TEST_F(FollowPlayerTest, StartUpRunsOnTheFirstEnableOnly) {
  GameObject* o = Make("Captive");
  o->AddComponent<CharacterController>();
  Animation* anim = Clips(*o);
  FollowPlayer* f = o->AddComponent<FollowPlayer>();
  f->SetEnabled(false);
  UseClips(*f);
  Step(30);
  EXPECT_EQ(o->tag(), "Untagged");
  EXPECT_FALSE(f->mainModel);
  EXPECT_FALSE(anim->IsPlaying("idle"));
  EXPECT_EQ(LinesEqualTo(logs, kNoMasterLine), 0);

  master = Make("Player");
  master->transform().SetPosition({0, 0, 8});
  f->master = master;
  f->SetEnabled(true);
  Step();
  EXPECT_EQ(o->tag(), "Friend");
  EXPECT_EQ(f->mainModel.Get(), o);
  EXPECT_EQ(LinesEqualTo(logs, kNoMasterLine), 0);
  EXPECT_EQ(f->followState, State::FollowMaster);  // the start-up's Idle, then the far master
  Step(3);
  EXPECT_GT(o->transform().position().z, 0.0f);

  f->SetEnabled(false);
  Step(3);
  f->SetEnabled(true);
  Step();
  EXPECT_EQ(f->followState, State::FollowMaster);  // not reset to Idle ...
  EXPECT_TRUE(anim->IsPlaying("swim"));           // ... nor back to the idle clip
}

// The way scenes carry a captive: the follower is loaded disabled with its fields, and the
// freeing code switches it on later.
TEST_F(FollowPlayerTest, CaptiveLoadedDisabledFromASceneFollowsOnceEnabled) {
  auto roots = LoadJson(R"({"objects": [
      {"name": "Player", "position": [0, 2, 6]},
      {"name": "Captive", "components": [{"type": "CharacterController"},
        {"type": "FollowPlayer", "enabled": false, "master": "Player", "speed": 6,
         "startFollowDistance": 3, "masterDistance": 2, "followState": "Idle",
         "movingAnimation": "swim", "idleAnimation": "idle", "hurtAnimation": "hurt"}]}]})");
  ASSERT_EQ(roots.size(), 2u);
  FollowPlayer* f = roots[1]->GetComponent<FollowPlayer>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);  // every field is known
  Step(10);
  EXPECT_EQ(roots[1]->tag(), "Untagged");
  EXPECT_EQ(roots[1]->transform().position(), Vec3(0));

  f->SetEnabled(true);
  Step(2);
  EXPECT_EQ(roots[1]->tag(), "Friend");
  EXPECT_EQ(f->followState, State::FollowMaster);
  EXPECT_NEAR(roots[1]->transform().position().z, 6 * kFrameTime, 1e-4f);  // the scene's speed
  FollowUntilIdle(*f, 200);
  const float d = math::Distance(roots[1]->transform().position(), roots[0]->transform().position());
  EXPECT_LE(d, 2.0f);  // the scene's masterDistance
  EXPECT_GT(d, 2.0f - 6 * kFrameTime - 1e-3f);
}

TEST_F(FollowPlayerTest, MovesThroughTheCharacterControllerAndIsStoppedByWalls) {
  FollowPlayer* f = Follower({0, 0, 6});
  GameObject* wall = Make("Wall");
  wall->transform().SetPosition({0, 0, 2});
  wall->AddComponent<BoxCollider>()->size = {6, 6, 0.5f};
  StepSeconds(2);  // 6 units of travel without the wall
  EXPECT_EQ(f->followState, State::FollowMaster);
  const float z = f->transform().position().z;
  EXPECT_GT(z, 1.0f);
  EXPECT_LT(z, 2 - 0.25f - 0.5f + 0.1f);  // the capsule (radius 0.5) rests against the wall
}

TEST_F(FollowPlayerTest, WithoutAControllerItStillFollowsAfterOneWarning) {
  master = Make("Player");
  master->transform().SetPosition({0, 0, 4});
  GameObject* o = Make("Turtle");
  o->AddComponent<FollowPlayer>()->master = master;
  StepSeconds(2);
  EXPECT_LE(math::Distance(o->transform().position(), master->transform().position()), 1.0f);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.Contains("no character controller", LogLevel::Warning));
}

// The legacy path plays the clips on mainModel (or the own object) and lifts the hurt clip's
// state to layer 10 at start-up.
TEST_F(FollowPlayerTest, LegacyClipsFollowTheStateAndHurtGoesToLayer10) {
  for (const bool ownModel : {false, true}) {
    SCOPED_TRACE(ownModel ? "clips on the own object" : "clips on mainModel");
    FollowPlayer* f = Follower({0, 0, 0.5f});
    GameObject* model = ownModel ? &f->gameObject() : Make("Model", &f->gameObject());
    Animation* anim = Clips(*model);
    if (!ownModel) f->mainModel = model;
    UseClips(*f);
    Step();
    EXPECT_EQ(f->mainModel.Get(), model);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_FALSE(anim->IsPlaying("swim"));
    EXPECT_EQ(anim->State("hurt")->layer, 10);
    EXPECT_EQ(anim->State("idle")->layer, 0);
    EXPECT_EQ(anim->State("swim")->layer, 0);

    master->transform().SetPosition({0, 0, 3});
    Step();
    EXPECT_TRUE(anim->IsPlaying("swim"));
    EXPECT_FALSE(anim->IsPlaying("idle"));
    FollowUntilIdle(*f, 200);
    ASSERT_EQ(f->followState, State::Idle);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_FALSE(anim->IsPlaying("swim"));
    world().DestroyImmediate(&f->gameObject());
    world().DestroyImmediate(master);
  }
}

TEST_F(FollowPlayerTest, WithoutAHurtClipNoStateChangesLayer) {
  FollowPlayer* f = Follower({0, 0, 0.5f});
  Animation* anim = Clips(f->gameObject());
  f->idleAnimation = "idle";
  f->movingAnimation = "swim";
  Step();
  for (const auto& s : anim->states()) EXPECT_EQ(s->layer, 0) << s->name();
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

// The state-machine path drives the bool parameter "run" of the model's machine.
TEST_F(FollowPlayerTest, StateMachineRunParameterFollowsTheState) {
  FollowPlayer* f = Follower({0, 0, 0.5f});
  GameObject* model = Make("Model", &f->gameObject());
  model->SetActive(false);  // the machine is built from its fields when it wakes
  Animator* machine = model->AddComponent<Animator>();
  machine->parameters = {{"run", AnimatorParameterType::Bool, 1}};  // starts true: start-up clears it
  model->SetActive(true);
  ASSERT_TRUE(machine->GetBool("run"));
  f->useMecanim = true;
  f->mainModel = model;
  Step();
  EXPECT_EQ(f->animator.Get(), machine);
  EXPECT_FALSE(machine->GetBool("run"));

  master->transform().SetPosition({0, 0, 3});
  Step();
  EXPECT_TRUE(machine->GetBool("run"));
  FollowUntilIdle(*f, 200);
  ASSERT_EQ(f->followState, State::Idle);
  EXPECT_FALSE(machine->GetBool("run"));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace tf::game
