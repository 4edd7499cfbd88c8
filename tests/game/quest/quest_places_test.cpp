// Where the quests of the jungle sea are played: each starts at a place of its own, in open water,
// with its targets gathered ahead within sight, and the follow camera shows them from the start.
// The baby-care levels start at places of their own too but play on a stage out of the sea's view.
// (That each briefing names its place is checked on the table: tests/tools/check_quest_places.py.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/terrain_collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/babycare/baby_stage.h"
#include "game/combat/arpg_camera.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// Start points at least this far apart, on the level ground of the map.
constexpr float kStartsApart = 20;
// A target is in sight when the water still lets this share of it through to the follow camera.
constexpr float kMinVisibility = 0.2f;

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// The middle of what a level holds: where its targets gather.
Vec3 Middle(const GameObject& level) {
  Vec3 sum(0);
  int n = 0;
  for (const GameObject* c : level.transform().children()) {
    sum += c->transform().position();
    ++n;
  }
  return n ? sum / static_cast<float>(n) : level.transform().position();
}

class QuestPlaces : public QuestFixture {
 public:
  QuestPlaces() {
    scenes().LoadSceneList();
    Settings::Of(world()).Set(keys::Tutorial, 1);
  }
  std::vector<GameObject*> Levels() {
    GameObject* quests = FindAny("Quests");
    EXPECT_NE(quests, nullptr);
    return quests ? quests->transform().children() : std::vector<GameObject*>{};
  }
  static bool IsBabyCare(const GameObject& level) { return level.GetComponentInChildren<BabyStage>(true) != nullptr; }
};

TEST_F(QuestPlaces, EveryQuestStartsApartInOpenWaterWithItsTargetsInSight) {
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  Step();
  const TerrainCollider* ground = TerrainCollider::Active(world());
  ASSERT_NE(ground, nullptr);
  const Vec3 corner = ground->transform().position();
  GameObject* surface = world().Find("Sea Surface");
  ASSERT_NE(surface, nullptr);
  const float waterTop = surface->transform().position().y;
  GameObject* mainCamera = FindAny("Main Camera");  // hidden during the briefing
  const auto* follow = mainCamera ? mainCamera->GetComponent<ARPGcameraC>() : nullptr;
  ASSERT_NE(follow, nullptr);
  // Under water the camera sees through the scene's fog (its Underwater turns it on).
  RenderSettings water = world().State<RenderSettings>();
  water.fog = true;
  ASSERT_LT(water.FogVisibility(100), kMinVisibility) << "the fog limits the view";

  // The sea holds a level for every quest of the table but the harbour city's, and only those.
  const std::vector<GameObject*> levels = Levels();
  const std::vector<Quests>& table = QuestManager::ins(world())->Quest;
  ASSERT_EQ(table.size(), 25u);
  size_t withLevel = 0;
  for (size_t index = 0; index < table.size(); ++index) {
    const GameObject* level = table[index].Level.Get();
    if (!level) continue;
    ++withLevel;
    EXPECT_EQ(level->name(), "Level" + std::to_string(index));
    EXPECT_EQ(IsBabyCare(*level), index >= 23) << level->name() << ": the last two are the baby-care levels";
  }
  EXPECT_EQ(withLevel, levels.size());
  EXPECT_EQ(levels.size(), 18u) << "the 25 quests less the city's seven";
  for (size_t i = 0; i < levels.size(); ++i) {
    const GameObject& level = *levels[i];
    const Vec3 start = level.transform().position();
    for (size_t j = 0; j < i; ++j)
      EXPECT_GE(Flat(start, levels[j]->transform().position()), kStartsApart) << level.name() << " and " << levels[j]->name();

    EXPECT_GT(start.x, corner.x + 20) << level.name();
    EXPECT_LT(start.x, corner.x + ground->size.x - 20) << level.name();
    EXPECT_GT(start.z, corner.z + 20) << level.name();
    EXPECT_LT(start.z, corner.z + ground->size.y - 20) << level.name();
    const float floor = corner.y + ground->SampleHeight(start);
    EXPECT_GT(start.y, floor + 3) << level.name() << ": room to swim above the floor";
    EXPECT_LT(start.y, waterTop - 3) << level.name() << ": under water";

    ASSERT_GT(level.transform().children().size(), 0u) << level.name();
    if (IsBabyCare(level)) continue;  // its targets are on the stage, not in the water
    for (const GameObject* target : level.transform().children()) {
      const Vec3 p = target->transform().position();
      const float under = corner.y + ground->SampleHeight(p);
      EXPECT_GT(p.y, under + 1) << target->Path() << " over a floor at " << under;
      EXPECT_LT(p.y, waterTop) << target->Path();
      const float seen = water.FogVisibility(math::Distance(start, p) + follow->distance);
      EXPECT_GE(seen, kMinVisibility) << target->Path() << " at " << math::Distance(start, p) << " from the start";
    }
  }
}

