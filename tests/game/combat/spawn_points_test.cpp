// Placing the player at a level's start (created from its template, or moved to the spawn point its
// status names, unless a loaded game keeps its place) and summoning a companion (the previous one
// dies through its death step; the new one appears above the hit object facing the summoner's way).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"
#include "engine/input/input_system.h"
#include "engine/platform/settings_store.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bullet_status.h"
#include "game/combat/spawn_pet.h"
#include "game/combat/spawn_player.h"
#include "game/combat/status.h"
#include "game/shell/settings_keys.h"
#include "game/util/roles.h"
#include "tests/support/world_fixture.h"

namespace tf::game {

// Stands in for a companion AI: the summoner goes into `master` by field name.
class PetMasterProbe : public Component {
  TF_COMPONENT(PetMasterProbe, Component)
 public:
  ObjectRef master;
  Ref<StatusC> masterStatus;
  Vec3 offset{0};
  static void Describe(ClassBuilder<PetMasterProbe>& b) {
    // The strings given here are the names under which SpawnPetC::PointFieldAt finds the fields.
    // `offset` is listed too, so that there is a field that exists but cannot hold a reference.
    b.Field("master", &PetMasterProbe::master)
        .Field("masterStatus", &PetMasterProbe::masterStatus)
        .Field("offset", &PetMasterProbe::offset);
  }
};
TF_REGISTER_COMPONENT(PetMasterProbe);

// Stands in for the companion AI: records whom it was told to serve.
class AllyAiProbe : public AllyAi {
  TF_COMPONENT(AllyAiProbe, AllyAi)
 public:
  ObjectRef master;
  // Counts the calls, so that a companion told twice is noticed even though `master` would look
  // the same.
  int told = 0;
  void ServeMaster(GameObject& m) override {
    master = &m;
    ++told;
  }
};
// Registration lets a template name this class as a component type, which the companion AI test
// relies on.
TF_REGISTER_COMPONENT(AllyAiProbe);

namespace {

// Compares axis by axis, so a failure names the axis. Angles are not wrapped: 360 does not pass
// for 0.
void ExpectNear(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Builds its own world around a scene loader and a settings store, both of which the world uses
// through plain pointers and the fixture owns. Tests load a scene or make objects, step so that
// the spawner or summoner runs, and then inspect the world, the stored position and the log.
class SpawnTest : public test::WorldFixture {
 protected:
  // Done in the constructor rather than in SetUp, so that the world and its templates already
  // exist when the constructor of a derived fixture makes objects in it.
  SpawnTest() { Fresh(); }
  ~SpawnTest() override { world_.reset(); }  // before the settings store goes

  /// A new world for the next case of a table, with a fresh settings store.
  void Fresh() {
    // The old world goes first, while the loader and the store it points to are still alive;
    // replacing either of them earlier would leave it with a dangling pointer.
    world_.reset();
    scenes_.reset();
    store_ = std::make_unique<SettingsStore>();
    // The same seed for each world keeps random results repeatable between cases and runs.
    world_ = std::make_unique<World>(kSeed);
    world_->time().SetFixedDeltaTime(kFrameTime);
    scenes_ = std::make_unique<SceneLoader>(*world_, DefaultContentRoot());
    world_->SetSceneSource(scenes_.get());
    world_->SetService(store_.get());
    scenes_->AddTemplateFromString("shark_player", R"({"object": {"name": "Shark", "tag": "Player",
      "components": [{"type": "StatusC", "maxHealth": 100, "health": 100}]}})");
    scenes_->AddTemplateFromString("pup_bones", R"({"object": {"name": "PupBones"}})");
    // Naming "pup_bones" as the death body gives the pup's death a visible trace, which the second
    // summon test looks for.
    scenes_->AddTemplateFromString("pup", R"({"object": {"name": "Pup", "tag": "Ally", "components": [
      {"type": "StatusC", "maxHealth": 50, "health": 50, "deathBody": "pup_bones"}]}})");
  }

  // Reads back the position that the spawner saved, from the store of the current world.
  Vec3 StoredPosition() {
    Settings s = Settings::Of(world());
    return {s.Get(keys::PlayerX), s.Get(keys::PlayerY), s.Get(keys::PlayerZ)};
  }

  // Counts rather than searches, so tests can also catch a warning that is repeated or that should
  // be absent. Lines of other levels are ignored even if their text matches.
  int Warnings(const std::string& fragment) const {
    int n = 0;
    for (const LogLine& line : logs.Lines())
      if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  int LiveTagged(const std::string& tag) {
    int n = 0;
    // An object with a pending destroy request can still turn up in the tag search, so it is left
    // out of the count.
    for (GameObject* o : world().AllWithTag(tag)) n += o->IsDestroyRequested() ? 0 : 1;
    return n;
  }

  std::unique_ptr<SettingsStore> store_;
};

