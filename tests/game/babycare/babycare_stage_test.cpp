// The baby-care levels as the content builds them: reachable from the quest table, every picture
// of the stage draws (none falls back to the missing-texture magenta), every sound is one the
// engine can make, and a hint hand stands for each checkpoint of the level.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/bitmap.h"
#include "engine/render/procedural_texture.h"
#include "game/babycare/baby_manager.h"
#include "game/babycare/baby_stage.h"
#include "game/babycare/rate_panel.h"
#include "game/babycare/sound_manager.h"
#include "game/quest/quest_manager.h"
#include "tests/game/babycare/baby_fixture.h"

namespace tf::game::test {
namespace {

// Loads the real "GamePlay" scene and inspects the levels of quests 23 and 24, counted from 0.
// LoadLevel stores the chosen quest in the settings, loads the scene, runs one frame and hands
// back the level's object, whose children the tests then search. Pictures and sounds are tested by
// asking the engine's own generators whether they can produce them. The last test goes further: it
// starts the quest and follows what the stage switches off and gives back.
class StageContent : public StageFixture {
 public:
  StageContent() { scenes().LoadSceneList(); }
  /// Loads "GamePlay" with quest `index` chosen and returns its level.
  GameObject* LoadLevel(int index) {
    Settings::Of(world()).Set(keys::Tutorial, 1);
    // The setting counts levels from 1, so quest 23 is stored as 24. Both settings are written
    // before the load, so that the scene starts with them.
    Settings::Of(world()).Set(keys::CurrentLevel, index + 1);
    EXPECT_TRUE(world().LoadSceneNow("GamePlay"));
    Step(1);
    QuestManager* quest = QuestManager::ins(world());
    // Gives null when there is no quest manager or the list is too short, which is why callers
    // assert on the result. A negative index turns into a huge unsigned number and is refused too.
    if (!quest || static_cast<size_t>(index) >= quest->Quest.size()) return nullptr;
    return quest->Quest[static_cast<size_t>(index)].Level.Get();
  }
  // An empty name passes, as there is nothing to draw. The checks are not fatal, so one run lists
  // every bad picture, each with its place.
  static void ExpectDraws(const std::string& picture, const std::string& where) {
    if (picture.empty()) return;
    Bitmap img;
    std::string error;
    EXPECT_TRUE(IsProceduralRecipe(picture)) << where;
    EXPECT_TRUE(MakeProceduralImage(picture, img, &error)) << where << ": " << error;
  }
};

TEST_F(StageContent, TheLastTwoQuestsAreBabyCareLevelsWhoseHandsAreTheirCheckpoints) {
  for (int index : {23, 24}) {
    SCOPED_TRACE("quest " + std::to_string(index));
    GameObject* level = LoadLevel(index);
    ASSERT_NE(level, nullptr);
    const BabyManager* baby = level->GetComponentInChildren<BabyManager>(true);
    ASSERT_NE(baby, nullptr);
    ASSERT_NE(level->GetComponentInChildren<BabyStage>(true), nullptr);
    const Quests& q = QuestManager::ins(world())->Quest[static_cast<size_t>(index)];
    // Must hold before the lines below use entry 0.
    ASSERT_EQ(baby->Tutorials.size(), 1u);
    // This field holds the index counted from 0, unlike the setting, which is one higher.
    EXPECT_EQ(baby->Tutorials[0].ForLevel, index);
    // Each finished step reports one checkpoint, so a level that asked for more than it has steps
    // could never collect them all.
    EXPECT_EQ(static_cast<int32_t>(baby->Tutorials[0].InfoHands.size()), q.CheckPointsInLevel);
    EXPECT_EQ(baby->Tutorials[0].condition.size(), baby->Tutorials[0].InfoHands.size());
    for (const ObjectRef& hand : baby->Tutorials[0].InfoHands) EXPECT_TRUE(hand) << "every step has its hand";
    EXPECT_EQ(q.KillsInLevel + q.EatsInLevel + q.ObjectsDestroyInLevel, 0) << "only the steps count";
    EXPECT_LE(q.TimeToComplete, 0) << "no hurry with a baby";
  }
}

TEST_F(StageContent, EveryPictureDrawsAndEverySoundIsOneTheEngineMakes) {
  GameObject* level = LoadLevel(23);
  ASSERT_NE(level, nullptr);
  // Counts only renderers that name a picture, since ExpectDraws lets empty ones through.
  int sprites = 0;
  for (const SpriteRenderer* r : level->GetComponentsInChildren<SpriteRenderer>(true)) {
    ExpectDraws(r->sprite, r->gameObject().Path());
    sprites += !r->sprite.empty();
  }
  // Without this floor the loop above would also pass on a level that has no pictures at all.
  EXPECT_GT(sprites, 40);
  const BabyManager* baby = level->GetComponentInChildren<BabyManager>(true);
  ASSERT_NE(baby, nullptr);
  for (const std::string* p : {&baby->MilkTutorial, &baby->DiaperTutorial, &baby->MouthPiecetutorial, &baby->NapkinTutorial,
                               &baby->PowderTutorial})
    ExpectDraws(*p, "a hint picture");
  // With the first toy on the stage the hand shows the second one, so a single picture would not
  // do.
  EXPECT_GE(baby->Toys.size(), 2u);
  for (const std::string& toy : baby->Toys) ExpectDraws(toy, "a toy");
  const RatePanel* panel = level->GetComponentInChildren<RatePanel>(true);
  ASSERT_NE(panel, nullptr);
  for (const std::string* p : {&panel->Rate, &panel->Contact, &panel->FillStar, &panel->BlankStar}) ExpectDraws(*p, "the rating panel");
  EXPECT_EQ(panel->CollidersToDeactivate.size(), 9u) << "six tools and three buttons";
  for (const auto& c : panel->CollidersToDeactivate) EXPECT_TRUE(c);

  const SoundManager* sounds = level->GetComponentInChildren<SoundManager>(true);
  ASSERT_NE(sounds, nullptr);
  SynthRecipe recipe;
  for (const AudioSource* source : sounds->gameObject().GetComponentsInChildren<AudioSource>(true))
    if (!source->clip.Empty()) {
      // The return value says whether the name is a known preset; the recipe itself is only
      // scratch space here.
      EXPECT_TRUE(PresetRecipe(source->clip.name, recipe)) << source->clip.name;
    }
  for (const auto* list : {&sounds->Cry, &sounds->Laugh, &sounds->Rhymes}) {
    EXPECT_GE(list->size(), 1u);
    for (const AssetRef& clip : *list) EXPECT_TRUE(PresetRecipe(clip.name, recipe)) << clip.name;
  }
  // The two lists belong together, so every rhyme has its photo.
  EXPECT_EQ(sounds->RhymesPhoto.size(), sounds->Rhymes.size());
  EXPECT_TRUE(sounds->BabyCrySound && sounds->BabyLaughSound && sounds->PowderSound && sounds->MilkDrinkSound &&
              sounds->BabyMouthPieceSound && sounds->ButtonSound && sounds->UltraSonoSound);
}

TEST_F(StageContent, WhileTheStageShowsOnlyItsCameraDrawsAndThePlayControlsHide) {
  GameObject* level = LoadLevel(24);
  ASSERT_NE(level, nullptr);
  QuestManager* quest = QuestManager::ins(world());
  // Steps until the instructions show, but for 900 frames at most, so a panel that never opens
  // cannot hang the test.
  for (int i = 0; i < 900 && !quest->InstructionPanel->activeInHierarchy(); ++i) Step(1);
  quest->StartGame();
  Step(2);
  const Camera* main = Camera::Main(world());
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->orthographic) << "pointer presses go through the stage's camera";
  EXPECT_TRUE(main->transform().IsChildOf(*level));
  int drawing = 0;
  // Adds 1 for each camera that is enabled on an active object; the total must be the stage's
  // camera alone.
  for (const Camera* c : world().FindObjectsOfType<Camera>()) drawing += c->IsActiveAndEnabled();
  EXPECT_EQ(drawing, 1) << "the sea's cameras rest behind the stage";
  EXPECT_FALSE(quest->GameBtns->activeSelf()) << "no joystick over the tools";
  GameObject* player = quest->Player[0].Get();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->activeSelf()) << "a press meant for a tool makes no creature bite";
  // No step follows, so the sea's camera and the player have to be restored within this call and
  // not on a later frame.
  level->SetActive(false);
  EXPECT_TRUE(quest->MainCam->GetComponent<Camera>()->enabled()) << "hidden, the stage gives the sea its camera back";
  EXPECT_TRUE(player->activeSelf());
}

}  // namespace
}  // namespace tf::game::test
