// The creature spawners: the fish school on its ring (placement, heights, the box volume, the
// top-up and empty messages), the five enemies dropped near the player, the interval spawner with
// its shared stop flag, the one-shot respawner and the activator of inactive enemies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/terrain_collider.h"
#include "game/creatures/active_enemy_after_time.h"
#include "game/creatures/enemy_spawner_script.h"
#include "game/creatures/respawn_monster.h"
#include "game/creatures/spawn_enemy.h"
#include "game/creatures/spawn_system.h"
#include "game/quest/quest_manager.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Tolerance for positions and rotations that went through float arithmetic.
constexpr float kEps = 1e-3f;

// Shared helpers: templates from strings, the live objects of a tag, a quest controller.
class SpawnerFixture : public test::WorldFixture {
 protected:
  TemplateRef AddTemplate(const std::string& name, const std::string& objectJson) {
    GameObject* proto = scenes().AddTemplateFromString(name, R"({"object": )" + objectJson + "}");
    // An expectation rather than an assertion, because gtest's fatal assertions cannot be used in
    // a function that returns a value.
    EXPECT_NE(proto, nullptr) << name;
    return TemplateRef{name, proto};
  }
  /// A creature template with a controller of `height` (none when `height` < 0).
  TemplateRef Creature(const std::string& name, float height, const std::string& tag = "Fish") {
    // Stays empty for a negative height, which yields a template with an empty component list. A
    // height of 0 would still get a controller.
    std::string components;
    if (height >= 0)
      components = R"({"type": "CharacterController", "height": )" + std::to_string(height) + R"(, "radius": 0.3})";
    return AddTemplate(name, R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "components": [)" + components + "]}");
  }
  /// Live objects with `tag` whose removal is not pending.
  std::vector<GameObject*> Live(const std::string& tag) {
    // An object marked for removal can still be found by its tag until the frame ends, so it is
    // filtered out here. Tests may therefore count right after Destroy().
    std::vector<GameObject*> out;
    for (GameObject* o : world().FindGameObjectsWithTag(tag))
      if (!o->IsDestroyRequested()) out.push_back(o);
    return out;
  }
  // The list holds default quests, as the spawners are tested on its length and the current index
  // alone. An index equal to the length means that the list is finished.
  QuestManager* Quest(int quests, int current, bool freeMode) {
    auto* q = Make("Quest Controller")->AddComponent<QuestManager>();
    q->Quest.resize(static_cast<size_t>(quests));
    q->currentQuest = current;
    q->isFreeModeActive = freeMode;
    return q;
  }
  /// Steps until `seconds` of game time have passed since the world began.
  void StepUntil(double seconds) { StepSeconds(seconds - world().time().time()); }
};

// --- SpawnSystem: placement ------------------------------------------------------------------

// A planar terrain over [-40, 40] on x and z: its height is exact at every point, not only at the
// samples, so the expected ground is known without asking the terrain.
float PlaneHeight(float x, float z) { return 5 + 0.05f * (x + 40) + 0.1f * (z + 40); }

class SpawnSystemFixture : public SpawnerFixture {
 protected:
  // Three samples per side over 80 units lie 40 apart, at -40, 0 and 40. Heights are stored row by
  // row with x running fastest, so the sample for column i and row j has index j * 3 + i. The
  // middle one is 5 + 2 + 4 = 11.
  void SlopedTerrain() {
    GameObject* o = Make("Terrain");
    o->transform().SetPosition({-40, 0, -40});
    auto* t = o->AddComponent<TerrainCollider>();
    t->resolution = 3;
    t->size = {80, 80};
    t->heights.clear();
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) t->heights.push_back(PlaneHeight(-40 + 40.0f * i, -40 + 40.0f * j));
  }
  /// A spawner at `at` with a trigger box that holds the whole ring.
  SpawnSystem* Spawner(const Vec3& at, std::vector<TemplateRef> templates, bool box = true) {
    // The box reaches 40 units to each side while the ring ends at 30, so new fish appear inside
    // it. The box is added before the spawner, which takes it as its default destroyer at
    // start-up.
    GameObject* o = Make("Spawner");
    o->transform().SetPosition(at);
    if (box) {
      auto* b = o->AddComponent<BoxCollider>();
      b->isTrigger = true;
      b->size = Vec3(80);
    }
    auto* s = o->AddComponent<SpawnSystem>();
    s->enemyPrefab = std::move(templates);
    // Has to equal the tag in the fish templates, since School() and the spawner both find fish by
    // it.
    s->SpawnerTag = "Fish";
    return s;
  }
  std::vector<GameObject*> School() { return Live("Fish"); }
};

// One ground setting with the controller height and offset that decide how high a fish is placed.
struct PlacementCase {
  const char* name;
  bool useTerrain;
  float offset;
  float height;
};