TEST_F(QuestPlaces, AtEveryStartThePlayerFacesTheGoalAndTheFollowCameraShowsIt) {
  // The sea's own quests (the city's seven have no level here).
  int checked = 0;
  for (int index = 0; index < 23; ++index) {
    SCOPED_TRACE("quest " + std::to_string(index));
    Settings::Of(world()).Set(keys::CurrentLevel, index + 1);
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->currentQuest, index);
    if (!quest->Quest[static_cast<size_t>(index)].Level) continue;
    ++checked;
    const std::string& briefing = quest->Quest[static_cast<size_t>(index)].Objective;
    for (int i = 0; i < 900 && TextAt("HUD/InstructionPanel/Briefing") != briefing; ++i) Step(1);
    ASSERT_EQ(TextAt("HUD/InstructionPanel/Briefing"), briefing);
    quest->StartGame();
    Step(1);

    const GameObject* level = quest->Quest[static_cast<size_t>(index)].Level.Get();
    GameObject* player = world().FindWithTag("Player");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(player, nullptr);
    const Vec3 goal = Middle(*level);
    Vec3 ahead = goal - player->transform().position();
    ahead.y = 0;
    Vec3 facing = player->transform().forward();
    facing.y = 0;
    const float off =
        glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(ahead), glm::normalize(facing)), -1.0f, 1.0f)));
    EXPECT_LT(off, 15) << "the goal lies ahead of the player";

    const Camera* camera = Camera::Main(world());
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetComponent<ARPGcameraC>(), nullptr) << "the follow camera is the one in use";
    const Vec3 middle = camera->WorldToViewportPoint(goal);
    EXPECT_GT(middle.z, 0) << "in front of the camera";
    EXPECT_GT(middle.x, 0.3f);
    EXPECT_LT(middle.x, 0.7f);
    EXPECT_GT(middle.y, 0.2f);
    EXPECT_LT(middle.y, 0.8f);
    // And the first thing to swim to (the nearest target that shows) is on the screen.
    const GameObject* nearest = nullptr;
    for (const GameObject* c : level->transform().children())
      if (c->activeInHierarchy() && (!nearest || math::Distance(c->transform().position(), player->transform().position()) <
                                                     math::Distance(nearest->transform().position(), player->transform().position())))
        nearest = c;
    ASSERT_NE(nearest, nullptr);
    const Vec3 first = camera->WorldToViewportPoint(nearest->transform().position());
    EXPECT_GT(first.z, 0) << nearest->Path();
    EXPECT_GT(first.x, 0) << nearest->Path();
    EXPECT_LT(first.x, 1) << nearest->Path();
    EXPECT_GT(first.y, 0) << nearest->Path();
    EXPECT_LT(first.y, 1) << nearest->Path();
  }
  EXPECT_EQ(checked, 16) << "the sea's quests";
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tf::game::test
