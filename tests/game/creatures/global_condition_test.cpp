// The shared event table and the condition trigger: the threshold, the four actions, the
// keep-updating repeat and the removal after passing.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/component_registration.h"
#include "game/creatures/global_condition.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Counts the "Wake" messages its object receives.
class WakeCounter : public Component {
  TF_COMPONENT(WakeCounter, Component)
 public:
  int wakes = 0;
  void Wake() { ++wakes; }
  // The trigger finds this method by its message name, so the string here has to match the one
  // Trigger() puts into sendMsgTo, or wakes stays at 0.
  static void Describe(ClassBuilder<WakeCounter>& b) { b.Message("Wake", &WakeCounter::Wake); }
};
TF_REGISTER_COMPONENT(WakeCounter);

class GlobalConditionTest : public test::WorldFixture {
 protected:
  // Gives a loop case a new world, so no objects and no table values carry over from the case
  // before. Seed, fixed time step and scene source are set on the world itself and must be
  // repeated here. Object pointers taken before the call are invalid afterwards.
  void Fresh() {
    world_.reset();
    world_ = std::make_unique<World>(kSeed);
    world_->time().SetFixedDeltaTime(kFrameTime);
    world_->SetSceneSource(scenes_.get());
  }
  GlobalConditions& globals() { return GlobalConditionC::Globals(world()); }
  GameObject* Target(bool active = true) {
    GameObject* o = Make("Target");
    o->AddComponent<WakeCounter>();
    o->SetActive(active);
    return o;
  }
  // Builds a trigger that watches table slot 2. The fields left alone keep their defaults, under
  // which the trigger checks by itself and is removed after passing. Its position differs from the
  // target's, which lets the spawn test tell where a copy was placed.
  GlobalConditionC* Trigger(EvAction action, GameObject* target, int32_t value = 3) {
    GameObject* o = Make("Trigger");
    o->transform().SetPosition({4, 0, 0});
    auto* c = o->AddComponent<GlobalConditionC>();
    c->eventId = 2;
    c->conditionValue = value;
    c->eventAction = action;
    c->targetObject = target;
    c->sendMsgTo = "Wake";
    return c;
  }
  int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* r : world().Roots()) n += r->name() == name && !r->IsDestroyRequested();
    // Objects whose removal was requested are left out, so a deletion counts before the object is
    // really gone.
    return n;
  }
};

TEST_F(GlobalConditionTest, TableStartsEmptyAndIsSharedPerWorld) {
  EXPECT_FALSE(globals().freezeAll);
  EXPECT_FALSE(globals().freezePlayer);
  for (int32_t v : globals().eventVar) EXPECT_EQ(v, 0);
  globals().freezeAll = true;
  EXPECT_TRUE(GlobalConditionC::Globals(world()).freezeAll);
  // A second world proves that the table hangs on the world and is not a process-wide global.
  World other(kSeed);
  EXPECT_FALSE(GlobalConditionC::Globals(other).freezeAll);
}

// With a threshold of 3, the value 2 must leave the target inactive and the trigger in place,
// while 3 and 4 both enable the target.
TEST_F(GlobalConditionTest, ActsFromEqualityUpwards) {
  for (int32_t value : {2, 3, 4}) {
    SCOPED_TRACE(value);
    Fresh();
    globals().eventVar[2] = value;
    GameObject* target = Target(false);
    Trigger(EvAction::Enable, target, 3);
    Step();
    EXPECT_EQ(target->activeSelf(), value >= 3);
    EXPECT_EQ(CountNamed("Trigger"), value >= 3 ? 0 : 1);  // removed once passed
  }
}

TEST_F(GlobalConditionTest, EachActionDoesItsOwnThing) {
  struct Case {
    EvAction action;
    bool startActive;
    bool expectActive, expectAlive;
    int expectWakes;  // on the target
    int expectTargets;  // objects named "Target" afterwards
  };
  // Spawn expects 0 wakes on the original because the message goes to the copy. None performs no
  // action of its own but still sends the message.
  const Case cases[] = {
      {EvAction::Spawn, true, true, true, 0, 2},
      {EvAction::Enable, false, true, true, 1, 1},
      {EvAction::Delete, true, true, false, 0, 0},
      {EvAction::None, true, true, true, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(EnumNames<EvAction>::kNames[static_cast<int>(k.action)]);
    Fresh();
    globals().eventVar[2] = 3;
    GameObject* target = Target(k.startActive);
    // After Delete the raw target pointer must not be read. The reference turns false instead, and
    // the assertion on it guards the reads below.
    ObjectRef ref(target);
    Trigger(k.action, target);
    Step();
    ASSERT_EQ(static_cast<bool>(ref), k.expectAlive);
    if (k.expectAlive) {
      EXPECT_EQ(target->activeSelf(), k.expectActive);
      EXPECT_EQ(target->GetComponent<WakeCounter>()->wakes, k.expectWakes);
    }
    EXPECT_EQ(CountNamed("Target"), k.expectTargets);
  }
}

TEST_F(GlobalConditionTest, SpawnPlacesTheCopyAtTheTriggerAndMessagesIt) {
  globals().eventVar[2] = 3;
  GameObject* target = Target();
  Trigger(EvAction::Spawn, target);
  Step();
  GameObject* copy = nullptr;
  // A copy keeps the name of its source, so it is recognised as the root called "Target" that is
  // not the original.
  for (GameObject* r : world().Roots())
    if (r->name() == "Target" && r != target) copy = r;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), Vec3(4, 0, 0));
  EXPECT_EQ(copy->GetComponent<WakeCounter>()->wakes, 1);
}

TEST_F(GlobalConditionTest, KeepUpdatingRepeatsEveryFrameWhileItHolds) {
  GameObject* target = Target();
  GlobalConditionC* c = Trigger(EvAction::None, target);
  c->keepUpdate = true;
  c->checkFromStart = false;
  // With removal left on, the trigger would be gone after its first pass and could not repeat.
  c->destroyWhenPass = false;
  Step(3);
  EXPECT_EQ(target->GetComponent<WakeCounter>()->wakes, 0);
  globals().eventVar[2] = 3;
  Step(5);
  EXPECT_EQ(target->GetComponent<WakeCounter>()->wakes, 5);
  // Dropping the slot to 2 breaks the condition again, so the count must stay at 5 through the
  // next five frames.
  globals().eventVar[2] = 2;
  Step(5);
  EXPECT_EQ(target->GetComponent<WakeCounter>()->wakes, 5);
}

TEST_F(GlobalConditionTest, WithoutCheckFromStartNothingHappensUntilAsked) {
  globals().eventVar[2] = 3;
  GameObject* target = Target();
  GlobalConditionC* c = Trigger(EvAction::None, target);
  c->checkFromStart = false;
  Step(3);
  EXPECT_EQ(target->GetComponent<WakeCounter>()->wakes, 0);
  // The direct call acts at once; no frame is stepped before the count is read.
  c->CheckCondition();
  EXPECT_EQ(target->GetComponent<WakeCounter>()->wakes, 1);
}

TEST_F(GlobalConditionTest, EventIdOutsideTheTableIsLoggedAndSkipped) {
  GameObject* target = Target(false);
  GlobalConditionC* c = Trigger(EvAction::Enable, target, 0);  // 0 would always hold
  // The first index past the table. As slots start at 0 and the threshold is 0, a valid slot would
  // pass, so an inactive target shows that the id was rejected.
  c->eventId = 20;
  Step();
  EXPECT_FALSE(target->activeSelf());
  EXPECT_TRUE(logs.Contains("outside 0..19", LogLevel::Warning));
}

}  // namespace
}  // namespace tf::game