// --- The player at the start ------------------------------------------------------------------

TEST_F(SpawnTest, WithoutAPlayerOneIsMadeAtTheSpawnerAndHandedToTheCamera) {
  LoadJson(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "ARPGcameraC"}]},
    {"name": "Spawner", "position": [3, 1, -4], "rotation": [0, 90, 0],
     "components": [{"type": "SpawnPlayerC", "player": "shark_player"}]}]})");
  InputSystem& input = InputSystem::Of(world());
  // Guards the later cursor check: the lock seen after the step has to come from placing the
  // player.
  ASSERT_FALSE(input.cursor().lockMode == CursorLockMode::Locked);
  Step();

  ASSERT_EQ(world().FindGameObjectsWithTag("Player").size(), 1u);
  GameObject* player = world().FindWithTag("Player");
  ExpectNear(player->transform().position(), {3, 1, -4});
  ExpectNear(player->transform().eulerAngles(), {0, 90, 0});
  EXPECT_EQ(world().Find("Camera")->GetComponent<ARPGcameraC>()->target.Get(), player);
  ExpectNear(StoredPosition(), {3, 1, -4});
  EXPECT_EQ(input.cursor().lockMode, CursorLockMode::Locked);
  EXPECT_FALSE(input.cursor().visible);
}

TEST_F(SpawnTest, WithoutAPlayerOrATemplateNothingIsMade) {
  LoadJson(R"({"objects": [{"name": "Spawner", "position": [3, 1, -4], "components": [{"type": "SpawnPlayerC"}]}]})");
  Step();
  EXPECT_EQ(world().FindWithTag("Player"), nullptr);
  EXPECT_EQ(Warnings("no player template"), 1);
  // With no player placed, the cursor is not captured either.
  EXPECT_NE(InputSystem::Of(world()).cursor().lockMode, CursorLockMode::Locked);
}