class FishPlacement : public SpawnSystemFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Follows one complete run from the first frame to the tenth fish, then checks each position
// against a ground height computed without the terrain.
TEST_P(FishPlacement, EveryFishLandsOnTheRingAtGroundPlusHalfItsHeight) {
  const PlacementCase& c = GetParam();
  SlopedTerrain();
  // Off the origin on each axis, so a ring drawn around the world's centre, or a height taken from
  // the spawner, would fail.
  const Vec3 home(3, 7, -2);
  SpawnSystem* s = Spawner(home, {Creature("fish", c.height)});
  s->useTerrain = c.useTerrain;
  s->spawnHeightOffset = c.offset;

  Step();
  EXPECT_TRUE(s->isSpawning) << "the run starts with the spawner";
  // Spawns fall at 0.5, 1.0, 1.5 s and so on. The samples lie 0.05 s to either side of such a
  // moment to stay clear of frame rounding: none at 0.45, one at 0.55, five at 2.55.
  StepUntil(0.45);
  EXPECT_EQ(School().size(), 0u) << "each spawn waits spawnDelay first";
  StepUntil(0.55);
  EXPECT_EQ(School().size(), 1u);
  StepUntil(2.55);
  EXPECT_EQ(School().size(), 5u) << "one fish per spawnDelay";
  // The tenth fish is due at 5 s. The extra time would reveal an eleventh.
  StepUntil(8);
  ASSERT_EQ(School().size(), 10u) << "the run stops at maxEnemies";
  EXPECT_FALSE(s->isSpawning);
  EXPECT_EQ(s->curEnemies.size(), 10u);
  EXPECT_EQ(s->enemyHeight, std::vector<float>{c.height});
  EXPECT_EQ(s->length, 1);

  float nearest = 1e9f, farthest = 0;
  for (GameObject* fish : School()) {
    const Vec3 p = fish->transform().position();
    const float dx = p.x - home.x, dz = p.z - home.z;
    const float r = std::sqrt(dx * dx + dz * dz);
    nearest = std::min(nearest, r);
    farthest = std::max(farthest, r);
    EXPECT_GE(r, 20 - kEps) << fish->name();
    EXPECT_LE(r, 30 + kEps) << fish->name();
    // The angle is a whole number of degrees from 0 to 358.
    float degrees = glm::degrees(std::atan2(dz, dx));
    // atan2 returns -180 to 180, so -90 becomes 270. Values just below zero are left alone,
    // because rounding noise at 0 degrees would otherwise turn into 360 and break the limit of
    // 358.
    if (degrees < -0.01f) degrees += 360;
    EXPECT_NEAR(degrees, std::round(degrees), 0.01f);
    EXPECT_LE(std::round(degrees), 358.0f);
    const float ground = c.useTerrain ? PlaneHeight(p.x, p.z) : 0.0f;  // the spawner's own y is not used
    // With a height of 2.0 and an offset of 1.5 a fish sits 1.0 + 1.5 = 2.5 above the ground.
    EXPECT_NEAR(p.y, ground + c.height * 0.5f + c.offset, kEps) << "at x " << p.x << " z " << p.z;
    // A quaternion and its negative describe the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(fish->transform().rotation(), Quat(1, 0, 0, 0))), 1.0f, kEps) << "no rotation";
  }
  EXPECT_GT(farthest - nearest, 1.0f) << "distances are drawn, not fixed";
  // Compared with the whole school because the order in which tagged objects are returned is not
  // relied on.
  const Vec3 last = s->spawnPoint;
  const auto school = School();
  EXPECT_TRUE(std::any_of(school.begin(), school.end(),
                          [&](GameObject* f) { return glm::length(f->transform().position() - last) < kEps; }))
      << "spawnPoint keeps the last position";
}

INSTANTIATE_TEST_SUITE_P(Spawners, FishPlacement,
                         ::testing::Values(PlacementCase{"Terrain", true, 0, 0.8f},
                                           PlacementCase{"TerrainAndOffset", true, 1.5f, 2.0f},
                                           PlacementCase{"FlatGround", false, 0.5f, 1.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- SpawnSystem: where the templates and their heights come from ------------------------------

TEST_F(SpawnSystemFixture, HeightsAreMeasuredForAListSetInTheScene) {
  // The returned references are not needed: registering the templates lets the scene below name
  // them.
  Creature("tall", 2.0f);
  Creature("short", 0.8f);
  Creature("bare", -1);  // no controller
  // The scene supplies a height of 9 for each template. Were these used, fish would float at 4.5
  // instead of half their controller's height.
  LoadJson(R"({"objects": [{"name": "Spawner", "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [80, 80, 80]},
    {"type": "SpawnSystem", "enemyPrefab": ["tall", "short", "bare"], "enemyHeight": [9, 9, 9],
     "SpawnerTag": "Fish", "useTerrain": false}]}]})");
  auto* s = world().FindObjectOfType<SpawnSystem>();
  ASSERT_NE(s, nullptr);
  Step();
  // The template without a controller counts as height 0, so its fish stand directly on the flat
  // ground.
  EXPECT_EQ(s->enemyHeight, (std::vector<float>{2.0f, 0.8f, 0.0f})) << "the templates' controllers win over the scene";
  EXPECT_EQ(s->length, 3);
  EXPECT_TRUE(logs.Contains("'bare' has no character controller", LogLevel::Warning));
  StepUntil(8);
  ASSERT_EQ(School().size(), 10u);
  for (GameObject* fish : School()) {
    const float expected = fish->name() == "tall" ? 1.0f : fish->name() == "short" ? 0.4f : 0.0f;
    EXPECT_NEAR(fish->transform().position().y, expected, kEps) << fish->name();
  }
}

// A quest state and a kind of fish source, with the answer to whether an empty spawner list gets
// filled from it.
struct SourceCase {
  const char* name;
  bool questController;
  int quests, current;
  bool freeMode;
  bool sceneObjects;  // the fish list names inactive scene objects instead of templates
  bool takesFish;
};

