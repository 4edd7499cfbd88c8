// Swimming: the swim vector from stick and rise/dive keys, moving along the creature's facing,
// the speed choice of the input controller, freezing and pausing, the roof tilt and both
// animation paths.

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/player_input_controller.h"
#include "game/combat/player_mecanim_animation.h"
#include "game/combat/status.h"
#include "game/combat/underwater_controller.h"
#include "packages/actionkit/character_motor.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// One fixture frame in seconds. The movement tests state their expected displacements as speed
// times this value, so a swim at 5 units a second has to cover 5 * kFrame in a single Step().
constexpr float kFrame = test::WorldFixture::kFrameTime;

// Squaring must keep the sign of the stick: -0.5 gives -0.25, not 0.25, or swimming backwards
// would turn into swimming forwards.
TEST(SwimVector, StickIsQuadraticAndRiseAloneHasLengthOne) {
  struct Case {
    float vertical, up;
    Vec3 expected;
  };
  // Only vectors longer than one are shortened. Full stick with rise is (0, 2, 1), of length
  // sqrt(5), and is divided by that, so combining both inputs is no faster than either alone. Half
  // stick stays at 0.25 instead of being stretched to full speed.
  const Case cases[] = {
      {0.5f, 0, {0, 0, 0.25f}},  // half stick: a quarter of the speed
      {1, 0, {0, 0, 1}},
      {-0.5f, 0, {0, 0, -0.25f}},
      {0, UnderwaterControllerC::kRise, {0, 1, 0}},  // (0, 2, 0) normalised: full speed
      {0, UnderwaterControllerC::kDive, {0, -1, 0}},
      {1, UnderwaterControllerC::kRise, Vec3(0, 2, 1) / std::sqrt(5.0f)},
      {0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 d = UnderwaterControllerC::SwimVector(c.vertical, c.up);
    // The zero input is covered here too: normalising a zero vector by plain division would give
    // NaN, and a NaN distance fails EXPECT_LT.
    EXPECT_LT(math::Distance(d, c.expected), 1e-5f) << c.vertical << ", " << c.up;
  }
}

// Gives each test a lone swimmer driven through axis overrides and key presses, then advanced with
// Step(). There is no floor or other collider unless a test adds one, so a displacement comes from
// swimming alone.
class Swimming : public test::WorldFixture {
 protected:
  void SetUp() override {
    player = Make("Player");
    player->SetTag("Player");
    // Height 5 leaves room below for the slab that the roof test places at 3.4.
    player->transform().SetPosition(Vec3(0, 5, 0));
    player->AddComponent<CharacterController>();
    swim = player->AddComponent<UnderwaterControllerC>();
  }
  InputSystem& input() { return InputSystem::Of(world()); }
  Vec3 Pos() const { return player->transform().position(); }
  // How far one frame moves the creature.
  Vec3 OneFrame() {
    const Vec3 before = Pos();
    Step();
    return Pos() - before;
  }

  GameObject* player = nullptr;
  UnderwaterControllerC* swim = nullptr;
};

TEST_F(Swimming, MovesAlongItsFacingAtTheStickSquared) {
  player->transform().SetRotation(math::Euler(0, 90, 0));  // facing +x
  input().SetAxisOverride("Vertical", 0.5f);
  const Vec3 moved = OneFrame();
  // Half stick squared is 0.25, times the default swim speed of 5, which makes 1.25 units a
  // second. The default holds because no PlayerInputControllerC is attached here to change it.
  EXPECT_LT(math::Distance(moved, Vec3(0.25f * 5 * kFrame, 0, 0)), 1e-4f);
}

TEST_F(Swimming, RiseGoesStraightUpAtFullSpeedWhateverTheFacing) {
  // A turn about the vertical axis leaves the creature's own up axis on world up, so the facing
  // must not show in the result.
  player->transform().SetRotation(math::Euler(0, 135, 0));
  input().PressKey(Key::U);
  Vec3 moved = OneFrame();
  // swimUp keeps the raw key value, while the movement uses the normalised vector. That is why the
  // next check expects 5 units a second and not 5 times kRise.
  EXPECT_FLOAT_EQ(swim->swimUp, UnderwaterControllerC::kRise);
  EXPECT_LT(math::Distance(moved, Vec3(0, 5 * kFrame, 0)), 1e-4f);

  input().ReleaseKey(Key::U);
  input().PressKey(Key::I);
  moved = OneFrame();
  EXPECT_FLOAT_EQ(swim->swimUp, UnderwaterControllerC::kDive);
  EXPECT_LT(math::Distance(moved, Vec3(0, -5 * kFrame, 0)), 1e-4f);

  input().ReleaseKey(Key::I);
  moved = OneFrame();
  EXPECT_FLOAT_EQ(swim->swimUp, 0);
  // Compared without a tolerance: once both keys are up, no drift or sinking may remain.
  EXPECT_EQ(moved, Vec3(0));
}

TEST_F(Swimming, RunModeSprintsAtTwelveFromHalfStick) {
  auto* speed = player->AddComponent<PlayerInputControllerC>();
  struct Case {
    bool running;
    float vertical;
    float expected;
  };
  // The sprint needs run mode and a stick of at least 0.5 in either direction. The limit itself
  // counts, so 0.5 gives 12 and 0.49 gives 6. The speed is one of two fixed values and does not
  // grow with the stick.
  const Case cases[] = {
      {false, 1, 6}, {true, 1, 12}, {true, 0.5f, 12}, {true, 0.49f, 6},
      {true, -0.5f, 12}, {true, -0.4f, 6}, {false, -1, 6},
  };
  // The input controller finds the swim component on its own object during this first frame; the
  // cases below rely on that link.
  Step();
  ASSERT_EQ(speed->swimController.Get(), swim);
  for (const Case& c : cases) {
    // Run mode is set through the world, so the player needs no PlayerMecanimAnimationC for it.
    PlayerMecanimAnimationC::SetRunning(world(), c.running);
    input().SetAxisOverride("Vertical", c.vertical);
    Step();
    EXPECT_FLOAT_EQ(swim->swimSpeed, c.expected) << c.running << " " << c.vertical;
  }

  // Full stick with run mode on: 12 units a second.
  PlayerMecanimAnimationC::SetRunning(world(), true);
  input().SetAxisOverride("Vertical", 1);
  // The last case left the speed at 6. This extra frame puts 12 in place before OneFrame()
  // measures.
  Step();
  EXPECT_NEAR(OneFrame().z, 12 * kFrame, 1e-4f);

  world().time().SetTimeScale(0);
  // Full stick without run mode would give 6 if the choice were still made, so a remaining 12
  // shows that it was skipped.
  PlayerMecanimAnimationC::SetRunning(world(), false);
  Step();
  EXPECT_FLOAT_EQ(swim->swimSpeed, 12);  // paused: unchanged
}

TEST_F(Swimming, FrozenOrPausedItStaysAndTheMotorInputIsCleared) {
  auto* motor = player->AddComponent<actionkit::CharacterMotor>();
  motor->gravity = 0;
  motor->maxGroundAcceleration = motor->maxAirAcceleration = 0;  // only the swim controller moves it
  auto* stat = player->AddComponent<StatusC>();
  Step();
  ASSERT_EQ(swim->stat.Get(), stat);
  ASSERT_EQ(swim->motor.Get(), motor);

  stat->freeze = true;
  // Stick, rise key and motor direction are all set to non-zero values, so each zero checked below
  // has to come from the freeze.
  motor->inputMoveDirection = Vec3(0, 0, 1);
  input().SetAxisOverride("Vertical", 1);
  input().PressKey(Key::U);
  EXPECT_EQ(OneFrame(), Vec3(0));
  EXPECT_EQ(motor->inputMoveDirection, Vec3(0));
  EXPECT_FLOAT_EQ(swim->swimUp, 0);

  stat->freeze = false;
  // The freeze is lifted while the stick and U are still held, so the time scale alone stops the
  // creature now. swimUp would become kRise if the key were read.
  world().time().SetTimeScale(0);
  EXPECT_EQ(OneFrame(), Vec3(0));
  EXPECT_FLOAT_EQ(swim->swimUp, 0);  // nothing read while paused
}

TEST_F(Swimming, TouchingARoofFromAboveTiltsTowardsItGradually) {
  struct Case {
    const char* name;
    bool tilts;
  };
  for (const Case c : {Case{"Cave Roof", true}, Case{"Rock", false}}) {
    // Each case gets a new world, so the first slab cannot affect the second. SetUp() must follow
    // at once, because player and swim still point into the world just replaced.
    world_ = std::make_unique<World>(kSeed);
    SetUp();
    GameObject* slab = Make(c.name);
    // With half its thickness of 0.25 and the tilt, the top face lies at about 3.67 below the
    // player, some 1.3 units under its position.
    slab->transform().SetPosition(Vec3(0, 3.4f, 0));
    slab->transform().SetRotation(math::Euler(0, 0, 20));  // a surface tilted 20 degrees
    slab->AddComponent<BoxCollider>()->size = Vec3(10, 0.5f, 10);
    const Vec3 normal = slab->transform().up();
    input().PressKey(Key::I);  // dive onto it
    Step(40);
    // The player starts upright, so this angle begins at 20. Under 19 means it has turned by more
    // than a degree, while a surface without the roof name must leave it at 20.
    const float angle = math::Angle(player->transform().up(), normal);
    if (c.tilts) {
      EXPECT_LT(angle, 19.0f) << c.name;
      EXPECT_GT(angle, 0.5f) << c.name;  // gradually, not at once
      EXPECT_TRUE(logs.Contains("Cave Roof"));
    } else {
      EXPECT_NEAR(angle, 20, 1e-3f) << c.name;
    }
  }
}

TEST_F(Swimming, LegacyPathCrossFadesTheSwimClipsAtTheirSpeed) {
  auto* anim = player->AddComponent<Animation>();
  auto clip = [](const char* name) { return AnimationClip::Make(name, 1, WrapMode::Loop); };
  swim->swimIdle = clip("swimIdle");
  swim->swimForward = clip("swimForward");
  swim->swimRight = clip("swimRight");
  swim->swimLeft = clip("swimLeft");
  swim->swimBack = clip("swimBack");
  swim->animationSpeed = 1.5f;
  // Assigning the clip fields does not fill the Animation. The states and their speeds are looked
  // up only after the component has run its first frame.
  Step();
  ASSERT_NE(anim->State("swimForward"), nullptr);
  EXPECT_FLOAT_EQ(anim->State("swimForward")->speed, 1.5f);
  // animationSpeed applies to the forward clip but not to idle, which keeps its normal rate.
  EXPECT_FLOAT_EQ(anim->State("swimIdle")->speed, 1);
  EXPECT_TRUE(anim->IsPlaying("swimIdle"));

  struct Case {
    float horizontal, vertical;
    const char* clip;
  };
  // Sideways input wins over forward: 0.5 with full vertical stick still plays swimRight. A
  // horizontal 0.05 is too small to count and leaves the idle clip.
  const Case cases[] = {
      {0.5f, 1, "swimRight"}, {-0.5f, 1, "swimLeft"}, {0, 0.5f, "swimForward"}, {0, -0.5f, "swimBack"}, {0.05f, 0, "swimIdle"},
  };
  for (const Case& c : cases) {
    input().SetAxisOverride("Horizontal", c.horizontal);
    input().SetAxisOverride("Vertical", c.vertical);
    Step(30);  // past the fade
    EXPECT_TRUE(anim->IsPlaying(c.clip)) << c.clip;
    EXPECT_NEAR(anim->State(c.clip)->weight, 1, 1e-3f) << c.clip;
  }
}

class SwimmingOnTheStateMachine : public test::WorldFixture {};

TEST_F(SwimmingOnTheStateMachine, FeedsTheMovementParameters) {
  // The swim component is given nothing but useMecanim. Its parameter names and animator therefore
  // have to come from the PlayerMecanimAnimationC beside it.
  LoadJson(R"({"objects": [{"name": "Player", "components": [
      {"type": "CharacterController"},
      {"type": "Animator", "parameters": [
          {"name": "turn", "type": "Float"}, {"name": "forward", "type": "Float"},
          {"name": "leap", "type": "Bool"}, {"name": "enterWater", "type": "Trigger"}]},
      {"type": "PlayerMecanimAnimationC", "animator": "Player", "moveHorizontalState": "turn",
       "moveVerticalState": "forward", "jumpState": "leap"},
      {"type": "UnderwaterControllerC", "useMecanim": true}]}]})");
  Step();
  InputSystem& input = InputSystem::Of(world());
  GameObject* p = world().Find("Player");
  ASSERT_NE(p, nullptr);
  auto* uw = p->GetComponent<UnderwaterControllerC>();
  auto* machine = p->GetComponent<Animator>();
  EXPECT_EQ(uw->moveVerticalState, "forward");  // names taken from the animation glue
  EXPECT_EQ(uw->animator.Get(), machine);

  input.SetAxisOverride("Horizontal", -0.25f);
  input.SetAxisOverride("Vertical", 0.75f);
  Step();
  EXPECT_FLOAT_EQ(machine->GetFloat("turn"), -0.25f);
  // The machine receives the stick as it is, not the squared value used for movement, which would
  // be 0.5625.
  EXPECT_FLOAT_EQ(machine->GetFloat("forward"), 0.75f);

  // Set to true beforehand so that the false below proves entering the water clears it. No Step()
  // lies between these calls and their checks, so both must act at once.
  machine->SetBool("leap", true);
  uw->MecanimEnterWater();
  EXPECT_FALSE(machine->GetBool("leap"));
  EXPECT_TRUE(machine->IsTriggerSet("enterWater"));
  uw->MecanimExitWater();
  EXPECT_TRUE(machine->GetBool("leap"));
}

}  // namespace
}  // namespace tf::game
