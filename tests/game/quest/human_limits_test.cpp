// The limits of the autoplay bot's human mode, each on a small fixture: the press budget, held
// keys, the mouse hand's bound and noise, the reaction clock, and the bot's eyes (what the camera
// shows, what scenery hides, what reaches it a reaction time late and what it forgets).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/quest/bot_perception.h"
#include "game/quest/human_limits.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using human::Hands;
using human::MouseHand;
using human::PressBudget;
using human::ReactionClock;

// Presses tried at given times: which the budget takes.
struct BudgetCase {
  const char* what;
  std::vector<double> tries;
  std::vector<bool> taken;
};

TEST(PressBudget, TakesEightPressesInAnySecond) {
  const std::vector<BudgetCase> cases = {
      {"eight quick presses, the ninth waits", {0, .01, .02, .03, .04, .05, .06, .07, .5},
       {true, true, true, true, true, true, true, true, false}},
      {"a second after the first, one more fits", {0, .1, .2, .3, .4, .5, .6, .7, .99, 1.0},
       {true, true, true, true, true, true, true, true, false, true}},
      {"a steady eight a second goes on", {0, .125, .25, .375, .5, .625, .75, .875, 1.0, 1.125, 1.25},
       {true, true, true, true, true, true, true, true, true, true, true}},
      {"refused tries cost nothing", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 1.0},
       {true, true, true, true, true, true, true, true, false, false, false, true}},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.what);
    PressBudget budget;
    for (size_t i = 0; i < c.tries.size(); ++i) EXPECT_EQ(budget.TryPress(c.tries[i]), c.taken[i]) << "try " << i << " at " << c.tries[i];
  }
}

TEST(PressBudget, NoSecondEverHoldsMoreThanEightOfAHammeredKey) {
  // A bite wanted on every other frame for five seconds: the hands press only when the budget has room.
  PressBudget budget;
  Hands hands(budget);
  std::vector<double> presses;
  uint32_t before = 0;
  for (int frame = 0; frame < 300; ++frame) {
    const double now = frame / 60.0;
    const uint32_t held = hands.Hold(frame % 2 == 0 ? human::kHoldBite : 0u, now);
    if ((held & human::kHoldBite) && !(before & human::kHoldBite)) presses.push_back(now);
    before = held;
  }
  EXPECT_GE(presses.size(), 36u) << "the budget is used, not starved";
  for (size_t i = 8; i < presses.size(); ++i) EXPECT_GE(presses[i] - presses[i - 8], 1.0 - 1e-9) << "press " << i;
}

TEST(PressBudget, AHeldKeyCountsOnceAndLettingGoIsFree) {
  PressBudget budget;
  Hands hands(budget);
  for (int frame = 0; frame < 120; ++frame) EXPECT_EQ(hands.Hold(human::kHoldForward, frame / 60.0), human::kHoldForward);
  EXPECT_EQ(budget.PressesInLastSecond(0.5), 1) << "two seconds held, one press";
  EXPECT_EQ(budget.PressesInLastSecond(2.0), 0);
  EXPECT_EQ(hands.Hold(0, 2.0), 0u);
  // Eight new presses in one frame: the four held inputs take four, then the budget holds the rest.
  PressBudget tight(3);
  Hands few(tight);
  const uint32_t all = human::kHoldBite | human::kHoldRise | human::kHoldDive | human::kHoldForward;
  EXPECT_EQ(few.Hold(all, 0), human::kHoldBite | human::kHoldRise | human::kHoldDive) << "the bite first, the swim last";
  EXPECT_EQ(few.Hold(all, 0.5), human::kHoldBite | human::kHoldRise | human::kHoldDive);
  EXPECT_EQ(few.Hold(all, 1.0), all);
}

TEST(MouseHand, NeverMovesBeyondItsBoundAndNeverLandsExactly) {
  MouseHand hand(7, 40);
  float total = 0;
  int exact = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    const float wanted = frame % 3 == 0 ? 900.0f : (frame % 3 == 1 ? -75.0f : 10.0f);
    const float moved = hand.Move(wanted);
    ASSERT_LE(std::fabs(moved), 40.0f) << "frame " << frame;
    if (wanted == 10.0f) {
      total += moved;
      if (moved == 10.0f) ++exact;
    }
  }
  EXPECT_LT(exact, 5) << "the hand shakes";
  EXPECT_NEAR(total / 666.0f, 10.0f, 1.0f) << "on average it goes where it is asked";
}

