// The gameplay scene as a player meets it: after the briefing's start, the shark swims forward
// on W, rises on Space, and the follow camera keeps it in view.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/pointer/pointer_router.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/creature_skins.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

class GamePlayScene : public QuestFixture {
 public:
  GamePlayScene() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, 1);
  }
};

TEST_F(GamePlayScene, TheSharkSwimsRisesAndStaysInView) {
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  FinishBriefing();
  quest->StartGame();
  Step(30);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << (logs.Lines().empty() ? "" : logs.Lines().back().text);

  GameObject* player = world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  InputSystem& input = *world().GetSystem<InputSystem>();
  const Vec3 start = player->transform().position();
  const Vec3 facing = player->transform().forward();
  input.PressKey(Key::W);
  Step(90);
  input.ReleaseKey(Key::W);
  const Vec3 swum = player->transform().position();
  EXPECT_GT(glm::dot(swum - start, facing), 2.0f) << "W swims along the facing";

  input.PressKey(Key::Space);
  Step(40);
  input.ReleaseKey(Key::Space);
  EXPECT_GT(player->transform().position().y, swum.y + 0.5f) << "Space rises";

  Camera* camera = Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  const Vec3 onScreen = camera->WorldToViewportPoint(player->transform().position());
  EXPECT_GT(onScreen.z, 0) << "in front of the camera";
  EXPECT_GT(onScreen.x, 0.1f);
  EXPECT_LT(onScreen.x, 0.9f);
  EXPECT_GT(onScreen.y, 0.05f);
  EXPECT_LT(onScreen.y, 0.95f);
}

TEST_F(GamePlayScene, TheChosenSkinHatAndGlassesComeFromTheCreatureTemplate) {
  Settings::Of(world()).Set(keys::SetTexture, 2);
  Settings::Of(world()).Set(keys::SetHat, 1);
  Settings::Of(world()).Set(keys::SetGlasses, 0);
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  FinishBriefing();
  GameObject* player = FindAny("Player");
  const CreatureSkins* wardrobe = player->GetComponent<CreatureSkins>();
  ASSERT_NE(wardrobe, nullptr);
  ASSERT_EQ(wardrobe->PlayerTextures.size(), 3u);
  ASSERT_TRUE(quest->PlayerSkin);
  EXPECT_TRUE(quest->PlayerSkin->transform().IsChildOf(*player)) << "the copy's own mesh, not the template's";
  EXPECT_EQ(quest->PlayerSkin->GetComponent<MeshRenderer>()->materials[0].texture, wardrobe->PlayerTextures[2].name);
  EXPECT_EQ(quest->BikiniSkin->GetComponent<MeshRenderer>()->materials[0].texture, wardrobe->BikiniTextures[2].name);
  for (size_t i = 0; i < wardrobe->Hats.size(); ++i) EXPECT_EQ(wardrobe->Hats[i]->activeSelf(), i == 1) << "hat " << i;
  for (size_t i = 0; i < wardrobe->Glasses.size(); ++i) EXPECT_EQ(wardrobe->Glasses[i]->activeSelf(), i == 0) << "glasses " << i;
}

}  // namespace
}  // namespace tf::game::test
