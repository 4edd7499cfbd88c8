#pragma once
// A baby built in code: every part BabyManager drives, two tears with sprites, a sound player
// whose cry and laugh sources are real, and a quest stand-in that records the checkpoints.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/babycare/baby_manager.h"
#include "game/babycare/sound_manager.h"
#include "game/shell/settings_keys.h"
#include "tests/game/util/fake_quest_progress.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

/// A world with a settings store and a data folder in a temporary folder.
class StageFixture : public tf::test::WorldFixture {
 public:
  StageFixture() {
    settings.Open(dir / "settings.db");
    folder.path = dir.Path();
    Services();
  }
  // The world goes before the services its objects still use while it is torn down.
  ~StageFixture() override { world_.reset(); }
  /// A new world for the next case of a table, with the same services.
  void Fresh() {
    ResetWorld();
    Services();
  }
  void Services() {
    scenes().LoadSceneList();  // the first scene, for the ways out of the stage
    world().SetService(&settings);
    world().SetService(&folder);
  }
  tf::test::TempDir dir;
  SettingsStore settings;
  DataFolder folder;
};

class BabyFixture : public StageFixture {
 public:
  /// Builds the baby with `steps` as the tutorial of quest `forLevel`; the quest runs `running`.
  void Build(std::vector<BabyCondition> steps, int32_t forLevel = 2, int32_t running = 2) {
    quest = Make("Quest")->AddComponent<FakeQuestProgress>();
    quest->running = running;
    GameObject* soundsObject = Make("Sounds");
    sounds = soundsObject->AddComponent<SoundManager>();
    auto source = [&](const std::string& name, const char* clip) {
      GameObject* o = Make(name, soundsObject);
      auto* s = o->AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->clip = AssetRef{clip};
      return Ref<AudioSource>(s);
    };
    sounds->BabyCrySound = source("Cry", "cry");
    sounds->BabyLaughSound = source("Laugh", "laugh");
    sounds->Cry = {AssetRef{"cry"}};
    sounds->Laugh = {AssetRef{"laugh"}};

    GameObject* holder = Make("Baby Manager");
    baby = holder->AddComponent<BabyManager>();
    auto part = [&](const std::string& name, bool active, bool sprite = false) {
      GameObject* o = Make(name);
      if (sprite) o->AddComponent<SpriteRenderer>();
      o->SetActive(active);
      return ObjectRef(o);
    };
    baby->CryingFace = part("Crying Face", false);
    for (const char* name : {"Tear Left", "Tear Right"}) {
      GameObject* tear = Make(name, baby->CryingFace.Get());
      tear->AddComponent<SpriteRenderer>()->color = Color{1, 1, 1, 0};
    }
    baby->WetNappy = part("Wet Nappy", false);
    baby->BabyCryOnly = part("Cry Only", false);
    baby->ClosedEye = part("Closed Eyes", false);
    baby->NormalFaceExpression = part("Normal Face", true);
    baby->DrinkMilkExpression = part("Drinking Face", false);
    baby->EffectOnNappy = part("Nappy Sparkles", false);
    baby->HappyEffect = part("Hearts", false);
    baby->PowderEffect = part("Powder Cloud", false);
    baby->NormalNappyIcon = part("Nappy", true);
    baby->MouthPieceIcon = part("Dummy", true);
    Make("Shine", baby->MouthPieceIcon.Get());
    baby->MilkBottleIcon = part("Bottle", true);
    baby->PowderIcon = part("Powder", true);
    baby->GlowOnNappy = part("Nappy Glow", false);
    baby->GlowInMouth = part("Mouth Glow", false);
    baby->MouthPieceOnMouth = part("Dummy In Mouth", false);
    baby->MilkBottleOnMouth = part("Bottle At Mouth", false);
    baby->Toy = part("Toy", true, true);
    baby->ToyInHand = part("Toy In Hand", true, true);
    baby->Toys = {"toy-0", "toy-1", "toy-2"};
    baby->Tutorial = part("Hint", true, true);
    baby->MilkTutorial = "hint-milk";
    baby->DiaperTutorial = "hint-nappy";
    baby->MouthPiecetutorial = "hint-dummy";
    baby->NapkinTutorial = "hint-tissue";
    baby->PowderTutorial = "hint-powder";
    baby->GameCompletePanel = part("Game Complete", false);
    TutInfo t;
    t.ForLevel = forLevel;
    for (size_t i = 0; i < steps.size(); ++i) t.InfoHands.push_back(part("Hand " + std::to_string(i + 1), false));
    t.condition = steps;
    baby->Tutorials = {t};
    face = Make("Face Area");
    face->SetTag("FaceCollider");
    nappyArea = Make("Nappy Area");
    nappyArea->SetTag("NappyCollider");
    tissue = Make("Tissue");
    tissue->SetTag("TissueSingle");
    Step(1);  // Start
  }

  int Checkpoints() const {
    int n = 0;
    for (const std::string& c : quest->calls) n += c == "CountCheckPoint";
    return n;
  }
  bool Shown(const ObjectRef& o) const { return o && o->activeSelf(); }
  GameObject* Hand(size_t i) const { return baby->Tutorials[0].InfoHands[i].Get(); }
  SpriteRenderer* Tear(size_t i) const {
    return baby->CryingFace->transform().children()[i]->GetComponent<SpriteRenderer>();
  }
  /// The tissue rubs tear `i` for `seconds`, as its trigger reports every frame.
  void Wipe(size_t i, double seconds) {
    Settings::Of(world()).Set(keys::CurrentTriggerToolName, i == 0 ? "Tear Left" : "Tear Right");
    for (double t = 0; t < seconds; t += kFrameTime) {
      baby->EyeWaterTriggerStay(ObjectRef(tissue));
      Step(1);
    }
  }
  std::string Hint() const { return baby->Tutorial->GetComponent<SpriteRenderer>()->sprite; }

  FakeQuestProgress* quest = nullptr;
  SoundManager* sounds = nullptr;
  BabyManager* baby = nullptr;
  GameObject* face = nullptr;
  GameObject* nappyArea = nullptr;
  GameObject* tissue = nullptr;
};

}  // namespace tf::game::test
