// Cut scenes before a quest: what is shown and hidden and when, the caption typed one character per
// 0.01 s, the 5 s hold, then the briefing; the first matching entry only; skipping by button or key
// leaves what the natural end leaves; the camera path's eased shots; and the real scene's cut
// scenes, skipped through the Skip button.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/core/component_registration.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"
#include "game/quest/camera_path.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// Notes each time its object is shown or hidden, in order, in the world's ShownEvents.
struct ShownEvents {
  std::vector<std::string> lines;
};
class ShownLog : public Component {
  TF_COMPONENT(ShownLog, Component)
 public:
  static void Describe(ClassBuilder<ShownLog>&) {}
  void OnEnable() override { world().State<ShownEvents>().lines.push_back("+" + gameObject().name()); }
  void OnDisable() override { world().State<ShownEvents>().lines.push_back("-" + gameObject().name()); }
};
TF_REGISTER_COMPONENT(ShownLog);

// Two quests; the second has two cut-scene entries (only the first may play) and the first one.
constexpr const char* kQuests = R"([{"Level": "Levels/Level0", "Objective": "First"},
                                    {"Level": "Levels/Level1", "Objective": "Second"}])";

class CutScenes : public QuestFixture {
 public:
  /// Loads the compact scene at `level` (1-based) with cut scenes captioned `captionA` (quest
  /// index 1), "Unused" (index 1 again) and "Other" (index 0).
  void Load(int level, const std::string& captionA = "Hi!") {
    extraObjects = R"(, {"name": "Cuts", "children": [{"name": "A", "active": false}, {"name": "B", "active": false},
                                                       {"name": "C", "active": false}]},
                       {"name": "CutPanel", "active": false, "children": [{"name": "Caption", "components": [{"type": "Text"}]}]})";
    extraQuestFields = R"(, "CutSceneText": "CutPanel/Caption", "CutScenes": [
        {"CutScene": "Cuts/A", "UseInLevel": 1, "Description": ")" + captionA + R"("},
        {"CutScene": "Cuts/B", "UseInLevel": 1, "Description": "Unused"},
        {"CutScene": "Cuts/C", "UseInLevel": 0, "Description": "Other"}])";
    LoadQuestLevel(kQuests, {{}, {}}, level);
    ASSERT_NE(quest, nullptr);
  }
  std::string Caption() { return TextAt("CutPanel/Caption"); }
  bool Playing() { return Shown("Cuts/A") && Shown("CutPanel") && !Shown("Main Camera"); }
  /// A fresh world over the same stores.
  void FreshWorld() {
    world_ = std::make_unique<World>(kSeed);
    scenes_ = std::make_unique<SceneLoader>(*world_, DefaultContentRoot());
    world_->time().SetFixedDeltaTime(kFrameTime);
    world_->SetSceneSource(scenes_.get());
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
  }

  /// What a finished cut scene leaves behind.
  struct After {
    bool cut, caption, mainCam, gameBtns, briefing, playing, inCutScene;
    std::string text;
    int32_t questAtk;
    bool operator==(const After&) const = default;
  };
  After Snapshot() {
    return {Shown("Cuts/A"), Shown("CutPanel"), Shown("Main Camera"), Shown("UI/GameBtns"), Shown("UI/Instruction"),
            quest->CutScenePlaying(), quest->inCutScene, Caption(), Player().questAtk};
  }
  StatusC& Player() { return *FindAny("Player")->GetComponent<StatusC>(); }
};

