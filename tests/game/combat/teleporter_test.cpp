// Scene doorways: the player entering one takes the spawn point name along, mounts are told to go,
// and the next scene loads; a frozen player at a doorway closed to mounts, or anyone else, does
// nothing.

#include "game/combat/teleporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/status.h"
#include "game/creatures/global_condition.h"
#include "tests/support/world_fixture.h"

namespace tf::game {

// A mount that counts being told to remove itself.
class TeleportMountProbe : public Component {
  TF_COMPONENT(TeleportMountProbe, Component)
 public:
  // A count instead of a flag, so that a mount told twice by one passage would fail the tests.
  int told = 0;
  void DestroySelf() { ++told; }
  static void Describe(ClassBuilder<TeleportMountProbe>& b) {
    // Binding the method to its name is what lets SendMessage reach it.
    b.Message("DestroySelf", &TeleportMountProbe::DestroySelf);
  }
};
// The scene text in Build() creates this component by its type name, which requires the
// registration.
TF_REGISTER_COMPONENT(TeleportMountProbe);

namespace {

class TeleporterTest : public test::WorldFixture {
 protected:
  // Every test starts with a built world; tests that need a second clean start call Build() again.
  TeleporterTest() { Build(); }

  /// A new world: the player, two mounts that listen, one that does not, and the doorway.
  void Build() {
    ResetWorld();
    scenes_->AddSceneFromString("Reef", R"({"objects": [{"name": "ReefGate"}]})");
    // The player is recognised by its tag, not its name, and begins with the spawn point "Start"
    // so that a handover is visible. Crab has a collider but another tag, and Raft is a mount with
    // nothing to receive the message.
    LoadJson(R"({"objects": [
      {"name": "Shark", "tag": "Player", "components": [{"type": "BoxCollider"},
        {"type": "StatusC", "maxHealth": 100, "health": 100, "spawnPointName": "Start"}]},
      {"name": "Crab", "tag": "Enemy", "components": [{"type": "BoxCollider"}]},
      {"name": "Turtle", "tag": "Mount", "components": [{"type": "TeleportMountProbe"}]},
      {"name": "Ray", "tag": "Mount", "components": [{"type": "TeleportMountProbe"}]},
      {"name": "Raft", "tag": "Mount"},
      {"name": "Door", "components": [{"type": "BoxCollider", "isTrigger": true},
        {"type": "TeleporterC", "teleportToMap": "Reef", "spawnPointName": "ReefGate"}]}]})");
    Step();
    // Both pointers belong to the world just loaded and have to be fetched again after each reset.
    door = world().Find("Door")->GetComponent<TeleporterC>();
    status = world().Find("Shark")->GetComponent<StatusC>();
  }

  Collider& ColliderOf(const char* name) { return *world().Find(name)->GetComponent<Collider>(); }
  // The lookup is not checked for null, so it may be used for Turtle and Ray but not for Raft,
  // which carries no probe.
  int Told(const char* mount) { return world().Find(mount)->GetComponent<TeleportMountProbe>()->told; }

  TeleporterC* door = nullptr;
  StatusC* status = nullptr;
};

TEST_F(TeleporterTest, ThePlayerEnteringTakesTheSpawnPointAndTheSceneLoads) {
  EXPECT_TRUE(door->allowMountEnter) << "open to mounts by default";
  // The handler is called directly, so the result does not depend on the physics step finding an
  // overlap.
  door->OnTriggerEnter(ColliderOf("Shark"));
  EXPECT_EQ(status->spawnPointName, "ReefGate");
  EXPECT_EQ(Told("Turtle"), 1);
  EXPECT_EQ(Told("Ray"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0) << "a mount without a receiver is fine";
  // The load is only requested here and carried out during the next Step(). The old scene's status
  // and mounts are therefore read before that step.
  EXPECT_TRUE(world().HasPendingSceneLoad());
  Step();
  EXPECT_EQ(world().activeSceneName(), "Reef");
  EXPECT_NE(world().Find("ReefGate"), nullptr);
}

TEST_F(TeleporterTest, WhoMayEnter) {
  struct Case {
    const char* what;
    const char* entering;
    bool allowMountEnter, frozen;
    bool opens;
  };
  // A passage is refused when the entering object is not the player, or when freezePlayer is set
  // and allowMountEnter is false. Neither flag alone stops the player, as the second and third
  // cases show.
  const Case cases[] = {
      {"the player", "Shark", true, false, true},
      {"a frozen player at a doorway open to mounts", "Shark", true, true, true},
      {"the player at a doorway closed to mounts", "Shark", false, false, true},
      {"a frozen player at a doorway closed to mounts", "Shark", false, true, false},
      {"anyone else", "Crab", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    door->allowMountEnter = c.allowMountEnter;
    // Set after Build(), since the globals are looked up through the world and the reset would
    // leave this value behind.
    GlobalConditionC::Globals(world()).freezePlayer = c.frozen;
    door->OnTriggerEnter(ColliderOf(c.entering));
    // The effects go together: a refused passage must leave the old spawn point, send no message
    // and request no load.
    EXPECT_EQ(status->spawnPointName, c.opens ? "ReefGate" : "Start");
    EXPECT_EQ(Told("Turtle"), c.opens ? 1 : 0);
    EXPECT_EQ(world().HasPendingSceneLoad(), c.opens);
  }
}

TEST_F(TeleporterTest, ChangeMapIsAlsoASceneOperation) {
  // Sent by name, as a scene would do it, which also checks that the method is bound as a message.
  // Nobody enters, so the mounts are told but the spawn point stays.
  world().Find("Door")->SendMessage("ChangeMap");
  EXPECT_EQ(Told("Ray"), 1);
  EXPECT_EQ(status->spawnPointName, "Start") << "only entering hands over the spawn point";
  Step();
  EXPECT_EQ(world().activeSceneName(), "Reef");

  // Without a scene name nothing loads, and the log says why.
  Build();
  // The first half has already moved on to Reef, so the door used here comes from the fresh build.
  door->teleportToMap.clear();
  door->ChangeMap();
  EXPECT_FALSE(world().HasPendingSceneLoad());
  EXPECT_TRUE(logs.Contains("no teleportToMap", LogLevel::Warning));
}

}  // namespace
}  // namespace tf::game
