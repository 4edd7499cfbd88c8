// The harbour city's gameplay scene with its real content: which quests it holds, what their
// levels hold for the quest rules (buildings in 5 and 17, jet skis and an unmarked boat in 12,
// kill zones in 15), the flyover each of them opens with, and the relay's choice of world for a level.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/vehicle_health.h"
#include "game/creatures/vehicle_movement.h"
#include "game/quest/camera_path.h"
#include "game/quest/collide_and_kill.h"
#include "game/quest/game_play.h"
#include "game/shell/loading.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

const std::set<int> kCityQuests = {5, 11, 12, 15, 17, 19, 22};

class CityScene : public QuestFixture {
 public:
  CityScene() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
  }
  /// Loads the city for quest `index` and starts it once the briefing is up.
  void StartQuest(int index) {
    Settings::Of(world()).Set(keys::CurrentLevel, index + 1);
    ASSERT_TRUE(world().LoadSceneNow("CityGamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->currentQuest, index);
    // Every city quest opens with the harbour flyover; skipped, the briefing follows.
    EXPECT_TRUE(quest->CutScenePlaying());
    quest->SkipCutScene();
    Step(2);
    quest->StartGame();
    Step(2);
  }
  GameObject* Level(int index) { return quest->Quest[static_cast<size_t>(index)].Level.Get(); }
  /// Wrecks a target as the damage carrier does.
  static void Wreck(GameObject& o) {
    auto* health = o.GetComponent<VehicleHealth>();
    ASSERT_NE(health, nullptr) << o.name();
    health->Health = 0;
    health->CheckHealth();
  }
};

TEST_F(CityScene, HoldsTheWholeQuestTableWithLevelsForItsOwnQuests) {
  Settings::Of(world()).Set(keys::CurrentLevel, 6);
  ASSERT_TRUE(world().LoadSceneNow("CityGamePlay"));
  quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  ASSERT_EQ(quest->Quest.size(), 25u) << "an index means the same quest in both worlds (the sea's 23, two baby-care levels)";
  for (int i = 0; i < static_cast<int>(quest->Quest.size()); ++i)
    EXPECT_EQ(quest->Quest[static_cast<size_t>(i)].Level.Get() != nullptr, kCityQuests.count(i) == 1) << "quest " << i;
  Step(5);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << (logs.Lines().empty() ? "" : logs.Lines().back().text);

  // The street traffic drives its loops and counts for nothing.
  int cars = 0;
  for (VehicleMovement* route : world().FindObjectsOfType<VehicleMovement>()) {
    ++cars;
    EXPECT_TRUE(route->driving()) << route->gameObject().name();
    EXPECT_GT(route->wayPoints.size(), 4u);
    EXPECT_FALSE(route->GetComponent<VehicleHealth>()->WouldCount(12)) << "a car is no quest target";
  }
  EXPECT_GE(cars, 4);
}

// Quest 5: each boathouse counts and wakes the level's first child; quest 17: each warehouse frees
// its own first child.
TEST_F(CityScene, BuildingsOfQuestsFiveAndSeventeenCountAndFreeTheirCompanions) {
  for (int index : {5, 17}) {
    SCOPED_TRACE("quest " + std::to_string(index));
    ASSERT_NO_FATAL_FAILURE(StartQuest(index));
    GameObject* level = Level(index);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->activeInHierarchy());
    std::vector<GameObject*> buildings;
    for (GameObject* o : level->transform().children())
      if (o->CompareTag("Building")) buildings.push_back(o);
    ASSERT_EQ(static_cast<int>(buildings.size()), quest->Quest[static_cast<size_t>(index)].ObjectsDestroyInLevel);
    for (size_t k = 0; k < buildings.size(); ++k) {
      GameObject* building = buildings[k];
      ASSERT_TRUE(building->GetComponent<VehicleHealth>()->WouldCount(index));
      FollowPlayer* freed = index == 5 ? level->transform().GetChild(0)->GetComponent<FollowPlayer>()
                                       : building->transform().GetChild(0)->GetComponent<FollowPlayer>();
      ASSERT_NE(freed, nullptr) << "the companion is the first child";
      if (index == 17 || k == 0) {
        EXPECT_FALSE(freed->enabled()) << "it waits until the wreck";
      }
      Wreck(*building);
      EXPECT_EQ(quest->objectDestroyed, static_cast<int32_t>(k + 1));
      EXPECT_TRUE(freed->enabled()) << building->name() << " freed its companion";
    }
  }
}

TEST_F(CityScene, QuestTwelveCountsItsJetSkisButNotTheUnmarkedBoat) {
  ASSERT_NO_FATAL_FAILURE(StartQuest(12));
  GameObject* level = Level(12);
  ASSERT_NE(level, nullptr);
  GameObject* boat = nullptr;
  std::vector<GameObject*> skis;
  for (GameObject* o : level->transform().children()) {
    if (o->name().find("Jet_Ski") != std::string::npos) skis.push_back(o);
    if (o->name().find("Boat") != std::string::npos) boat = o;
  }
  ASSERT_NE(boat, nullptr);
  ASSERT_EQ(static_cast<int>(skis.size()), quest->Quest[12].ObjectsDestroyInLevel);
  GameObject* marker = boat->GetComponent<VehicleHealth>()->PointingTarget.Get();
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->activeInHierarchy()) << "the boat's marker is off";
  EXPECT_FALSE(boat->GetComponent<VehicleHealth>()->WouldCount(12));
  Wreck(*boat);
  EXPECT_EQ(quest->objectDestroyed, 0) << "an unmarked boat counts nothing";
  for (size_t k = 0; k < skis.size(); ++k) {
    Wreck(*skis[k]);
    EXPECT_EQ(quest->objectDestroyed, static_cast<int32_t>(k + 1)) << skis[k]->name();
  }
  Step(2);
  EXPECT_TRUE(quest->temp) << "the quest is won once every jet ski is wrecked";
}