TEST(MouseHand, TheSeedDecidesTheShake) {
  MouseHand a(3), b(3), c(4);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const float x = a.Move(12);
    EXPECT_EQ(x, b.Move(12)) << "same seed, same motion";
    if (x != c.Move(12)) differs = true;
  }
  EXPECT_TRUE(differs) << "another seed, another motion";
}

TEST(ReactionClock, ActsOnlyAfterAQuarterSecondOfShowing) {
  World world(1);
  GameObject* button = world.CreateObject("Button");
  GameObject* other = world.CreateObject("Other");
  ReactionClock clock;
  constexpr double dt = 1.0 / 60;
  int firstReady = -1;
  for (int f = 0; f < 30 && firstReady < 0; ++f)
    if (clock.Ready(*button, f, f * dt)) firstReady = f;
  EXPECT_GE(firstReady * dt, 0.25 - 1e-9);
  EXPECT_LE(firstReady, 16);
  // A frame without it breaks the showing: it starts again.
  EXPECT_FALSE(clock.Ready(*button, 40, 40 * dt));
  // Another thing shown meanwhile has its own clock.
  EXPECT_FALSE(clock.Ready(*other, 41, 41 * dt));
  for (int f = 41; f <= 54; ++f) EXPECT_FALSE(clock.Ready(*button, f, f * dt)) << "frame " << f;
  EXPECT_TRUE(clock.Ready(*button, 55, 55 * dt) || clock.Ready(*button, 56, 56 * dt)) << "a quarter second after frame 40";
}

// A camera at the origin looking along +z, a target ahead, and what may stand between.
class BotEyes : public test::WorldFixture {
 protected:
  void SetUp() override {
    GameObject* eye = Make("Main Camera");
    eye->SetTag("MainCamera");
    camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 60;
    target = Make("Target");
    target->transform().SetPosition({0, 0, 10});
    target->AddComponent<SphereCollider>();
  }
  GameObject* Block(const std::string& name, const std::string& tag, const Vec3& at) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    o->transform().SetLocalScale({6, 6, 0.5f});
    o->AddComponent<BoxCollider>();
    return o;
  }
  bool Sees(const Vec3& point) {
    Step();  // colliders in place
    return InSight(world(), *camera, point, target, hits);
  }
  Camera* camera = nullptr;
  GameObject* target = nullptr;
  std::vector<RaycastHit> hits;
};

TEST_F(BotEyes, SeesOnlyWhatTheCameraShowsAndNothingBehindScenery) {
  EXPECT_TRUE(Sees({0, 0, 10})) << "straight ahead, in the clear";
  EXPECT_TRUE(Sees({3, 2, 10})) << "off centre, still in the picture";
  EXPECT_FALSE(Sees({0, 0, -10})) << "behind the camera";
  EXPECT_FALSE(Sees({20, 0, 10})) << "beside the picture";
  EXPECT_FALSE(Sees({0, 12, 10})) << "above the picture";
  EXPECT_FALSE(Sees({0, 0, 0.1f})) << "nearer than the near plane";
  world().State<RenderSettings>().fog = true;
  world().State<RenderSettings>().fogMode = FogMode::Linear;
  world().State<RenderSettings>().fogStartDistance = 4;
  world().State<RenderSettings>().fogEndDistance = 8;
  EXPECT_FALSE(Sees({0, 0, 10})) << "lost in the fog";
  EXPECT_TRUE(Sees({0, 0, 5})) << "before the fog thickens";
}

