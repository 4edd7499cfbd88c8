// Trigger enter/stay/exit sequences, including the ways a pair can end early.

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/physics_recorder.h"

namespace tf::test {
namespace {

// Puts a trigger zone and a moving object into a world, makes them overlap and part in different
// ways, and compares the recorded events with exact lists. The table-driven test takes its mover
// kind, its action and both expected logs from kCases, and Scene hands the objects to that action.
// The Triggers tests cover what the table does not: delivery timing, handlers that destroy the
// other side, ignore rules and parented zones. Events come from PhysicsRecorder components, which
// have to be attached before the steps whose events are checked.
enum class MoverKind { Kinematic, Static, Controller };

// Handle given to a case's action. It holds plain pointers into the world, and the collider
// accessors dereference the lookup unchecked, so they need an object that still has its collider.
struct Scene {
  GameObject* zone;
  GameObject* mover;
  MoverKind kind;
  void MoveTo(const Vec3& p) const {
    // Move takes a displacement, so the target is turned into a difference from the present
    // position; the other kinds are placed straight through their transform.
    if (kind == MoverKind::Controller) mover->GetComponent<CharacterController>()->Move(p - mover->transform().position());
    else mover->transform().SetPosition(p);
  }
  Collider& zoneCollider() const { return *zone->GetComponent<Collider>(); }
  Collider& moverCollider() const { return *mover->GetComponent<Collider>(); }
};

// One row of the table: how the mover is built, what happens during the overlap, and the full log
// expected on each side. An empty list means that side must hear nothing.
struct TriggerCase {
  const char* name;
  MoverKind kind;
  std::function<void(World&, const Scene&)> act;  // runs while the mover is inside
  std::vector<std::string> zoneEvents;
  std::vector<std::string> moverEvents;
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

// The starred entry stands for a run of stays: the mover spends several steps inside the zone, yet
// the log holds one such line.
const std::vector<std::string> kInOut{"TriggerEnter Mover", "TriggerStay* Mover", "TriggerExit Mover"};
const std::vector<std::string> kInOutZone{"TriggerEnter Zone", "TriggerStay* Zone", "TriggerExit Zone"};
// Log of a mover that is destroyed or deactivated inside the zone: its own recorder hears no exit,
// while the zone still does.
const std::vector<std::string> kInStayZone{"TriggerEnter Zone", "TriggerStay* Zone"};

// Disabling either collider, ignoring the pair or making the zone solid all end the overlap
// without moving anything, and both sides hear the exit because both objects stay active. In the
// last row neither object has a Rigidbody or controller, so even a real overlap reports nothing.
const TriggerCase kCases[] = {
    {"PassesThrough", MoverKind::Kinematic, [](World&, const Scene& s) { s.MoveTo({5, 0, 0}); }, kInOut, kInOutZone},
    {"ControllerMovesThrough", MoverKind::Controller, [](World&, const Scene& s) { s.MoveTo({5, 0, 0}); }, kInOut,
     kInOutZone},
    {"MoverColliderDisabled", MoverKind::Kinematic,
     [](World&, const Scene& s) { s.moverCollider().SetEnabled(false); }, kInOut, kInOutZone},
    {"ZoneColliderDisabled", MoverKind::Kinematic, [](World&, const Scene& s) { s.zoneCollider().SetEnabled(false); },
     kInOut, kInOutZone},
    {"MoverDestroyed", MoverKind::Kinematic, [](World& w, const Scene& s) { w.Destroy(s.mover); }, kInOut, kInStayZone},
    {"MoverDeactivated", MoverKind::Kinematic, [](World&, const Scene& s) { s.mover->SetActive(false); }, kInOut,
     kInStayZone},
    {"PairIgnored", MoverKind::Kinematic,
     [](World& w, const Scene& s) { PhysicsWorld::Of(w).IgnoreCollision(s.zoneCollider(), s.moverCollider()); }, kInOut,
     kInOutZone},
    {"ZoneBecomesSolid", MoverKind::Kinematic, [](World&, const Scene& s) { s.zoneCollider().isTrigger = false; },
     kInOut, kInOutZone},
    {"StaticPairNeverReports", MoverKind::Static, [](World&, const Scene& s) { s.MoveTo({5, 0, 0}); }, {}, {}},
};

class TriggerSequences : public WorldFixture, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerSequences, EventsInOrder) {
  const TriggerCase& c = GetParam();
  // The logs live outside the recorders, so the mover's log can still be read after its object has
  // been destroyed.
  std::vector<std::string> zoneLog, moverLog;
  GameObject* zone = Make("Zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  zone->GetComponent<BoxCollider>()->size = Vec3(2);
  zone->AddComponent<PhysicsRecorder>()->sink = &zoneLog;
  GameObject* mover = Make("Mover");
  // The zone reaches from -1 to 1, so the mover starts well clear of it.
  mover->transform().SetPosition({-5, 0, 0});
  if (c.kind == MoverKind::Controller) {
    auto* cc = mover->AddComponent<CharacterController>();
    cc->height = 1.6f;
    cc->radius = 0.4f;
  } else {
    mover->AddComponent<SphereCollider>()->radius = 0.5f;
    // A Static mover is left with just its collider.
    if (c.kind == MoverKind::Kinematic) mover->AddComponent<Rigidbody>()->isKinematic = true;
  }
  mover->AddComponent<PhysicsRecorder>()->sink = &moverLog;
  const Scene scene{zone, mover, c.kind};

  Step(2);
  EXPECT_TRUE(zoneLog.empty() && moverLog.empty()) << "nothing touches yet";
  scene.MoveTo({0, 0, 0});
  // Enough steps for the enter and at least one stay before the action runs.
  Step(3);
  c.act(world(), scene);
  // Steps past the exit as well, so a repeated exit or a late stay would show up as an extra
  // entry.
  Step(3);
  EXPECT_EQ(zoneLog, c.zoneEvents) << "zone heard: " << Join(zoneLog);
  EXPECT_EQ(moverLog, c.moverEvents) << "mover heard: " << Join(moverLog);
}

// The case name becomes the test's suffix, so names must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Physics, TriggerSequences, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Triggers : public WorldFixture {};

TEST_F(Triggers, ExitOfADisabledColliderArrivesAtOnce) {
  // The leaving collider still exists while its exit is delivered, so handlers can look at it.
  GameObject* zone = Make("Zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  auto* rec = zone->AddComponent<PhysicsRecorder>();
  GameObject* mover = Make("Mover");
  mover->AddComponent<SphereCollider>();
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  Step(2);
  ASSERT_EQ(rec->events, (std::vector<std::string>{"TriggerEnter Mover", "TriggerStay* Mover"}));
  mover->GetComponent<SphereCollider>()->SetEnabled(false);
  // No Step lies between the disabling and this check, so the exit has to be delivered inside
  // SetEnabled.
  EXPECT_EQ(rec->events.back(), "TriggerExit Mover");
}

TEST_F(Triggers, ReceiverDestroyedByTheOtherSideGetsNothing) {
  // The zone (made first) hears the enter first and destroys the mover: the mover hears nothing.
  std::vector<std::string> moverLog;
  GameObject* zone = Make("Zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  auto* rec = zone->AddComponent<PhysicsRecorder>();
  GameObject* mover = Make("Mover");
  mover->AddComponent<SphereCollider>();
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  mover->AddComponent<PhysicsRecorder>()->sink = &moverLog;
  // Destroys the other object from inside the callback, while the pair is still being reported.
  rec->onTriggerEnter = [this](Collider& other) { world().Destroy(&other.gameObject()); };
  Step(3);
  EXPECT_TRUE(moverLog.empty()) << Join(moverLog);
  // The exit follows the enter directly: the destroyed mover gives no stay, and the later steps
  // add nothing.
  EXPECT_EQ(rec->events, (std::vector<std::string>{"TriggerEnter Mover", "TriggerExit Mover"}));
}

TEST_F(Triggers, IgnoredPairRestoredEntersAgain) {
  GameObject* zone = Make("Zone");
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  auto* rec = zone->AddComponent<PhysicsRecorder>();
  GameObject* mover = Make("Mover");
  auto* sphere = mover->AddComponent<SphereCollider>();
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  PhysicsWorld& physics = PhysicsWorld::Of(world());
  Step(2);
  // The pair overlaps at this moment, so ignoring it has to end the contact with an exit rather
  // than silence it halfway.
  physics.IgnoreCollision(*box, *sphere);
  Step(3);
  EXPECT_TRUE(physics.IsIgnored(*box, *sphere));
  EXPECT_EQ(rec->events.back(), "TriggerExit Mover");
  // Also serves as an index below: once the pair is restored, events[count] is the first new entry
  // and must be a fresh enter, not a resumed stay.
  const size_t count = rec->events.size();
  Step(2);
  EXPECT_EQ(rec->events.size(), count) << "an ignored pair stays quiet";
  physics.IgnoreCollision(*box, *sphere, false);
  Step(2);
  EXPECT_EQ(rec->events.back(), "TriggerStay* Mover");
  EXPECT_EQ(rec->events[count], "TriggerEnter Mover");
}

TEST_F(Triggers, IgnoredLayersDoNotReport) {
  GameObject* zone = Make("Zone");
  zone->SetLayer(4);
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  auto* rec = zone->AddComponent<PhysicsRecorder>();
  GameObject* mover = Make("Mover");
  mover->SetLayer(9);
  mover->AddComponent<SphereCollider>();
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  // Set before the first step, so the overlapping pair is filtered from the start and gives no
  // enter.
  PhysicsWorld::Of(world()).IgnoreLayerCollision(4, 9);
  Step(3);
  EXPECT_TRUE(rec->events.empty()) << Join(rec->events);
  PhysicsWorld::Of(world()).IgnoreLayerCollision(4, 9, false);
  Step(2);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"TriggerEnter Mover", "TriggerStay* Mover"}));
  // The layers are passed in the opposite order here, as the rule holds for the pair whichever
  // comes first.
  PhysicsWorld::Of(world()).IgnoreLayerCollision(9, 4);
  Step(2);
  EXPECT_EQ(rec->events.back(), "TriggerExit Mover");
}

TEST_F(Triggers, SceneLayerRulesKeepALayerFromMeetingItself) {
  // Shots on one layer fly through each other but still meet everything else.
  LoadJson(R"({"objects": [
    {"name": "Rules", "components": [{"type": "PhysicsLayerRules",
      "ignore": [{"layerA": 8, "layerB": 8}, {"layerA": 40, "layerB": 1}]}]},
    {"name": "Shot A", "layer": 8, "components": [{"type": "SphereCollider", "isTrigger": true},
                                                  {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "Shot B", "layer": 8, "position": [0.3, 0, 0], "components": [{"type": "SphereCollider", "isTrigger": true},
                                                  {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "Zone", "position": [0, 0, 0.3], "components": [{"type": "BoxCollider", "isTrigger": true}]}]})");
  EXPECT_TRUE(logs.Contains("layers must be 0..31", LogLevel::Error)) << "the pair outside the layers is refused";
  // Recorders are added after loading but before the first Step, so they catch the enters.
  auto* a = world().Find("Shot A")->AddComponent<PhysicsRecorder>();
  auto* zone = world().Find("Zone")->AddComponent<PhysicsRecorder>();
  Step(2);
  EXPECT_EQ(a->events, (std::vector<std::string>{"TriggerEnter Zone", "TriggerStay* Zone"})) << "Shot B is not met";
  // Sorting a copy makes the comparison independent of pair order; "TriggerEnter" sorts before
  // "TriggerStay*", and A before B.
  std::vector<std::string> heard = zone->events;  // the order among pairs of one step is Bullet's
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"TriggerEnter Shot A", "TriggerEnter Shot B", "TriggerStay* Shot A",
                                             "TriggerStay* Shot B"}));
  // The valid rule is in force although its neighbour in the same list was refused, and it leaves
  // layer 8 free to meet layer 0.
  EXPECT_TRUE(PhysicsWorld::Of(world()).GetIgnoreLayerCollision(8, 8));
  EXPECT_FALSE(PhysicsWorld::Of(world()).GetIgnoreLayerCollision(8, 0));
}

TEST_F(Triggers, StaticTriggerMovedOntoABodyEnters) {
  // Colliders moved by the game through their transform are moved in the physics world.
  GameObject* body = Make("Mover");
  body->AddComponent<SphereCollider>();
  body->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* holder = Make("Holder");
  holder->transform().SetPosition({0, 0, 20});
  // The zone's local position stays at the origin, so its world position is the holder's, 20 units
  // from the body.
  GameObject* zone = Make("Zone", holder);
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  auto* rec = zone->AddComponent<PhysicsRecorder>();
  Step(2);
  EXPECT_TRUE(rec->events.empty());
  holder->transform().SetPosition({0, 0, 0});  // moves the child with it
  Step(1);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"TriggerEnter Mover"}));
  zone->transform().SetParent(nullptr, false);  // re-parented: local (0,0,0) is now world (0,0,0) too
  holder->transform().SetPosition({0, 0, 20});
  Step(1);
  EXPECT_EQ(rec->events.back(), "TriggerStay* Mover");
  // Local (0,0,0) now means world (0,0,20) again. The zone's own position is not set, so the
  // change of parent alone must move the collider.
  zone->transform().SetParent(holder, false);
  Step(1);
  EXPECT_EQ(rec->events.back(), "TriggerExit Mover");
}

}  // namespace
}  // namespace tf::test