TEST_F(CutScenes, TheCaptionIsTypedThenHeldFiveSecondsThenTheBriefingStarts) {
  Load(2);
  // The creation step: the first character at once, the cut scene over the hidden camera and controls.
  EXPECT_TRUE(quest->inCutScene);
  EXPECT_TRUE(Playing());
  EXPECT_FALSE(Shown("UI/GameBtns"));
  EXPECT_FALSE(Shown("Cuts/B")) << "only the first entry for a quest plays";
  EXPECT_FALSE(Shown("Cuts/C"));
  EXPECT_EQ(Caption(), "H");
  EXPECT_FALSE(Shown("UI/Instruction")) << "no briefing during the cut scene";
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1);

  // 0.01 s per character: one character a frame at 60 frames a second.
  Step(1);
  EXPECT_EQ(Caption(), "Hi");
  Step(1);
  EXPECT_EQ(Caption(), "Hi!");
  const double typed = world().time().time();
  for (const char* watched : {"Main Camera", "CutPanel", "Cuts/A", "UI/GameBtns", "UI/Instruction"})
    FindAny(watched)->AddComponent<ShownLog>();
  std::vector<std::string>& shown = world().State<ShownEvents>().lines;
  shown.clear();

  StepSeconds(4.95 - (world().time().time() - typed));
  EXPECT_TRUE(Playing()) << "held for 5 s after the last character";
  EXPECT_FALSE(Shown("UI/Instruction"));
  StepSeconds(0.1);
  EXPECT_FALSE(Shown("Cuts/A"));
  EXPECT_FALSE(Shown("CutPanel"));
  EXPECT_FALSE(Shown("Main Camera")) << "shown by the cut scene's end, hidden again by the briefing";
  EXPECT_FALSE(Shown("UI/GameBtns"));
  EXPECT_FALSE(quest->CutScenePlaying());
  EXPECT_TRUE(Shown("UI/Instruction")) << "the briefing follows";
  // The caption and the scene go, the main camera comes back, and the briefing (seen through the
  // player's own camera) hides it again and opens.
  EXPECT_EQ(shown, (std::vector<std::string>{"-CutPanel", "-A", "+Main Camera", "-Main Camera", "+Instruction"}));
  EXPECT_FALSE(Shown("Cuts/B"));
  EXPECT_FALSE(Shown("Cuts/C"));
  FinishBriefing();
  EXPECT_EQ(TextAt("UI/Instruction/Briefing"), "Second");
  EXPECT_EQ(Player().questAtk, 1 + 3) << "the briefing ran once";
}

TEST_F(CutScenes, AnEmptyCaptionShowsTheSceneForFiveSecondsThenTheBriefing) {
  Load(2, "");
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Caption(), "");
  StepSeconds(4.9);
  EXPECT_TRUE(Playing());
  StepSeconds(0.2);
  EXPECT_FALSE(Shown("Cuts/A"));
  EXPECT_TRUE(Shown("UI/Instruction"));
}

TEST_F(CutScenes, AQuestWithoutAnEntryStartsItsBriefingAtOnce) {
  extraQuestFields = R"(, "CutScenes": [{"CutScene": null, "UseInLevel": 5, "Description": "x"}])";
  LoadQuestLevel(kQuests, {{}, {}}, 1);
  EXPECT_FALSE(quest->inCutScene);
  EXPECT_FALSE(quest->CutScenePlaying());
  EXPECT_TRUE(Shown("UI/Instruction"));
}

