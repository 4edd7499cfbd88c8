/*
 * Runs an Animator state machine on the creature model and checks which state it is in after a
 * given number of frames. SetUp fills a prototype with clips, parameters, states and transitions
 * and instantiates it, so the live component starts with its fields in place. The tests set
 * parameters or call Play, then ask for the current state through In. A parameter takes effect
 * when the world is next stepped, while Play switches at once. Frames last a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "tests/engine/anim/anim_fixture.h"

namespace tf::test {
namespace {

// The threshold matters to the numeric modes; the If and IfNot conditions in these tests leave it
// at 0.
AnimatorCondition Cond(const char* param, AnimatorConditionMode mode, float threshold = 0) {
  AnimatorCondition c;
  c.parameter = param;
  c.mode = mode;
  c.threshold = threshold;
  return c;
}

// A duration of 0 switches without a cross-fade. Exit time is not a parameter here, so a
// transition that needs it is changed after the call, as SetUp does for hurt to idle.
AnimatorTransitionDesc Trans(const char* from, const char* to, std::vector<AnimatorCondition> conds, float duration = 0) {
  AnimatorTransitionDesc t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conds);
  t.duration = duration;
  return t;
}

class AnimatorTest : public AnimFixture {
 protected:
  Animator* machine = nullptr;

  void SetUp() override {
    BuildModel();
    // Fields first, then activation, as a loaded scene does.
    GameObject* proto = world().CreatePrototype("Creature", nullptr);
    auto* a = proto->AddComponent<Animator>();
    a->clips = {AnimationClip::Make("idle", 1, WrapMode::Loop, PoseRecipe::Idle), AnimationClip::Make("swim", 1, WrapMode::Loop, PoseRecipe::Swim),
                AnimationClip::Make("hurt", 0.5f, WrapMode::Once, PoseRecipe::Hurt), AnimationClip::Make("bite1", 0.5f, WrapMode::Once, PoseRecipe::Bite),
                AnimationClip::Make("death", 1, WrapMode::Once, PoseRecipe::Death)};
    a->parameters = {{"run", AnimatorParameterType::Bool, 0},
                     {"speed", AnimatorParameterType::Float, 0},
                     {"weaponType", AnimatorParameterType::Int, 0},
                     {"hit", AnimatorParameterType::Trigger, 0},
                     {"isDead", AnimatorParameterType::Trigger, 0}};
    // Given nothing but a name, this state has no clip, and the clip count must be 0 while it is
    // current.
    AnimatorStateDesc noClip;
    noClip.name = "empty";
    // Order matters: idle comes first and is therefore the state the machine starts in.
    a->states = {{"idle", "", 1, 0}, {"swim", "", 1, 0}, {"hurt", "", 1, 0}, {"bite1", "", 1, 0}, {"death", "", 1, 0}, noClip};
    // Without conditions, only the exit time holds this transition back. Its 1 means one whole
    // pass of the clip, which for hurt is 0.5 s or 30 frames.
    AnimatorTransitionDesc back = Trans("hurt", "idle", {});
    back.hasExitTime = true;
    back.exitTime = 1;
    // "Any" is not in the list of states: a transition from it needs no particular current state,
    // so hit can lead from idle to hurt without a transition written for idle.
    a->transitions = {Trans("idle", "swim", {Cond("run", AnimatorConditionMode::If)}, 0.25f),
                      Trans("swim", "idle", {Cond("run", AnimatorConditionMode::IfNot)}, 0.25f),
                      Trans("Any", "hurt", {Cond("hit", AnimatorConditionMode::If)}),
                      back,
                      Trans("Any", "death", {Cond("isDead", AnimatorConditionMode::If)})};
    // The tests drive the component of this copy; the prototype only supplies the fields.
    GameObject* live = world().Instantiate(*proto, model);
    machine = live->GetComponent<Animator>();
    // Move the model parts under the animated object so its rig finds them.
    body->transform().SetParent(live, false);
  }

  // Looks at layer 0 only. During a cross-fade the state being entered already counts as the
  // current one, so this turns true on the first frame of the fade and not at its end.
  bool In(const char* state) { return machine->GetCurrentAnimatorStateInfo(0).IsName(state); }
};

TEST_F(AnimatorTest, StartsInTheFirstStateOfTheLayer) {
  EXPECT_TRUE(In("idle"));
  EXPECT_EQ(machine->GetCurrentAnimatorClipInfoCount(0), 1);
  // Layer 0 is the only one in use, so an index past it or below zero has to give 0 clips.
  EXPECT_EQ(machine->GetCurrentAnimatorClipInfoCount(1), 0);
  EXPECT_EQ(machine->GetCurrentAnimatorClipInfoCount(-1), 0);
}

TEST_F(AnimatorTest, BoolTransitionsCrossFadeAndCountTwoClipsMeanwhile) {
  machine->SetBool("run", true);
  Step(1);
  EXPECT_TRUE(In("swim"));
  EXPECT_TRUE(machine->IsInTransition(0));
  // The clip fading out and the one fading in both count until the fade is over. It lasts 0.25 s,
  // so 15 more frames leave only swim.
  EXPECT_EQ(machine->GetCurrentAnimatorClipInfoCount(0), 2);
  Step(15);  // 0.25 s
  EXPECT_FALSE(machine->IsInTransition(0));
  EXPECT_EQ(machine->GetCurrentAnimatorClipInfoCount(0), 1);
  Step(10);
  EXPECT_TRUE(In("swim"));  // the bool stays set: no way back yet
  machine->SetBool("run", false);
  Step(1);
  EXPECT_TRUE(In("idle"));
}

TEST_F(AnimatorTest, ATriggerIsConsumedByOneTransitionAndStaysSetUntilThen) {
  machine->SetTrigger("hit");
  EXPECT_TRUE(machine->IsTriggerSet("hit"));
  Step(1);
  EXPECT_TRUE(In("hurt"));
  EXPECT_FALSE(machine->IsTriggerSet("hit"));
  // The first step entered hurt, and these 29 frames stop one short of its 30. The next one
  // completes the pass and the exit time leads back to idle.
  Step(29);  // hurt (0.5 s) leaves by exit time without re-entering
  EXPECT_TRUE(In("hurt"));
  Step(1);
  EXPECT_TRUE(In("idle"));
  // A trigger that was still set would send the machine to hurt again during these frames.
  Step(40);
  EXPECT_TRUE(In("idle"));
  // ResetTrigger withdraws a trigger before it is used.
  machine->SetTrigger("hit");
  machine->ResetTrigger("hit");
  Step(1);
  EXPECT_TRUE(In("idle"));
}

TEST_F(AnimatorTest, NumericConditionsCompareWithTheThreshold) {
  // Each value is compared with a threshold of 0.5. The value 0.5 itself fires neither Greater nor
  // Less, so both are strict, and it can be held exactly in a float, which makes the Equals case
  // reliable.
  struct Case {
    AnimatorConditionMode mode;
    float value;
    bool fires;
  } cases[] = {{AnimatorConditionMode::Greater, 0.6f, true}, {AnimatorConditionMode::Greater, 0.5f, false},
               {AnimatorConditionMode::Less, 0.4f, true},    {AnimatorConditionMode::Less, 0.5f, false},
               {AnimatorConditionMode::Equals, 0.5f, true},  {AnimatorConditionMode::NotEqual, 0.5f, false},
               {AnimatorConditionMode::NotEqual, 2.0f, true}};
  for (const Case& c : cases) {
    machine->transitions = {Trans("idle", "swim", {Cond("speed", c.mode, 0.5f)})};
    // Called after each new transitions list and before stepping, so that the machine works with
    // the new list.
    machine->RefreshTransitions();
    // A case that fired leaves the machine in swim, so it has to be put back in idle or the next
    // case would start from the wrong state.
    machine->Play("idle");
    machine->SetFloat("speed", c.value);
    Step(1);
    EXPECT_EQ(In("swim"), c.fires) << static_cast<int>(c.mode) << " " << c.value;
  }
  // The parameter is an int while the threshold is a float; 2 must still equal 2.0.
  machine->transitions = {Trans("idle", "bite1", {Cond("weaponType", AnimatorConditionMode::Equals, 2)})};
  machine->RefreshTransitions();
  machine->Play("idle");
  machine->SetInteger("weaponType", 2);
  EXPECT_EQ(machine->GetInteger("weaponType"), 2);
  Step(1);
  EXPECT_TRUE(In("bite1"));
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownNamesWarnOnce) {
  // No frame is stepped in this test, so state and clip count must change within the call. A count
  // of 1 shows that Play does not cross-fade from idle.
  machine->Play("bite1");
  EXPECT_TRUE(In("bite1"));
  EXPECT_EQ(machine->GetCurrentAnimatorClipInfoCount(0), 1);
  machine->Play("empty");
  EXPECT_EQ(machine->GetCurrentAnimatorClipInfoCount(0), 0);
  machine->Play("nope");
  machine->Play("nope");
  // Neither request for the unknown state moved the machine away from the last valid one.
  EXPECT_TRUE(In("empty"));
  machine->SetBool("missing", true);
  EXPECT_FALSE(machine->GetBool("missing"));
  machine->SetFloat("run", 2);  // wrong type: ignored
  EXPECT_FALSE(machine->GetBool("run"));
  int nope = 0;
  // Two calls used the unknown name, yet only one line may mention it.
  for (const auto& l : logs.Lines()) nope += l.text.find("'nope'") != std::string::npos;
  EXPECT_EQ(nope, 1);
  EXPECT_TRUE(logs.Contains("'missing'"));
}

TEST_F(AnimatorTest, DeathTriggerRollsTheModelOver) {
  machine->SetTrigger("isDead");
  // Longer than the 1 s clip, so this also checks that the final pose is held after the end and
  // that the machine stays in death, which has no transition out.
  StepSeconds(1.5);
  EXPECT_TRUE(In("death"));
  // AngleOf ignores the sign of w and so gives values from 0 to 180; a body turned fully over sits
  // at the upper end.
  EXPECT_NEAR(AngleOf(body), 180.0f, 0.5f);
}

TEST_F(AnimatorTest, LoadsFromContentFields) {
  auto roots = LoadJson(R"({"objects": [{"name": "Fish", "components": [{"type": "Animator",
      "clips": [{"name": "swim", "length": 0.5, "wrapMode": "Loop", "recipe": "Swim"},
                {"name": "bite", "length": 0.5, "recipe": "Bite"}],
      "parameters": [{"name": "attack", "type": "Trigger"}],
      "states": [{"name": "swim"}, {"name": "bite"}],
      "transitions": [{"from": "Any", "to": "bite", "conditions": [{"parameter": "attack", "mode": "If"}]},
                      {"from": "bite", "to": "swim", "hasExitTime": true, "exitTime": 1}]}],
      "children": [{"name": "Tail", "position": [0, 0, -1]}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  // Loading must not log an error, which would show that a field or name in the JSON was not
  // accepted.
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  auto* a = roots[0]->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  a->SetTrigger("attack");
  Step(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("bite"));
  // The step before entered bite, so 30 more frames finish its 0.5 s pass and the exit time leads
  // to swim.
  Step(30);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("swim"));
  // Seven frames are about 0.12 s into swim, enough for the tail to turn by more than a degree.
  // This shows that the recipe named in the JSON reaches the child called Tail.
  Step(7);
  EXPECT_GT(AngleOf(roots[0]->transform().Find("Tail")), 1.0f);
}

}  // namespace
}  // namespace tf::test
