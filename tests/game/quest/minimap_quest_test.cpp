// The minimap in the gameplay scene: the quest hands it the player, markers show and hide as the
// quest goes (the chain of marker lights reveals one marker at a time, a killed enemy leaves the
// map), and the map key hides the panel and stops the map's drawing. In the harbour city the map,
// drawn from high above a player under water, shows the quays and buildings, not the player's fog.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "game/quest/game_play.h"
#include "packages/minimap/minimap.h"
#include "packages/minimap/minimap_marker.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// Keeps what the last frame's texture cameras (the map's) were given: their fog and the colours of
// the meshes they drew; and whether the screen's cameras had fog.
class MapDrawRecorder final : public Renderer {
 public:
  bool mapFog = false, screenFog = false, mapDrawn = false;
  std::vector<Color> mapColours;

  PixelSize drawableSize() const override { return {1280, 720}; }
  void BeginFrame() override {
    stats_ = {};
    mapColours.clear();
    mapDrawn = false;
  }
  void BeginCamera(const CameraView& view, const SceneLighting& lighting) override {
    CountCamera(view, lighting);
    (inTarget_ ? mapFog : screenFog) = lighting.settings.fog;
    mapDrawn |= inTarget_;
  }
  void DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) override {
    CountMeshes(batches);
    if (inTarget_)
      for (const MeshInstance& i : instances) mapColours.push_back(i.color);
  }
  void DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches, const Mat4&, bool) override {
    CountQuads(vertices, batches);
  }
  void DrawLines(std::span<const LineVertex> vertices) override { CountLines(vertices); }
  void BeginOverlay() override {}
  bool CaptureFrame(Bitmap&) override { return false; }
  bool BeginTarget(const Texture& target) override { return inTarget_ = target.isRenderTarget(); }
  void EndTarget() override { inTarget_ = false; }

 private:
  bool inTarget_ = false;
};

// Quest index 4 follows a chain of four marker lights; quest index 0 hunts piranhas.
constexpr int kMarkerChainLevel = 5;
constexpr int kHuntLevel = 1;

class MinimapInQuest : public QuestFixture {
 public:
  MinimapInQuest() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
  }
  void StartLevel(int level, const char* scene = "GamePlay") {
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    ASSERT_TRUE(world().LoadSceneNow(scene));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    if (quest->inCutScene) quest->SkipCutScene();
    FinishBriefing();
    quest->StartGame();
    Step(2);
    map = quest->MapScript.Get();
    ASSERT_NE(map, nullptr);
  }
  /// Whether the marker among `path`'s children is on the map this frame.
  bool OnMap(const std::string& path) {
    GameObject* o = FindAny(path);
    EXPECT_NE(o, nullptr) << path;
    const auto* marker = o ? o->GetComponentInChildren<minimap::MinimapMarker>(true) : nullptr;
    EXPECT_NE(marker, nullptr) << path << " has no map marker";
    for (const minimap::Minimap::ShownMarker& s : map->shownMarkers())
      if (s.marker == marker) return true;
    return false;
  }
  void Tap(Key key) {
    InputSystem::Of(world()).PressKey(key);
    Step();
    InputSystem::Of(world()).ReleaseKey(key);
    Step();
  }

  minimap::Minimap* map = nullptr;
};

