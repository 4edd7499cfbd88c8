// Pairs that end because a collider leaves the world: disabled, deactivated or destroyed,
// including from inside an event handler.

#include <gmock/gmock.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/engine/physics2d/physics2d_fixture.h"

namespace tf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Type = RigidbodyType2D;

// A kinematic trigger tool resting inside a static face, both journaled.
class InsidePair : public Physics2DTest {
 protected:
  void SetUp() override {
    tool = Box("Tool", {0.2f, 0}, {1.2f, 0.8f}, true, Type::Kinematic);
    face = Box("Face", {0, 0}, {1, 1}, false);
    toolLog = Journal(tool);
    faceLog = Journal(face);
    faceLog->mirror = &faceEvents;
    Step(2);
    ASSERT_THAT(toolLog->events, ElementsAre("TriggerEnter:Face", "TriggerStay:Face"));
    toolLog->events.clear();
    faceEvents.clear();
  }
  GameObject* tool = nullptr;
  GameObject* face = nullptr;
  EventJournal2D* toolLog = nullptr;
  EventJournal2D* faceLog = nullptr;
  std::vector<std::string> faceEvents;
};

TEST_F(InsidePair, DisablingAColliderEndsThePairAtOnceAndReenablingStartsIt) {
  face->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerExit:Face"));
  EXPECT_THAT(faceEvents, ElementsAre("TriggerExit:Tool"));  // the face's object is still there
  Step(2);
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerExit:Face"));
  face->GetComponent<BoxCollider2D>()->SetEnabled(true);
  Step();
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerExit:Face", "TriggerEnter:Face"));
}

TEST_F(InsidePair, DestroyedObjectGivesTheOtherSideAnExitAndHearsNothingItself) {
  world().Destroy(face);  // removed at the end of the next frame
  Step();
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerStay:Face", "TriggerExit:Face"));
  EXPECT_THAT(faceEvents, IsEmpty());
  Step(2);
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerStay:Face", "TriggerExit:Face"));
  EXPECT_EQ(physics().PairCount(), 0u);
  EXPECT_EQ(physics().ColliderCount(), 1u);
}

TEST_F(InsidePair, DeactivatedObjectEndsThePairForTheOtherSideOnly) {
  face->SetActive(false);
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerExit:Face"));
  EXPECT_THAT(faceEvents, IsEmpty());
  face->SetActive(true);
  Step();
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerExit:Face", "TriggerEnter:Face"));
}

TEST_F(InsidePair, ToolDestroyedImmediatelyLeavesTheFaceWithAnExit) {
  world().DestroyImmediate(tool);
  EXPECT_THAT(faceEvents, ElementsAre("TriggerExit:Tool"));
  Step(2);
  EXPECT_THAT(faceEvents, ElementsAre("TriggerExit:Tool"));
}

// Handlers that remove colliders while the step's events are being delivered.
TEST_F(Physics2DTest, HandlerDestroyingTheOtherImmediatelyGetsEnterThenExit) {
  GameObject* tool = Box("Tool", {-5, 0}, {1.2f, 0.8f}, true, Type::Kinematic);
  GameObject* face = Box("Face", {0, 0}, {1, 1}, false);
  std::vector<std::string> faceEvents;
  Journal(face)->mirror = &faceEvents;
  EventJournal2D* toolLog = Journal(tool);
  // The tool's id is the lower one, so it hears the enter first and removes the face.
  toolLog->onTriggerEnter = [this](EventJournal2D&, Collider2D& other) { world().DestroyImmediate(&other.gameObject()); };
  Step();
  MoveTo(tool, {0, 0});
  Step(2);
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerEnter:Face", "TriggerExit:Face"));
  EXPECT_THAT(faceEvents, IsEmpty());
}

TEST_F(Physics2DTest, ObjectDestroyedByAHandlerInTheSameStepHearsNothing) {
  GameObject* tool = Box("Tool", {-5, 0}, {1.2f, 0.8f}, true, Type::Kinematic);
  GameObject* face = Box("Face", {0, 0}, {1, 1}, false);
  GameObject* nose = Box("Nose", {0.3f, 0}, {0.2f, 0.2f}, false);
  std::vector<std::string> faceEvents, noseEvents;
  Journal(face)->mirror = &faceEvents;
  Journal(nose)->mirror = &noseEvents;
  EventJournal2D* toolLog = Journal(tool);
  // Meeting the face destroys both face and nose at the end of the frame.
  toolLog->onTriggerEnter = [this, face, nose](EventJournal2D&, Collider2D& other) {
    if (&other.gameObject() == face) {
      world().Destroy(face);
      world().Destroy(nose);
    }
  };
  Step();
  MoveTo(tool, {0, 0});
  Step(2);
  EXPECT_THAT(faceEvents, IsEmpty());
  EXPECT_THAT(noseEvents, IsEmpty());
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerEnter:Face", "TriggerEnter:Nose", "TriggerExit:Face", "TriggerExit:Nose"));
}

TEST_F(Physics2DTest, DisablingAColliderFromItsOwnEnterHandlerEndsWithOneExit) {
  GameObject* tool = Box("Tool", {-5, 0}, {1.2f, 0.8f}, true, Type::Kinematic);
  GameObject* face = Box("Face", {0, 0}, {1, 1}, false);
  EventJournal2D* faceLog = Journal(face);
  EventJournal2D* toolLog = Journal(tool);
  toolLog->onTriggerEnter = [tool](EventJournal2D&, Collider2D&) { tool->GetComponent<BoxCollider2D>()->SetEnabled(false); };
  Step();
  MoveTo(tool, {0, 0});
  Step(2);
  // The face never heard the enter (its turn came after the tool left), so it hears no exit.
  EXPECT_THAT(toolLog->events, ElementsAre("TriggerEnter:Face", "TriggerExit:Face"));
  EXPECT_THAT(faceLog->events, IsEmpty());
}

}  // namespace
}  // namespace tf::test
