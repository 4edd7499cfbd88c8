// Trigger enter/stay/exit between sprites moved by their transforms.

#include <gmock/gmock.h>

#include "engine/core/game_object.h"
#include "tests/engine/physics2d/physics2d_fixture.h"

namespace tf::test {
namespace {

using ::testing::ElementsAre;
using Type = RigidbodyType2D;

// A sprite-sized kinematic trigger moved by its transform into and out of a static box.
TEST_F(Physics2DTest, SpriteTriggerEntersStaysAndExitsAStaticBox) {
  GameObject* tool = Box("Tool", {-5, 0}, {1.2f, 0.8f}, true, Type::Kinematic);
  GameObject* face = Box("Face", {0, 0}, {1, 1}, false);
  EventJournal2D* toolLog = Journal(tool);
  EventJournal2D* faceLog = Journal(face);

  Step();
  MoveTo(tool, {0.5f, 0.2f});
  Step(3);
  MoveTo(tool, {5, 0});
  Step(2);

  EXPECT_THAT(toolLog->Compact(), ElementsAre("TriggerEnter:Face", "TriggerStay:Face x2", "TriggerExit:Face"));
  EXPECT_THAT(faceLog->Compact(), ElementsAre("TriggerEnter:Tool", "TriggerStay:Tool x2", "TriggerExit:Tool"));
  EXPECT_EQ(physics().PairCount(), 0u);
}

// Which pairs report: at least one side must move (have a non-static body); a trigger on either
// side gives trigger events and never contact events.
struct PairCase {
  const char* name;
  std::optional<Type> toolBody;
  bool toolTrigger;
  std::optional<Type> targetBody;
  bool targetTrigger;
  int expectedEnters;  // trigger enters seen by the target
};

class TriggerPairs : public Physics2DTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, ReportOnlyWhenOneSideMoves) {
  const PairCase& p = GetParam();
  GameObject* tool = Box("Tool", {-5, 0}, {1.2f, 0.8f}, p.toolTrigger, p.toolBody);
  GameObject* target = Box("Target", {0, 0}, {1, 1}, p.targetTrigger, p.targetBody);
  EventJournal2D* log = Journal(target);
  Step();
  MoveTo(tool, {0.3f, 0});
  Step(2);
  EXPECT_EQ(log->Count("TriggerEnter:Tool"), p.expectedEnters);
  EXPECT_EQ(log->Count("TriggerStay:Tool"), p.expectedEnters);
  EXPECT_EQ(log->Count("Collision"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairs,
    ::testing::Values(PairCase{"KinematicTriggerOnStaticBox", Type::Kinematic, true, std::nullopt, false, 1},
                      PairCase{"KinematicToolOnStaticTrigger", Type::Kinematic, false, std::nullopt, true, 1},
                      PairCase{"KinematicToolOnKinematicTrigger", Type::Kinematic, false, Type::Kinematic, true, 1},
                      PairCase{"TriggerOnTrigger", Type::Kinematic, true, std::nullopt, true, 1},
                      PairCase{"DynamicToolOnStaticTrigger", Type::Dynamic, false, std::nullopt, true, 1},
                      PairCase{"StaticTriggerOnStaticBox", std::nullopt, true, std::nullopt, false, 0},
                      PairCase{"StaticBodyTriggerOnStaticBox", Type::Static, true, std::nullopt, false, 0},
                      PairCase{"NoTriggerKinematicOnStatic", Type::Kinematic, false, std::nullopt, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Triggers fire at the drawn outline: Box2D's polygon skin must not make them fire early.
TEST_F(Physics2DTest, TriggerFiresAtTheOutlineNotBeforeIt) {
  GameObject* tool = Box("Tool", {-5, 0}, {1.2f, 0.8f}, true, Type::Kinematic);
  GameObject* face = Box("Face", {0, 0}, {1, 1}, false);
  EventJournal2D* log = Journal(face);
  Step();
  // Edges 1 cm apart: right edge of the tool at -0.51, left edge of the face at -0.5.
  MoveTo(tool, {-1.11f, 0});
  Step();
  EXPECT_EQ(log->Count("TriggerEnter"), 0);
  // 1 cm overlap.
  MoveTo(tool, {-1.09f, 0});
  Step();
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
}

TEST_F(Physics2DTest, CircleTriggerMeetsBoxAtItsRadius) {
  GameObject* ball = Circle("Ball", {-5, 0}, 0.5f, true, Type::Kinematic);
  GameObject* face = Box("Face", {0, 0}, {1, 1}, false);
  EventJournal2D* log = Journal(face);
  Step();
  MoveTo(ball, {-1.01f, 0});  // 1 cm gap
  Step();
  EXPECT_EQ(log->Count("TriggerEnter"), 0);
  MoveTo(ball, {-0.99f, 0});
  Step();
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
}

// A collider on a child of a body rides on it; both the child and the body's object hear it.
TEST_F(Physics2DTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  GameObject* tool = Make("Tool");
  AddBody(tool, Type::Kinematic);
  GameObject* tip = Make("Tip", tool);
  tip->transform().SetLocalPosition(Vec3(2, 0, 0));
  tip->AddComponent<BoxCollider2D>()->isTrigger = true;
  EventJournal2D* toolLog = Journal(tool);
  EventJournal2D* tipLog = Journal(tip);
  Box("Face", {10, 0}, {1, 1}, false);
  Step();
  EXPECT_EQ(tip->GetComponent<BoxCollider2D>()->attachedRigidbody(), tool->GetComponent<Rigidbody2D>());
  MoveTo(tool, {8, 0});  // the tip lands on the face at x = 10
  Step();
  EXPECT_THAT(tipLog->events, ElementsAre("TriggerEnter:Face"));
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerEnter:Face"));
}

// Scene files set the fields through Describe; the tool below is the drag-and-drop set-up.
TEST_F(Physics2DTest, SceneFileBuildsAKinematicToolAndAStaticTrigger) {
  LoadJson(R"({"objects": [
    {"name": "Milk", "position": [-4, 0, 0], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0, "freezeRotation": true},
      {"type": "BoxCollider2D", "size": [1.2, 0.8], "offset": [0.1, 0]}]},
    {"name": "FaceCollider", "components": [
      {"type": "CircleCollider2D", "radius": 0.75, "isTrigger": true},
      {"type": "EventJournal2D"}]}
  ]})");
  ASSERT_EQ(scenes().errors().size(), 0u);
  GameObject* milk = world().Find("Milk");
  ASSERT_NE(milk, nullptr);
  auto* rb = milk->GetComponent<Rigidbody2D>();
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_TRUE(rb->freezeRotation);
  EXPECT_EQ(milk->GetComponent<BoxCollider2D>()->size, Vec2(1.2f, 0.8f));
  Step();
  MoveTo(milk, {-1.3f, 0});  // right edge at -1.3 + 0.1 + 0.6 = -0.6, inside the 0.75 circle
  Step();
  EXPECT_THAT(world().Find("FaceCollider")->GetComponent<EventJournal2D>()->events, ElementsAre("TriggerEnter:Milk"));
}

}  // namespace
}  // namespace tf::test