class FishSource : public SpawnSystemFixture, public ::testing::WithParamInterface<SourceCase> {};

// The spawner starts with no templates. The outcome depends on whether the quest index is still
// inside the list or free mode is on.
TEST_P(FishSource, AnEmptyListTakesTheQuestControllersFishWhileAQuestOrFreeModeRuns) {
  const SourceCase& c = GetParam();
  std::vector<ObjectRef> fishes;
  if (c.sceneObjects) {
    for (auto [name, height] : {std::pair{"tall", 2.0f}, std::pair{"short", 0.8f}}) {
      GameObject* o = Make(name);
      o->SetTag("Fish");
      o->AddComponent<CharacterController>()->height = height;
      // Inactive sources must still give active copies. The sources also do not show up in the
      // count of School(), as the expected 4 are copies only.
      o->SetActive(false);
      fishes.emplace_back(o);
    }
  } else {
    fishes = {ObjectRef(Creature("tall", 2.0f).prototype), ObjectRef(Creature("short", 0.8f).prototype)};
  }
  // The controller is filled before the first step, since the spawner looks for its fish when it
  // starts.
  if (c.questController) Quest(c.quests, c.current, c.freeMode)->Fishes = fishes;
  SpawnSystem* s = Spawner({0, 0, 0}, {});
  s->useTerrain = false;
  Step();
  // Spawns at 0.5, 1.0, 1.5 and 2.0 s make four fish by now.
  StepUntil(2.1);

  if (c.takesFish) {
    ASSERT_EQ(s->enemyPrefab.size(), 2u);
    EXPECT_EQ(s->enemyPrefab[0].name, "tall");
    EXPECT_EQ(s->enemyHeight, (std::vector<float>{2.0f, 0.8f}));
    EXPECT_EQ(s->length, 2);
    EXPECT_EQ(School().size(), 4u) << "the copies are active even when the source is not";
  } else {
    EXPECT_TRUE(s->enemyPrefab.empty());
    EXPECT_EQ(s->length, 0);
    EXPECT_EQ(School().size(), 0u);
    EXPECT_FALSE(s->isSpawning);
    EXPECT_TRUE(logs.Contains("nothing spawns", LogLevel::Warning));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spawners, FishSource,
    ::testing::Values(SourceCase{"QuestRunning", true, 3, 1, false, false, true},
                      SourceCase{"LastQuest", true, 3, 2, false, false, true},
                      SourceCase{"QuestListFinished", true, 3, 3, false, false, false},
                      SourceCase{"FreeModeAfterTheList", true, 3, 3, true, false, true},
                      SourceCase{"SceneObjectsAsFish", true, 3, 0, false, true, true},
                      SourceCase{"NoQuestController", false, 0, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Combines a template without a prototype, no box and no terrain. Start-up reports the box and the
// template; the run then reports the skipped spawns and the absent ground.
TEST_F(SpawnSystemFixture, BadInputIsReportedAndSpawnsNothing) {
  SpawnSystem* noBox = Spawner({0, 0, 0}, {TemplateRef{"ghost", nullptr}}, false);
  noBox->useTerrain = true;  // no terrain either
  Step();
  EXPECT_TRUE(logs.Contains("no box collider", LogLevel::Warning));
  EXPECT_TRUE(logs.Contains("'ghost' is not loaded", LogLevel::Warning));
  // Ten tries at half a second take 5 s, so the run must have ended although no fish was made.
  StepUntil(6);
  EXPECT_TRUE(logs.Contains("template 0 is gone; spawn skipped", LogLevel::Warning));
  EXPECT_TRUE(logs.Contains("no active terrain", LogLevel::Warning));
  EXPECT_FALSE(noBox->isSpawning) << "the run still ends after maxEnemies tries";
  EXPECT_EQ(School().size(), 0u);
}

TEST_F(SpawnSystemFixture, TheLastStartedSpawnerIsTheWorldsInstance) {
  SpawnSystem* first = Spawner({0, 0, 0}, {Creature("fish", 1)});
  Step();
  EXPECT_EQ(SpawnSystem::ins(world()), first);
  // The prototype registered for the first spawner is used again, so the name "fish" is not
  // registered twice.
  SpawnSystem* second = Spawner({100, 0, 0}, {TemplateRef{"fish", first->enemyPrefab[0].prototype}});
  Step();
  EXPECT_EQ(SpawnSystem::ins(world()), second);

  World other(kSeed);
  EXPECT_EQ(SpawnSystem::ins(other), nullptr) << "another world has its own instance";
  auto* third = other.CreateObject("Spawner")->AddComponent<SpawnSystem>();
  // The other world has to be stepped by itself, because stepping the fixture's world does not
  // start its components.
  other.Step(kFrameTime);
  EXPECT_EQ(SpawnSystem::ins(other), third);
  EXPECT_EQ(SpawnSystem::ins(world()), second);
}

// --- SpawnSystem: the box volume and the messages ---------------------------------------------

class SchoolFixture : public SpawnSystemFixture {
 protected:
  // Each test of this group begins with a finished run: ten fish, the last due at 5 s, and no
  // spawn pending. Without the final frames the box would not have registered the fish, and a
  // later move away would not be an exit.
  void SetUp() override {
    spawner = Spawner({0, 0, 0}, {Creature("fish", 1)});
    spawner->useTerrain = false;
    Step();
    StepUntil(6);
    ASSERT_EQ(School().size(), 10u);
    ASSERT_FALSE(spawner->isSpawning);
    Step(3);  // the fish are seen inside the box
  }
  // Moves a fish far past the box, whose side is at 40, and waits until the exit has been handled.
  // The pointer must not be used afterwards, since the fish is removed.
  void Leave(GameObject* fish) {
    fish->transform().SetPosition({200, 0, 0});
    Step(2);  // the exit comes with the next fixed step; the removal at the end of that frame
  }
  SpawnSystem* spawner = nullptr;
};

struct ExitCase {
  const char* name;
  int removedBefore;  // fish removed inside the box before one leaves (not a leave)
  size_t countedAtExit;
  bool refills;
  size_t finalSchool;
};

class BoxExit : public SchoolFixture, public ::testing::WithParamInterface<ExitCase> {};

// Separates two ways for a fish to vanish. Destroying it inside the box starts nothing, while
// leaving the box removes it and may start a refill, depending on the count at that moment.
TEST_P(BoxExit, ALeavingFishIsRemovedAndOnlyAShortSchoolRefills) {
  const ExitCase& c = GetParam();
  // The list is built anew in each pass and leaves out fish already marked, so index 0 is a
  // different fish every time.
  for (int k = 0; k < c.removedBefore; ++k) world().Destroy(School()[0]);
  Step(3);
  ASSERT_EQ(School().size(), 10u - static_cast<size_t>(c.removedBefore));
  EXPECT_FALSE(spawner->isSpawning) << "a fish removed inside the box has not left it";

  GameObject* leaver = School().back();
  const ObjectRef watch(leaver);
  Leave(leaver);
  EXPECT_FALSE(watch) << "the leaving fish is removed";
  // A full school counts 10 with the leaver, so no refill starts and 9 remain. With one fish
  // removed before, the count is 9, a run starts, and the 8 that stay are brought back to 10.
  EXPECT_EQ(spawner->curEnemies.size(), c.countedAtExit) << "the count at the exit includes the leaver";
  EXPECT_EQ(spawner->isSpawning, c.refills);
  // Long enough for eight spawns, more than the two a refill needs, so a run going past the
  // maximum would show.
  StepSeconds(4);
  EXPECT_EQ(School().size(), c.finalSchool);
  EXPECT_FALSE(spawner->isSpawning);
}

INSTANTIATE_TEST_SUITE_P(Spawners, BoxExit,
                         ::testing::Values(ExitCase{"FullSchool", 0, 10, false, 9},
                                           ExitCase{"ShortSchool", 1, 9, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box switches off its collisions with visitors that carry another tag. Only pairs with fish
// stay on, because their exits drive the refill.
TEST_F(SchoolFixture, OnlyFishKeepTheirCollisionsWithTheBox) {
  auto* box = spawner->GetComponent<BoxCollider>();
  ASSERT_EQ(spawner->destroyer.Get(), box) << "the own box is the default destroyer";
  struct Visitor {
    const char* tag;
    bool ignored;
  };
  const Visitor visitors[] = {{"Player", true}, {"Enemy", true}, {"Fish", false}};
  std::vector<CharacterController*> controllers;
  for (const Visitor& v : visitors) {
    GameObject* o = Make(std::string("visitor ") + v.tag);
    o->SetTag(v.tag);
    controllers.push_back(o->AddComponent<CharacterController>());
  }
  // Gives the box some frames to meet the visitors and to deal with the exits that follow when a
  // pair is switched off.
  Step(4);
  for (size_t k = 0; k < std::size(visitors); ++k) {
    EXPECT_EQ(PhysicsWorld::Of(world()).IsIgnored(*box, *controllers[k]), visitors[k].ignored) << visitors[k].tag;
    EXPECT_FALSE(controllers[k]->IsDestroyRequested()) << visitors[k].tag;
  }
  EXPECT_FALSE(spawner->isSpawning) << "the switched-off pairs' exits start no run";
}

TEST_F(SchoolFixture, DestroyEnemiesCancelsTheRunAndRemovesEveryTaggedObject) {
  // Start a refill run and cut it short.
  for (int k = 0; k < 4; ++k) world().Destroy(School()[0]);
  // Six fish remain once the removals are done, so the message below finds a short school.
  Step();
  spawner->gameObject().SendMessage("CheckEnemiesLeft");
  ASSERT_TRUE(spawner->isSpawning);
  // One spawn at 0.5 s raises the six to seven; the next, due at 1.0 s, is what the cancel must
  // prevent.
  StepSeconds(0.55);
  ASSERT_EQ(School().size(), 7u);

  GameObject* stray = Make("Stray");  // tagged like the school but far outside the box
  stray->SetTag("Fish");
  stray->transform().SetPosition({500, 0, 0});
  // Carries another tag and must outlive the call, which shows that removal goes by tag and not by
  // what is near.
  GameObject* enemy = Make("Enemy");
  enemy->SetTag("Enemy");
  spawner->gameObject().SendMessage("DestroyEnemies");
  EXPECT_FALSE(spawner->isSpawning);
  Step();
  EXPECT_TRUE(world().FindGameObjectsWithTag("Fish").empty()) << "the stray goes too";
  EXPECT_EQ(Live("Enemy").size(), 1u);
  // Time for ten more spawns, had the run gone on.
  StepSeconds(5);
  EXPECT_TRUE(School().empty()) << "the cancelled run spawns no more, and the removals start none";

  spawner->gameObject().SendMessage("CheckEnemiesLeft");
  EXPECT_TRUE(spawner->isSpawning) << "back in the water: a new run";
  // A run from zero needs 5 s for ten fish.
  StepSeconds(6);
  EXPECT_EQ(School().size(), 10u);
}

TEST_F(SchoolFixture, CheckEnemiesLeftStartsNoSecondRun) {
  for (int k = 0; k < 5; ++k) world().Destroy(School()[0]);
  Step();
  spawner->CheckEnemiesLeft();
  ASSERT_TRUE(spawner->isSpawning);
  // Five fish were left and the run's first spawn at 0.5 s makes six.
  StepSeconds(0.6);
  ASSERT_EQ(School().size(), 6u);
  for (int k = 0; k < 3; ++k) spawner->gameObject().SendMessage("CheckEnemiesLeft");
  // The run is now 1.2 s old and has spawned at 0.5 and 1.0 s, giving 7. A second run begun at 0.6
  // s would have added a fish at 1.1 s and made it 8.
  StepSeconds(0.6);  // a second run started by the messages would have spawned by now
  EXPECT_EQ(School().size(), 7u) << "still one fish per spawnDelay";
  StepSeconds(4);
  EXPECT_EQ(School().size(), 10u);
}

// --- EnemySpawnerScript ------------------------------------------------------------------------

class DropFixture : public SpawnerFixture {
 protected:
  // The tag is what makes this the player for the dropper; a test that leaves the call out has
  // none.
  GameObject* Player(const Vec3& at) {
    GameObject* p = Make("Player");
    p->SetTag("Player");
    p->transform().SetPosition(at);
    return p;
  }
  // The templates carry a yaw of 90 so that a drop which resets the rotation can be noticed.
  std::vector<TemplateRef> Templates(const std::vector<std::string>& names) {
    std::vector<TemplateRef> out;
    for (const std::string& n : names)
      out.push_back(AddTemplate(n, R"({"name": ")" + n + R"(", "tag": "Enemy", "rotation": [0, 90, 0]})"));
    return out;
  }
  // Fills the first group, which a new component already has. The delay stays at its default of 2
  // s, on which the times in the tests are based.
  EnemySpawnerScript* Dropper(std::vector<TemplateRef> templates, float radius = 80) {
    auto* d = Make("Dropper")->AddComponent<EnemySpawnerScript>();
    d->enemyToSpawn[0].Enemies = std::move(templates);
    d->enemyToSpawn[0].Radius = radius;
    return d;
  }
  std::vector<GameObject*> Enemies() { return Live("Enemy"); }
};

struct GroundCase {
  const char* name;
  std::optional<float> groundTop;  // a floor under the drop points, or none
};

class EnemyDrop : public DropFixture, public ::testing::WithParamInterface<GroundCase> {};

// Drops are offset from the player by 50 to 80 on x and on z separately, both towards positive
// values, so the distance is not measured as a radius.
TEST_P(EnemyDrop, FiveEnemiesLandBetween50And80AlongXAndZ) {
  const GroundCase& c = GetParam();
  const Vec3 at(5, 0, -3);
  Player(at);
  if (c.groundTop) {
    GameObject* floor = Make("Floor");
    // The box is 10 high and centred 5 below the wanted top. On x and z it covers 15 to 115 units
    // from the player, which contains the whole drop range.
    floor->transform().SetPosition({at.x + 65, *c.groundTop - 5, at.z + 65});
    floor->AddComponent<BoxCollider>()->size = {100, 10, 100};
  }
  EnemySpawnerScript* d = Dropper(Templates({"A", "B", "C"}));
  EXPECT_EQ(d->enemyToSpawn[0].delay, 2.0f);
  Step();
  StepUntil(1.9);
  EXPECT_TRUE(Enemies().empty()) << "each enemy waits `delay`";
  StepUntil(2.1);
  EXPECT_EQ(Enemies().size(), 1u);
  // Five drops at 2 s each end at 10 s; the remaining time shows that no sixth follows.
  StepUntil(20);
  const auto enemies = Enemies();
  ASSERT_EQ(enemies.size(), 5u);
  // Found by the ray from 20 above the player: a floor between the player and that height is hit.
  const float expectedY = c.groundTop ? *c.groundTop : at.y + 20;
  for (GameObject* e : enemies) {
    const Vec3 p = e->transform().position();
    EXPECT_GE(p.x - at.x, 50 - kEps);
    EXPECT_LE(p.x - at.x, 80 + kEps);
    EXPECT_GE(p.z - at.z, 50 - kEps);
    EXPECT_LE(p.z - at.z, 80 + kEps);
    EXPECT_NEAR(p.y, expectedY, kEps);
    EXPECT_NE(e->name(), "C") << "the last template is never picked";
    EXPECT_NEAR(e->transform().eulerAngles().y, 90, 0.01f) << "the template's own rotation";
  }
}

INSTANTIATE_TEST_SUITE_P(Spawners, EnemyDrop,
                         ::testing::Values(GroundCase{"FloorAbovePlayer", 15.0f}, GroundCase{"FloorBelowPlayer", -4.0f},
                                           GroundCase{"NoGround", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// With three templates the last is left out of the draw, but a single template must still be used.
// Expecting the exact set of names catches both a C that appears and an A or B that does not.
TEST_F(DropFixture, TheTemplateIsDrawnAmongAllButTheLast) {
  struct Case {
    std::vector<std::string> templates;
    std::set<std::string> expected;  // exactly the names that appear over 20 drops
  };
  const Case cases[] = {{{"A", "B", "C"}, {"A", "B"}}, {{"Solo"}, {"Solo"}}};
  Player({0, 0, 0});
  for (const Case& c : cases) {
    const auto templates = Templates(c.templates);
    // Four droppers with five enemies each give the 20 drops while running side by side, so 11 s
    // are enough for them all.
    for (int k = 0; k < 4; ++k) Dropper(templates);
    Step();
    StepSeconds(11);
    std::set<std::string> seen;
    int made = 0;
    for (GameObject* e : Enemies()) {
      seen.insert(e->name());
      ++made;
      // Removes this case's enemies so that the next count starts from zero. The droppers stay in
      // the world but have used up their five drops.
      world().Destroy(e);
    }
    Step();
    EXPECT_EQ(made, 20) << c.templates.size() << " templates";
    EXPECT_EQ(seen, c.expected) << c.templates.size() << " templates";
  }
}

// The position is read before the wait, not at the moment of the drop. A player who moves during
// the wait therefore affects the following enemy and not the pending one.
TEST_F(DropFixture, EachDropIsAimedFromWhereThePlayerWasBeforeTheWait) {
  GameObject* player = Player({0, 0, 0});
  Dropper(Templates({"A", "B"}));
  Step();
  player->transform().SetPosition({1000, 0, 1000});  // moves during the first wait
  StepSeconds(2.1);
  auto enemies = Enemies();
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_LE(enemies[0]->transform().position().x, 80 + kEps) << "aimed from the old position";
  StepSeconds(2);
  enemies = Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  // The order of the two is not relied on; the larger x belongs to the later drop, as the first
  // was at most 80.
  const float x = std::max(enemies[0]->transform().position().x, enemies[1]->transform().position().x);
  EXPECT_GE(x, 1050 - kEps) << "the next one is aimed from the new position";
}

// Three spawners fail for three reasons: no player, no templates in the group, and no group at
// all. Each gives up with a single warning, and the first does not resume when a player appears
// later.
TEST_F(DropFixture, MissingPlayerOrTemplatesSpawnNothing) {
  Dropper(Templates({"A"}));  // no object tagged "Player" yet
  Step();
  EXPECT_TRUE(logs.Contains("no player to spawn around", LogLevel::Warning));
  Player({0, 0, 0});
  Dropper({});
  EnemySpawnerScript* noGroups = Dropper({});
  noGroups->enemyToSpawn.clear();
  Step();
  StepSeconds(12);
  EXPECT_TRUE(Enemies().empty());
  EXPECT_EQ(logs.Count(LogLevel::Warning), 3) << "one line for each spawner";
  EXPECT_TRUE(logs.Contains("no enemy templates", LogLevel::Warning));
}

// --- spawnEnemy --------------------------------------------------------------------------------

class IntervalFixture : public SpawnerFixture {
 protected:
  // The two points differ on all axes and share a yaw of 45, so position and rotation of a spawned
  // enemy can both be traced to a point.
  void SetUp() override {
    for (const Vec3& p : {Vec3(10, 0, 0), Vec3(-10, 2, 5)}) {
      GameObject* point = Make("Point");
      point->transform().SetPosition(p);
      point->transform().SetEulerAngles({0, 45, 0});
      points.emplace_back(point);
    }
    templates = {AddTemplate("Crab", R"({"name": "Crab", "tag": "Enemy"})"), AddTemplate("Eel", R"({"name": "Eel", "tag": "Enemy"})")};
  }
  spawnEnemy* Spawner(int32_t limit, float interval) {
    auto* s = Make("Spawner")->AddComponent<spawnEnemy>();
    s->enemy = templates;
    s->spawnPoints = points;
    s->SpawnLimit = limit;
    s->spawnTime = interval;
    return s;
  }
  std::vector<ObjectRef> points;
  std::vector<TemplateRef> templates;
};

TEST_F(IntervalFixture, TheFirstToReachItsLimitStopsEverySpawner) {
  struct Case {
    int32_t limitA;
    float timeA;
    int32_t limitB;
    float timeB;
    int32_t countA, countB;
  };
  // B's eighth spawn falls at 5.6 s and its ninth would come at 6.3 s, after A has set the flag at
  // 6 s. That leaves B at 8 although its limit is 10.
  const Case cases[] = {
      {3, 2.0f, 10, 0.7f, 3, 8},  // A reaches 3 at 6 s; B has made 8 by then
      {3, 2.0f, 2, 0.7f, 0, 2},   // B reaches its 2 at 1.4 s, before A's first spawn
  };
  for (const Case& c : cases) {
    spawnEnemy::stopEnemy(world()) = true;  // left over from an earlier scene: start-up clears it
    spawnEnemy* a = Spawner(c.limitA, c.timeA);
    spawnEnemy* b = Spawner(c.limitB, c.timeB);
    Step();
    EXPECT_FALSE(spawnEnemy::stopEnemy(world()));
    // Far beyond both limits, so a spawner that ignored the shared flag would show a higher count.
    StepSeconds(30);
    EXPECT_TRUE(spawnEnemy::stopEnemy(world()));
    EXPECT_EQ(a->count, c.countA) << "limits " << c.limitA << "/" << c.limitB;
    EXPECT_EQ(b->count, c.countB) << "limits " << c.limitA << "/" << c.limitB;
    for (spawnEnemy* s : {a, b}) {
      EXPECT_EQ(s->gameObject().transform().ChildCount(), s->count) << "spawned as children";
      for (GameObject* child : s->gameObject().transform().children()) {
        const Vec3 p = child->transform().position();
        // The point is chosen at random, so matching either one is accepted.
        EXPECT_TRUE(glm::length(p - points[0]->transform().position()) < kEps ||
                    glm::length(p - points[1]->transform().position()) < kEps);
        EXPECT_NEAR(child->transform().eulerAngles().y, 45, 0.01f) << "the point's rotation";
      }
      world().Destroy(&s->gameObject());
    }
    Step();
  }

  World other(kSeed);
  EXPECT_FALSE(spawnEnemy::stopEnemy(other)) << "each world has its own flag";
}

TEST_F(IntervalFixture, InsectQuestsSwitchOnTheInsectsCapsule) {
  // The capsule starts disabled and sits on a child, so the spawner has to search below the
  // insect's root to switch it on.
  AddTemplate("Beetle", R"({"name": "Beetle", "tag": "insect", "children": [
    {"name": "Body", "components": [{"type": "CapsuleCollider", "enabled": false, "isTrigger": true}]}]})");
  AddTemplate("Moth", R"({"name": "Moth", "tag": "Enemy", "children": [
    {"name": "Body", "components": [{"type": "CapsuleCollider", "enabled": false, "isTrigger": true}]}]})");
  struct Case {
    int32_t quest;
    const char* templ;
    bool enabled;
  };
  // Quests 19 and 22 border the range from outside, and the Moth has the same capsule under
  // another tag. Both quest and tag must fit.
  const Case cases[] = {{20, "Beetle", true}, {21, "Beetle", true}, {19, "Beetle", false}, {22, "Beetle", false},
                        {20, "Moth", false}};
  // Thirty entries keep the quest numbers of the cases inside the list.
  QuestManager* quest = Quest(30, 0, false);
  for (const Case& c : cases) {
    quest->currentQuest = c.quest;
    // A limit of one at an interval of 1 s gives exactly one insect by the time of the check.
    spawnEnemy* s = Spawner(1, 1);
    s->enemy = {TemplateRef{c.templ, scenes().Template(world(), c.templ)}};
    Step();
    StepSeconds(1.1);
    ASSERT_EQ(s->count, 1);
    auto* capsule = s->gameObject().transform().children()[0]->GetComponentInChildren<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->enabled(), c.enabled) << "quest " << c.quest << " " << c.templ;
    // The finished spawner goes together with its case; the next case makes its own and reads its
    // own first child.
    world().Destroy(&s->gameObject());
    Step();
  }
}

// --- RespawnMonsterC -----------------------------------------------------------------------------

struct RespawnCase {
  const char* name;
  // Whether objects tagged "SpawnPoint" exist. Without them no monster appears and the respawner
  // leaves earlier.
  bool points;
  double spawnAt;   // when the monster appears (none when 0)
  double removeAt;  // when the respawner is gone
};

class Respawn : public SpawnerFixture, public ::testing::WithParamInterface<RespawnCase> {};

// Checks shortly before and shortly after each expected moment, so both an early and a late spawn
// or removal fail.
TEST_P(Respawn, BringsTheMonsterBackNearAPointThenRemovesItself) {
  const RespawnCase& c = GetParam();
  const TemplateRef monster = AddTemplate("Orca", R"({"name": "Orca", "tag": "Enemy"})");
  std::vector<GameObject*> points;
  if (c.points) {
    // The points are far enough apart that the offset areas of 10 by 10 units do not overlap.
    for (const Vec3& p : {Vec3(20, 3, 20), Vec3(-20, -1, 40)}) {
      GameObject* point = Make("Point");
      point->SetTag("SpawnPoint");
      point->transform().SetPosition(p);
      point->transform().SetEulerAngles({0, 30, 0});
      points.push_back(point);
    }
  }
  GameObject* holder = Make("Respawner");
  auto* r = holder->AddComponent<RespawnMonsterC>();
  r->enemy = monster;
  r->delay = 2;
  // A reference that turns false once the holder is destroyed, which a raw pointer could not
  // report.
  const ObjectRef self(holder);

  Step();
  // With points this is 1.4 s, just before the spawn at 1.5 s. Without points the time is simply
  // an early look.
  StepUntil(c.spawnAt > 0 ? c.spawnAt - 0.1 : 1.5);
  EXPECT_TRUE(Live("Enemy").empty());
  StepUntil(c.removeAt - 0.1);
  EXPECT_TRUE(self) << "still there just before its time";
  if (c.points) {
    const auto made = Live("Enemy");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->name(), "Orca");
    const Vec3 p = made[0]->transform().position();
    // The offset from a point runs from 0 to 10 on x and z and leaves the height alone. A monster
    // at (26, 3, 21) would belong to the point at (20, 3, 20).
    const bool nearOne = std::any_of(points.begin(), points.end(), [&](GameObject* point) {
      const Vec3 q = point->transform().position();
      return p.x - q.x >= -kEps && p.x - q.x <= 10 + kEps && p.z - q.z >= -kEps && p.z - q.z <= 10 + kEps &&
             std::abs(p.y - q.y) < kEps;
    });
    EXPECT_TRUE(nearOne) << "at " << p.x << ", " << p.y << ", " << p.z;
    // The yaw of 30 is set on the points and not in the template, so it shows where the rotation
    // comes from.
    EXPECT_NEAR(made[0]->transform().eulerAngles().y, 30, 0.01f);
  } else {
    EXPECT_TRUE(Live("Enemy").empty());
    EXPECT_TRUE(logs.Contains("no objects tagged 'SpawnPoint'", LogLevel::Warning));
  }
  StepUntil(c.removeAt + 0.1);
  EXPECT_FALSE(self) << "removed after its lifetime";
}

INSTANTIATE_TEST_SUITE_P(Spawners, Respawn,
                         ::testing::Values(RespawnCase{"WithPoints", true, 1.5, 3.5},     // 1.5 s + delay
                                           RespawnCase{"WithoutPoints", false, 0, 3.0}),  // delay + 1 s
                         [](const auto& info) { return std::string(info.param.name); });

// --- ActiveEnemyAfterTime ------------------------------------------------------------------------

class ActivatorFixture : public SpawnerFixture {
 protected:
  // Makes an object that waits for the activator, switched off unless the test wants one that is
  // already on.
  GameObject* Held(const std::string& name, bool active = false) {
    GameObject* o = Make(name);
    o->SetActive(active);
    return o;
  }
  // The interval is the time between two activation attempts, in both modes.
  ActiveEnemyAfterTime* Activator(std::vector<ObjectRef> entries, bool random, float interval = 1) {
    auto* a = Make("Activator")->AddComponent<ActiveEnemyAfterTime>();
    a->Enemy = std::move(entries);
    a->RandomEnemy = random;
    a->Activetime = interval;
    return a;
  }
};

// In order mode the index moves on by one per interval, whatever the entry holds. A missing or
// already active entry costs its interval and is not made up for by the next one.
TEST_F(ActivatorFixture, OrderModeSkipsMissingAndActiveEntriesButUsesAnIntervalForEach) {
  GameObject* e0 = Held("E0");
  GameObject* gone = Held("Gone");
  GameObject* e2 = Held("E2", true);
  GameObject* e3 = Held("E3");
  GameObject* e4 = Held("E4");
  std::vector<ObjectRef> entries{ObjectRef(e0), ObjectRef(gone), ObjectRef(e2), ObjectRef(e3), ObjectRef(e4)};
  // The references were taken first, so the list keeps its five entries and the later ones keep
  // their places.
  world().DestroyImmediate(gone);  // the entry now reads as missing
  ActiveEnemyAfterTime* a = Activator(entries, false);
  Step();
  struct Tick {
    double at;
    int32_t i;
    bool e0, e3, e4;
  };
  const Tick ticks[] = {
      {0.9, 0, false, false, false}, {1.1, 1, true, false, false},  {2.1, 2, true, false, false},  // the missing one
      {3.1, 3, true, false, false},  {4.1, 4, true, true, false},   {5.1, 5, true, true, true},
      {9.1, 5, true, true, true},  // the list is used up; the timer goes on doing nothing
  };
  // The samples lie 0.1 s to one side of a whole second. At 3.1 s the index is 3 but only E0 has
  // been switched on, because entries 1 and 2 were passed over.
  for (const Tick& t : ticks) {
    StepUntil(t.at);
    EXPECT_EQ(a->i, t.i) << "at " << t.at;
    EXPECT_EQ(e0->activeSelf(), t.e0) << "at " << t.at;
    EXPECT_EQ(e3->activeSelf(), t.e3) << "at " << t.at;
    EXPECT_EQ(e4->activeSelf(), t.e4) << "at " << t.at;
    EXPECT_TRUE(e2->activeSelf());
  }
  // The timer is not cancelled at the end of the list, so the index check at 9.1 s also covers
  // idle ticks.
  EXPECT_TRUE(a->IsInvoking());
}

TEST_F(ActivatorFixture, RandomModeActivatesAtMostThreeOnePerInterval) {
  struct Case {
    int entries;
    int expectedOn;
  };
  // Eight entries meet the cap of three; two entries show that a list shorter than the cap is used
  // up without trouble.
  for (const Case& c : {Case{8, 3}, Case{2, 2}}) {
    std::vector<GameObject*> held;
    std::vector<ObjectRef> refs;
    for (int k = 0; k < c.entries; ++k) {
      held.push_back(Held("R" + std::to_string(k)));
      refs.emplace_back(held.back());
    }
    ActiveEnemyAfterTime* a = Activator(refs, true, 0.5f);
    Step();
    int on = 0;
    // Sixty intervals of 0.5 s leave room for draws that switch nothing on, and the limit of one
    // per interval is checked in every pass.
    for (int tick = 0; tick < 60; ++tick) {
      StepSeconds(0.5);
      const int now = static_cast<int>(std::count_if(held.begin(), held.end(), [](GameObject* o) { return o->activeSelf(); }));
      EXPECT_LE(now - on, 1) << "one per interval at most";
      on = now;
    }
    EXPECT_EQ(on, c.expectedOn) << c.entries << " entries";
    // In this mode the index equals the number of objects switched on, unlike order mode, where
    // skipped entries count too.
    EXPECT_EQ(a->i, c.expectedOn);
    // Clears the objects and the activator so that the second case starts with its own.
    for (GameObject* o : held) world().Destroy(o);
    world().Destroy(&a->gameObject());
    Step();
  }
}

}  // namespace
}  // namespace tf::game