TEST_F(SpawnTest, AnExistingPlayerGoesToItsSpawnPointUnlessAGameWasLoaded) {
  struct Case {
    const char* what;
    bool loadedGame;
    const char* pointName;
    bool ownCamera;  // the player's attack controller names its follow camera
    Vec3 rootAt;
    float rootYaw;
    bool sceneCamerasStay;
  };
  // The second row names a valid spawn point and still expects the old place, so the loaded game
  // has to win over the point. The scene cameras go in the rows where the player names its own
  // camera, whether or not it moves.
  const Case cases[] = {
      {"moved to its spawn point", false, "Gate2", true, {10, 0, 5}, 180, false},
      {"a loaded game keeps its place", true, "Gate2", true, {1, 2, 3}, 0, false},
      {"an unknown spawn point leaves it", false, "Nowhere", false, {1, 2, 3}, 0, true},
      {"no spawn point named", false, "", false, {1, 2, 3}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Fresh() leaves the log alone, so it is emptied here to keep the warning count per case.
    logs.Clear();
    // The flag is reached through the world, so it has to be set after Fresh() has made the new
    // one and before the step that reads it.
    SpawnPlayerC::onLoadGame(world()) = c.loadedGame;
    // The tagged player sits one unit above its root; the root is what moves.
    LoadJson(std::string(R"({"objects": [
      {"name": "Gate2", "position": [10, 0, 5], "rotation": [0, 180, 0]},
      {"name": "PlayerRoot", "position": [1, 2, 3], "children": [
        {"name": "Shark", "tag": "Player", "position": [0, 1, 0], "components": [
          {"type": "StatusC", "maxHealth": 100, "health": 100, "spawnPointName": ")") +
             c.pointName + R"("},
          {"type": "AttackTriggerC", "enabled": false, "Maincam": )" +
             (c.ownCamera ? R"("PlayerRoot/FollowCam")" : "null") + R"(}]},
        {"name": "FollowCam", "tag": "MainCamera"}]},
      {"name": "SceneCam", "tag": "MainCamera"},
      {"name": "OtherCam", "tag": "MainCamera"},
      {"name": "Spawner", "position": [-50, 0, 0], "components": [{"type": "SpawnPlayerC", "player": "shark_player"}]}]})");
    Step();

    ASSERT_EQ(LiveTagged("Player"), 1) << "nobody new is made";
    GameObject* root = world().Find("PlayerRoot");
    ASSERT_NE(root, nullptr);
    ExpectNear(root->transform().position(), c.rootAt);
    EXPECT_NEAR(root->transform().eulerAngles().y, c.rootYaw, 1e-3f);
    const Vec3 playerAt = world().Find("PlayerRoot/Shark")->transform().position();
    // The tagged child keeps its offset of one unit up. In the first row the root goes to (10, 0,
    // 5) and the player to (10, 1, 5); the turn by 180 degrees is about the vertical axis and does
    // not change that.
    ExpectNear(playerAt, c.rootAt + Vec3(0, 1, 0));
    // What is saved is the position of the tagged player, not that of its root: (10, 1, 5) in the
    // first row, (1, 3, 3) in the others.
    ExpectNear(StoredPosition(), playerAt);
    EXPECT_FALSE(SpawnPlayerC::onLoadGame(world())) << "seen once, then cleared";
    // The follow camera has the same tag as the scene cameras but survives in each row, including
    // those where the player does not name it.
    EXPECT_NE(world().Find("PlayerRoot/FollowCam"), nullptr);
    EXPECT_EQ(world().Find("SceneCam") != nullptr, c.sceneCamerasStay);
    EXPECT_EQ(world().Find("OtherCam") != nullptr, c.sceneCamerasStay);
    // Only the row with the unknown name may warn, and only once.
    EXPECT_EQ(Warnings("no spawn point named 'Nowhere'"), std::string(c.pointName) == "Nowhere" ? 1 : 0);
  }
}

// --- Summoning a companion --------------------------------------------------------------------

class SummonTest : public SpawnTest {
 protected:
  SummonTest() {
    summoner = Make("Summoner");
    summoner->SetTag("Player");
    // The yaw of 90 degrees differs from the default, so a companion that takes over the
    // summoner's facing can be told from one that does not.
    summoner->transform().SetPositionAndRotation({-2, 0, 0}, math::Euler({0, 90, 0}));
    attack = summoner->AddComponent<AttackTriggerC>();
    attack->SetEnabled(false);  // only its companion slot matters here
  }

  /// A summoning hit object at `at` whose damage carrier names `shooter`.
  GameObject* Summon(Vec3 at, GameObject* shooter, bool withCarrier = true) {
    // Nothing is summoned yet when this returns: the component acts in a later step, which leaves
    // callers time to change its fields. A null shooter is allowed and gives a carrier that names
    // nobody.
    GameObject* hit = Make("SummonHit");
    hit->transform().SetPosition(at);
    if (withCarrier) hit->AddComponent<BulletStatusC>()->shooter = shooter;
    auto* spawn = hit->AddComponent<SpawnPetC>();
    spawn->petPrefab = TemplateRef{"pup", scenes().Template(world(), "pup")};
    return hit;
  }

  GameObject* summoner = nullptr;
  AttackTriggerC* attack = nullptr;
};

TEST_F(SummonTest, TheCompanionAppearsAboveTheHitFacingTheSummonersWay) {
  ObjectRef hit = Summon({4, 1, 2}, summoner);
  Step();
  GameObject* pet = attack->pet.Get();
  ASSERT_NE(pet, nullptr);
  EXPECT_TRUE(pet->CompareTag("Ally"));
  // The default height is 0.3 above the hit object: 1 + 0.3 = 1.3, with x and z unchanged.
  ExpectNear(pet->transform().position(), {4, 1.3f, 2});
  ExpectNear(pet->transform().eulerAngles(), {0, 90, 0});
  EXPECT_FALSE(hit) << "the hit object is removed";
  EXPECT_EQ(LiveTagged("Ally"), 1);

  // A raised offset from the scene.
  ObjectRef high = Summon({0, 0, 0}, summoner);
  // Set before the component's first step, so it replaces the default: the companion appears at 0
  // + 2.5, not 0.3.
  high->GetComponent<SpawnPetC>()->additionY = 2.5f;
  Step(2);
  ExpectNear(attack->pet->transform().position(), {0, 2.5f, 0});
}

TEST_F(SummonTest, ASecondSummonKillsTheFirstThroughItsDeathStep) {
  Summon({4, 1, 2}, summoner);
  Step();
  // A copy of the handle, because the summoner's slot will be pointed at the second companion.
  ObjectRef first = attack->pet;
  ASSERT_TRUE(first);
  // Moved away from where it appeared, so the bones at (6, 0, 6) show that the death body is left
  // where the companion was when it died.
  first->transform().SetPosition({6, 0, 6});

  Summon({0, 0, 0}, summoner);
  Step(2);
  EXPECT_FALSE(first) << "the death step removes the body";
  GameObject* bones = world().Find("PupBones");
  ASSERT_NE(bones, nullptr) << "and leaves its death body";
  ExpectNear(bones->transform().position(), {6, 0, 6});
  ASSERT_TRUE(attack->pet);
  EXPECT_NE(attack->pet.Get(), first.Get());
  EXPECT_EQ(LiveTagged("Ally"), 1);
}

TEST_F(SummonTest, TheCompanionAiIsToldItsMaster) {
  // Without a companion AI the companion still comes, and the missing AI is said once.
  Summon({4, 1, 2}, summoner);
  Step();
  EXPECT_TRUE(attack->pet);
  EXPECT_EQ(Warnings("has no companion AI"), 1);

  // Adding the template returns the prototype that the TemplateRef needs beside its name. This pup
  // carries the AI probe and has no death body.
  TemplateRef withAi{"pup_ai", scenes().AddTemplateFromString("pup_ai", R"({"object": {"name": "Pup", "tag": "Ally",
    "components": [{"type": "StatusC", "maxHealth": 50, "health": 50}, {"type": "AllyAiProbe"}]}})")};
  GameObject* hit = Summon({4, 1, 2}, summoner);
  hit->GetComponent<SpawnPetC>()->petPrefab = withAi;
  Step();
  // The slot must already hold the second companion here, since the first was made without the
  // probe.
  ASSERT_TRUE(attack->pet);
  auto* ai = attack->pet->GetComponent<AllyAiProbe>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->master.Get(), summoner);
  EXPECT_EQ(ai->told, 1);
  // The log was not cleared in between, so a total of still one means that the second summon added
  // no warning.
  EXPECT_EQ(Warnings("has no companion AI"), 1) << "the second companion has one";
}