TEST_F(BotEyes, AWallHidesTheTargetButACreatureInTheWayDoesNot) {
  GameObject* fish = Block("Fish", "Enemy", {0, 0, 5});
  EXPECT_TRUE(Sees({0, 0, 10})) << "a creature is no scenery";
  fish->SetActive(false);
  GameObject* wall = Block("Rock", "Wall", {0, 0, 5});
  EXPECT_FALSE(Sees({0, 0, 10})) << "behind the wall";
  EXPECT_TRUE(Sees({8, 0, 10})) << "past the wall's edge";
  wall->transform().SetPosition({0, 0, 12});
  EXPECT_TRUE(Sees({0, 0, 10})) << "the wall behind the target hides nothing";
  // The target's own body never hides it, even a wall-tagged one (a building to wreck).
  target->SetTag("Wall");
  target->transform().SetLocalScale({3, 3, 3});
  EXPECT_TRUE(Sees({0, 0, 10}));
}

TEST_F(BotEyes, WhatIsSeenReachesTheBotAReactionTimeLate) {
  BotPerception eyes;
  // The target swims across the view at 2 units a second.
  double knownAt = -1;
  for (int f = 0; f < 60; ++f) {
    target->transform().SetPosition({-3 + 2 * f / 60.0f, 0, 10});
    Step();
    const double now = world().time().time();
    eyes.BeginLook(world(), camera, Vec3(0, 0, -4), now);
    eyes.Look(*target);
    eyes.EndLook();
    const BotPerception::Memory* m = eyes.Recall(*target);
    if (!m) continue;
    if (knownAt < 0) knownAt = now;
    EXPECT_LE(m->seenAt, now - 0.25 + 1e-6);
    EXPECT_LE(m->position.x, target->transform().position().x - 2 * 0.25f + 1e-3f) << "where it was, not where it is";
  }
  ASSERT_GE(knownAt, 0) << "it was seen";
  EXPECT_GE(knownAt - 1.0 / 60, 0.25 - 1e-6) << "not before a reaction time had passed since it first showed";
  EXPECT_LE(knownAt, 0.25 + 3.0 / 60) << "and soon after";
}

TEST_F(BotEyes, RemembersWhatWentOutOfViewUntilItsPlaceShowsEmpty) {
  BotPerception eyes;
  auto look = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      Step();
      eyes.BeginLook(world(), camera, Vec3(0, 0, -4), world().time().time());
      eyes.Look(*target);
      eyes.EndLook();
    }
  };
  look(30);
  ASSERT_TRUE(eyes.Known(*target));
  // Behind the camera: out of view, still remembered where it was.
  target->transform().SetPosition({0, 0, -10});
  camera->transform().SetRotation(math::Euler(0, 90, 0));  // looking away from its old place too
  look(60);
  ASSERT_TRUE(eyes.Known(*target));
  EXPECT_NEAR(eyes.Recall(*target)->position.z, 10, 1e-4f);
  // Looking back at the empty place: given up after a reaction time.
  camera->transform().SetRotation(math::Euler(0, 0, 0));
  look(10);
  EXPECT_TRUE(eyes.Known(*target)) << "not at once";
  look(30);
  EXPECT_FALSE(eyes.Known(*target));
}

TEST_F(BotEyes, ComingToTheRememberedPlaceAndFindingItEmptyForgetsIt) {
  BotPerception eyes;
  Vec3 self(0, 0, -4);
  auto look = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      Step();
      eyes.BeginLook(world(), camera, self, world().time().time());
      eyes.Look(*target);
      eyes.EndLook();
    }
  };
  look(30);
  ASSERT_TRUE(eyes.Known(*target));
  // It slips away behind the camera while the camera turns aside: its place is out of view.
  target->transform().SetPosition({0, 0, -10});
  camera->transform().SetRotation(math::Euler(0, 90, 0));
  look(60);
  ASSERT_TRUE(eyes.Known(*target)) << "far from the place, it is still remembered";
  self = Vec3(1, 0, 10);  // the bot swims there, still looking aside
  look(30);
  EXPECT_FALSE(eyes.Known(*target));
}

TEST_F(BotEyes, AThingNeverSeenIsNeverKnown) {
  Block("Rock", "Wall", {0, 0, 5});
  BotPerception eyes;
  for (int f = 0; f < 60; ++f) {
    Step();
    eyes.BeginLook(world(), camera, Vec3(0, 0, -4), world().time().time());
    eyes.Look(*target);
    eyes.EndLook();
  }
  EXPECT_FALSE(eyes.Known(*target));
  EXPECT_EQ(eyes.Recall(*target), nullptr);
}

}  // namespace
}  // namespace tf::game