TEST_F(CutScenes, SkippingLeavesWhatTheNaturalEndLeaves) {
  Load(2);
  StepSeconds(5.2);
  ASSERT_FALSE(quest->CutScenePlaying());
  const After natural = Snapshot();

  struct Way {
    const char* name;
    std::function<void(CutScenes&)> skip;
  };
  const Way ways[] = {
      {"the Skip button's message", [](CutScenes& t) { t.quest->gameObject().SendMessage("SkipCutScene"); }},
      {"Escape", [](CutScenes& t) {
         InputSystem::Of(t.world()).PressKey(Key::Escape);
         t.Step(1);
         InputSystem::Of(t.world()).ReleaseKey(Key::Escape);
       }},
      {"Space", [](CutScenes& t) {
         InputSystem::Of(t.world()).PressKey(Key::Space);
         t.Step(1);
         InputSystem::Of(t.world()).ReleaseKey(Key::Space);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    FreshWorld();
    Load(2);
    InputSystem::Of(world());  // the keys need the input system before the frame
    Step(1);
    ASSERT_TRUE(Playing());
    ASSERT_EQ(Caption(), "Hi");
    way.skip(*this);
    EXPECT_EQ(Snapshot(), natural);
    // The stopped routine never ends the cut scene a second time (a second briefing would
    // grant the quest's attack bonus again).
    StepSeconds(6);
    EXPECT_EQ(Player().questAtk, 1 + 3);
    EXPECT_TRUE(Shown("UI/Instruction"));
    quest->SkipCutScene();  // nothing left to skip
    EXPECT_EQ(Player().questAtk, 1 + 3);
  }
}

// --- The camera path ----------------------------------------------------------------------------

TEST(CameraPathPose, EasesBetweenShotsAndHoldsTheEnds) {
  const std::vector<CameraShot> shots = {{{0, 0, 0}, {0, 0, 10}, 2}, {{10, 0, 0}, {10, 0, 10}, 0}, {{10, 4, 0}, {0, 0, 0}, 1},
                                         {{0, 4, 0}, {0, 0, 0}, 7}};
  struct Case {
    float seconds;
    Vec3 position, lookAt;
  };
  const Case cases[] = {
      {-1, {0, 0, 0}, {0, 0, 10}},            // before the start: the first shot
      {0, {0, 0, 0}, {0, 0, 10}},
      {0.5f, {1.5625f, 0, 0}, {1.5625f, 0, 10}},  // a quarter of the way in time, eased: 5/32
      {1, {5, 0, 0}, {5, 0, 10}},             // half the time, half the way
      {2, {10, 4, 0}, {0, 0, 0}},             // a shot of no duration is passed at once
      {2.5f, {5, 4, 0}, {0, 0, 0}},
      {3, {0, 4, 0}, {0, 0, 0}},              // the last shot is held; its duration is not used
      {100, {0, 4, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const CameraPath::Pose pose = CameraPath::At(shots, c.seconds);
    EXPECT_NEAR(glm::length(pose.position - c.position), 0, 1e-5f);
    EXPECT_NEAR(glm::length(pose.lookAt - c.lookAt), 0, 1e-5f);
  }
  const CameraPath::Pose none = CameraPath::At({}, 1);
  EXPECT_EQ(none.position, Vec3(0, 0, 0));
}

class CutSceneCamera : public tf::test::WorldFixture {};

TEST_F(CutSceneCamera, TheCameraFollowsItsShotsInItsParentsSpaceAndStartsAgainWhenShown) {
  const std::vector<GameObject*> roots = LoadJson(R"({"objects": [{"name": "Scene", "position": [100, 0, 0], "rotation": [0, 90, 0], "active": false, "children": [
    {"name": "Camera", "components": [{"type": "CameraPath", "shots": [
      {"position": [0, 0, 0], "lookAt": [0, 0, 10], "duration": 1}, {"position": [0, 0, 10], "lookAt": [0, 0, 20]}]}]}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  GameObject* scene = roots[0];
  scene->SetActive(true);
  Transform& camera = scene->transform().GetChild(0)->transform();
  EXPECT_NEAR(glm::length(camera.position() - Vec3(100, 0, 0)), 0, 1e-4f);
  // Looking along the parent's +z, which the parent's yaw turns to the world's +x.
  EXPECT_NEAR(glm::length(camera.forward() - Vec3(1, 0, 0)), 0, 1e-4f);
  StepSeconds(2);
  EXPECT_NEAR(glm::length(camera.position() - Vec3(110, 0, 0)), 0, 1e-3f);
  scene->SetActive(false);
  scene->SetActive(true);
  EXPECT_NEAR(glm::length(camera.position() - Vec3(100, 0, 0)), 0, 1e-4f) << "shown again, the move starts over";
}

// --- The gameplay scene's cut scenes --------------------------------------------------------------

class RealCutScenes : public QuestFixture {
 public:
  RealCutScenes() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
  }
};

TEST_F(RealCutScenes, ThreeQuestsOpenWithAMovingCameraAndTheSkipButtonLeadsToTheBriefing) {
  int withCutScene = 0;
  for (int level = 1; level <= 23; ++level) {
    SCOPED_TRACE(level);
    // Each quest in its own world: the spider queen's cut scene plays in the city.
    ASSERT_NO_FATAL_FAILURE(LoadThroughRelay(level));
    if (!quest->CutScenePlaying()) {
      EXPECT_TRUE(Shown("HUD/InstructionPanel"));
      continue;
    }
    ++withCutScene;
    const CutSceneInfo* cut = nullptr;
    for (const CutSceneInfo& c : quest->CutScenes)
      if (c.UseInLevel == level - 1) cut = &c;
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->CutScene);
    EXPECT_FALSE(cut->Description.empty());
    Camera* camera = cut->CutScene->GetComponentInChildren<Camera>();
    ASSERT_NE(camera, nullptr) << "a cut scene is seen through its own camera";
    const Vec3 start = camera->transform().position();
    StepSeconds(1);
    EXPECT_GT(glm::length(camera->transform().position() - start), 1) << "the camera moves over the level";

    GameObject* skip = FindAny("HUD/CutScenePanel/SkipButton");
    ASSERT_NE(skip, nullptr);
    InputSystem& input = *world().GetSystem<InputSystem>();
    input.SetPointer(skip->GetComponent<UiRect>()->screenRect().center());
    input.PressPointer();
    Step(1);
    input.ReleasePointer();
    Step(1);
    EXPECT_FALSE(quest->CutScenePlaying());
    EXPECT_FALSE(cut->CutScene->activeInHierarchy());
    EXPECT_TRUE(Shown("HUD/InstructionPanel"));
    EXPECT_FALSE(Shown("HUD/CutScenePanel"));
  }
  EXPECT_GE(withCutScene, 3);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tf::game::test