TEST_F(CityScene, QuestFifteensKillZonesCountACheckpointAndSpareThePlayer) {
  ASSERT_NO_FATAL_FAILURE(StartQuest(15));
  GameObject* level = Level(15);
  ASSERT_NE(level, nullptr);
  std::vector<GameObject*> zones;
  for (GameObject* o : level->transform().children())
    if (auto* zone = o->GetComponent<CollideAndKill>()) {
      EXPECT_TRUE(zone->DestroyMe);
      EXPECT_EQ(zone->TargetTag, "Player");
      EXPECT_FALSE(o->CompareTag("CheckPoint")) << "the player's trigger handler must not count it a second time";
      zones.push_back(o);
    }
  ASSERT_EQ(static_cast<int>(zones.size()), quest->Quest[15].CheckPointsInLevel);
  GameObject* player = world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  auto* status = player->GetComponent<StatusC>();
  ASSERT_NE(status, nullptr);
  // The player swims into the first ring.
  auto* controller = player->GetComponent<CharacterController>();
  ASSERT_NE(controller, nullptr);
  const Vec3 ring = zones[0]->transform().position();
  for (int i = 0; i < 120 && quest->checkPoints == 0; ++i) {
    const Vec3 to = ring - player->transform().position();
    controller->Move(to * 0.2f);
    Step(1);
  }
  EXPECT_EQ(quest->checkPoints, 1);
  EXPECT_FALSE(status->dead) << "in quest 15 a ring counts instead of killing";
  EXPECT_FALSE(zones[0]->GetComponent<Collider>()->enabled()) << "a ring counts once";
}

// Every city quest without a story of its own opens with a flight over the harbour by day: the
// camera stays above the water and its lid, passes through no quay, house or tower (their
// colliders), and ends low over the quest's own start point, looking on along its heading (north).
TEST_F(CityScene, EveryCityQuestOpensWithAFlyoverAboveTheWaterClearOfTheTown) {
  for (int index : kCityQuests) {
    SCOPED_TRACE("quest " + std::to_string(index));
    Settings::Of(world()).Set(keys::CurrentLevel, index + 1);
    ASSERT_TRUE(world().LoadSceneNow("CityGamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(quest->CutScenePlaying());
    Step(1);  // the colliders are in the physics world
    const CutSceneInfo* cut = nullptr;
    for (const CutSceneInfo& c : quest->CutScenes)
      if (c.UseInLevel == index) cut = &c;
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->Description.empty());
    GameObject* scene = cut->CutScene.Get();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->activeInHierarchy());
    // The spider queen's quest opens with her own story instead, over the Old Docks.
    if (index == 22) {
      EXPECT_EQ(scene->name(), "Spider Queen");
      continue;
    }
    EXPECT_EQ(scene->name(), "Harbour Flyover " + std::to_string(index));
    const CameraPath* path = scene->GetComponentInChildren<CameraPath>();
    ASSERT_NE(path, nullptr);
    ASSERT_GE(path->shots.size(), 2u);
    float seconds = 0;
    for (const CameraShot& shot : path->shots) seconds += shot.duration;

    const Transform& space = path->gameObject().transform().parent()->transform();
    Vec3 previous = space.TransformPoint(CameraPath::At(path->shots, 0).position);
    for (float t = 0.1f; t <= seconds + 0.05f; t += 0.1f) {
      const Vec3 at = space.TransformPoint(CameraPath::At(path->shots, t).position);
      EXPECT_GT(at.y, GamePlay::kOutOfWater) << "at " << t << " s";
      const std::optional<RaycastHit> hit = physics::Linecast(world(), previous, at, layers::kAll, QueryTriggers::Ignore);
      EXPECT_FALSE(hit.has_value()) << "at " << t << " s the camera passes through " << hit->gameObject->name();
      previous = at;
    }
    const CameraPath::Pose end = CameraPath::At(path->shots, seconds);
    const Vec3 start = Level(index)->transform().position();
    const Vec3 last = space.TransformPoint(end.position), target = space.TransformPoint(end.lookAt);
    EXPECT_LT(glm::length(Vec2(last.x - start.x, last.z - start.z)), 20.0f) << "the flight ends over the quest's start";
    EXPECT_GT(target.z - last.z, 0.0f) << "looking north, as the quest starts";
  }
}

// The relay's choice: the city's levels in its scene, everything else and free mode in the jungle.
TEST_F(CityScene, TheRelayLoadsTheWorldOfTheChosenLevel) {
  struct Case {
    int level, freeMode;
    const char* scene;
  };
  ASSERT_TRUE(world().LoadSceneNow("Loading"));
  loading* relay = world().FindObjectOfType<loading>();
  ASSERT_NE(relay, nullptr);
  for (const Case& c : {Case{6, 0, "CityGamePlay"}, Case{23, 0, "CityGamePlay"}, Case{1, 0, "GamePlay"},
                        Case{7, 0, "GamePlay"}, Case{22, 0, "GamePlay"}, Case{6, 1, "GamePlay"}}) {
    Settings::Of(world()).Set(keys::CurrentLevel, c.level);
    Settings::Of(world()).Set(keys::FreeMode, c.freeMode);
    EXPECT_EQ(relay->SceneForChoice(), c.scene) << "level " << c.level << ", free mode " << c.freeMode;
  }
}

}  // namespace
}  // namespace tf::game::test