TEST_F(SummonTest, AFieldIsPointedAtTheMasterByItsName) {
  auto* status = summoner->AddComponent<StatusC>();
  auto* probe = Make("Pet")->AddComponent<PetMasterProbe>();
  // Called directly, without a hit object or a step. An object handle receives the master itself,
  // while a typed component handle receives the matching component found on it.
  EXPECT_TRUE(SpawnPetC::PointFieldAt(*probe, "master", *summoner));
  EXPECT_EQ(probe->master.Get(), summoner);
  EXPECT_TRUE(SpawnPetC::PointFieldAt(*probe, "masterStatus", *summoner)) << "a component handle takes its class";
  EXPECT_EQ(probe->masterStatus.Get(), status);

  GameObject* bare = Make("Bare");
  EXPECT_FALSE(SpawnPetC::PointFieldAt(*probe, "masterStatus", *bare)) << "no StatusC there";
  EXPECT_FALSE(SpawnPetC::PointFieldAt(*probe, "offset", *summoner)) << "not a reference";
  EXPECT_FALSE(SpawnPetC::PointFieldAt(*probe, "boss", *summoner)) << "no such field";
  // The refused calls must leave the earlier assignment as it was.
  EXPECT_EQ(probe->master.Get(), summoner);
}

TEST_F(SummonTest, WithoutASummonerTheHitGoesAndNobodyComes) {
  struct Case {
    const char* what;
    bool carrier;
    const char* says;
  };
  const Case cases[] = {
      {"no damage carrier", false, "no damage carrier"},
      {"a carrier without a shooter", true, "has no shooter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases run in one world, so the log is emptied to count each case's own warning.
    logs.Clear();
    ObjectRef hit = Summon({1, 1, 1}, nullptr, c.carrier);
    Step();
    EXPECT_FALSE(hit);
    EXPECT_EQ(LiveTagged("Ally"), 0);
    EXPECT_EQ(Warnings(c.says), 1);
  }

  // A summoner without an attack controller still gets its companion, only untracked.
  GameObject* diver = Make("Diver");
  Summon({2, 0, 0}, diver);
  Step();
  // The failed summons above left no companion, so the one counted here is the diver's.
  EXPECT_EQ(LiveTagged("Ally"), 1);
}

}  // namespace
}  // namespace tf::game