TEST_F(MinimapInQuest, TheChainOfMarkerLightsShowsOneMarkerAtATime) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(kMarkerChainLevel));
  EXPECT_EQ(map->target.Get(), world().FindWithTag("Player")) << "the quest hands the minimap its player";
  EXPECT_TRUE(map->drawing());
  EXPECT_TRUE(OnMap("Player"));
  const std::string level = "Quests/Level4/Marker Light ";
  EXPECT_TRUE(OnMap(level + "1"));
  for (int i = 2; i <= 4; ++i) EXPECT_FALSE(OnMap(level + std::to_string(i))) << i;

  auto* handler = world().FindObjectOfType<GamePlay>();
  ASSERT_NE(handler, nullptr);
  for (int reached = 1; reached <= 3; ++reached) {
    SCOPED_TRACE(reached);
    handler->OnTriggerEnter(*FindAny(level + std::to_string(reached))->GetComponent<Collider>());
    Step();
    EXPECT_EQ(quest->checkPoints, reached);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(OnMap(level + std::to_string(i)), i == reached + 1) << "light " << i;
  }
  EXPECT_TRUE(OnMap("Player"));
  // The last light completes the quest: its marker goes, and the map hides with the HUD's controls.
  GameObject* last = FindAny(level + "4");
  handler->OnTriggerEnter(*last->GetComponent<Collider>());
  Step();
  EXPECT_FALSE(last->GetComponentInChildren<minimap::MinimapMarker>(true)->gameObject().activeSelf());
  StepSeconds(2);
  EXPECT_FALSE(Shown("HUD/MapPanel"));
  EXPECT_FALSE(map->drawing());
  EXPECT_TRUE(map->shownMarkers().empty());
}

TEST_F(MinimapInQuest, AKilledEnemyLeavesTheMapAndTheMapKeyStopsTheDrawing) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(kHuntLevel));
  GameObject* levelObject = FindAny("Quests/Level0");
  ASSERT_NE(levelObject, nullptr);
  GameObject* prey = nullptr;
  for (GameObject* child : levelObject->transform().children())
    if (child->CompareTag("Enemy")) prey = child;
  ASSERT_NE(prey, nullptr);
  const std::string path = "Quests/Level0/" + prey->name();
  ASSERT_TRUE(OnMap(path));
  prey->GetComponent<StatusC>()->OnDamage(10000, Elementala::Normal);
  Step();
  EXPECT_FALSE(OnMap(path));
  EXPECT_TRUE(OnMap("Player"));

  Tap(Key::M);
  ASSERT_FALSE(Shown("HUD/MapPanel"));
  EXPECT_FALSE(map->drawing()) << "a hidden map is not drawn";
  Tap(Key::M);
  EXPECT_TRUE(map->drawing());
}

TEST_F(MinimapInQuest, TheCityMapShowsTheQuaysAndBuildingsNotThePlayersFog) {
  auto recorder = std::make_unique<MapDrawRecorder>();
  MapDrawRecorder& drawn = *recorder;
  world().AddSystem<RenderSystem>(std::move(recorder));
  // Level 6: the boathouses at the west quay wall, in view of the map from the start.
  ASSERT_NO_FATAL_FAILURE(StartLevel(6, "CityGamePlay"));
  Step(2);
  ASSERT_TRUE(map->drawing());
  ASSERT_TRUE(drawn.mapDrawn);
  EXPECT_TRUE(drawn.screenFog) << "the player swims under water, in its fog";
  // The map's camera is 120 above the player: under the player's fog (clear 65 away) it would
  // show nothing but the fog's blue.
  EXPECT_FALSE(drawn.mapFog) << "the map is drawn without the player's fog";
  auto colourOf = [&](const std::string& path) {
    GameObject* o = FindAny(path);
    const auto* mesh = o ? o->GetComponent<MeshRenderer>() : nullptr;
    EXPECT_NE(mesh, nullptr) << path;
    return mesh && !mesh->materials.empty() ? mesh->materials[0].color : Color{};
  };
  auto onMap = [&](const Color& c) {
    for (const Color& d : drawn.mapColours)
      if (d.r == c.r && d.g == c.g && d.b == c.b && d.a == c.a) return true;
    return false;
  };
  for (const char* path : {"Harbour/West Quay", "Streets/West Street 1", "Quests/Level5/Boathouse 1"}) {
    GameObject* o = FindAny(path);
    ASSERT_NE(o, nullptr) << path;
    const auto* mesh = o->GetComponent<MeshRenderer>() ? o->GetComponent<MeshRenderer>() : o->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(mesh, nullptr) << path;
    EXPECT_TRUE(onMap(mesh->materials[0].color)) << path << " is drawn on the map";
  }
  EXPECT_TRUE(onMap(colourOf("Water/Sea Surface")));
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tf::game::test
