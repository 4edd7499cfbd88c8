/*
 * Walks the player through the steps in ins, with x as the index of the shown step. Start prepares
 * the scene and shows step 0, Next advances x and has TutInfo swap the old step's hints for the
 * new one's, and Update keeps the text and the hand in line with the input device and bindings.
 * Running past the last step or skipping ends in Finish, which stores the done mark before it asks
 * for the next scene.
 */
#include "game/quest/tutorial.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_settings.h"
#include "engine/input/input_system.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/quest/quest_manager.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Tutorial);

void BtnsInfo::Describe(RecordBuilder<BtnsInfo>& b) {
  b.Field("Obj", &BtnsInfo::Obj)
      .Field("animatedHand", &BtnsInfo::animatedHand)
      .Field("infoTxt", &BtnsInfo::infoTxt)
      .Field("info", &BtnsInfo::info)
      .Field("touchInfo", &BtnsInfo::touchInfo)
      .Field("padInfo", &BtnsInfo::padInfo);
}

void Tutorial::Describe(ClassBuilder<Tutorial>& b) {
  b.Field("ins", &Tutorial::ins)
      .Field("Nextbtn", &Tutorial::Nextbtn)
      .Field("InfoPnl", &Tutorial::InfoPnl)
      .Field("x", &Tutorial::x)
      .Field("DialoguesPnl", &Tutorial::DialoguesPnl)
      .Field("DialogueBox", &Tutorial::DialogueBox)
      .Message("Next", &Tutorial::Next)
      .Message("SkipTutorial", &Tutorial::SkipTutorial);
}

void Tutorial::Start() {
  QuestManager* quest = QuestManager::ins(world());
  if (quest && quest->pauseBtn) quest->pauseBtn->gameObject().SetActive(false);
  // The controls live on the on-screen control panel, which stays hidden until play starts; the
  // tutorial shows the panel and brings its controls in one at a time.
  if (quest) SetShown(quest->GameBtns, true);
  // Must come before TutInfo(0) below, which shows step 0's control again.
  for (BtnsInfo& step : ins) SetShown(step.Obj, false);
  if (quest && !quest->Player.empty() && quest->Player[0]) {
    GameObject* player = quest->Player[0].Get();
    player->SetActive(true);
    // The player starts where quest 0 starts, and keeps its own position when the table is empty
    // or that quest has no Level.
    if (!quest->Quest.empty() && quest->Quest[0].Level)
      player->transform().SetPosition(quest->Quest[0].Level->transform().position());
  }
  TutInfo(0);
}

void Tutorial::TutInfo(int32_t a) {
  if (a < 0 || static_cast<size_t>(a) >= ins.size()) return;
  if (a > 0) {
    const BtnsInfo& previous = ins[static_cast<size_t>(a) - 1];
    SetShown(previous.animatedHand, false);
    SetShown(previous.infoTxt, false);
    SetShown(InfoPnl, false);
  }
  const BtnsInfo& step = ins[static_cast<size_t>(a)];
  SetShown(step.Obj, true);
  SetShown(step.animatedHand, true);
  SetShown(step.infoTxt, true);
  WriteStepText(static_cast<size_t>(a));
  SetShown(InfoPnl, true);
  SetShown(Nextbtn, true);
}

void Tutorial::Update() {
  const InputSystem* input = world().GetSystem<InputSystem>();
  const InputDevice device = input ? input->lastDevice() : InputDevice::KeyboardMouse;
  if (x < 0 || static_cast<size_t>(x) >= ins.size()) return;
  // A rebinding (the Controls panel over a paused tutorial) renames the keys the text names.
  const int bindings = input ? input->bindingsVersion() : -1;
  // Compares with what WriteStepText last recorded, so the text is rebuilt on a change and not on
  // every frame.
  if (device != textDevice_ || bindings != textBindings_) WriteStepText(static_cast<size_t>(x));
  // The hand points at an on-screen control, so it shows only while that control does: on a
  // desktop the touch controls stay hidden and the text names the key instead.
  const BtnsInfo& step = ins[static_cast<size_t>(x)];
  // A hidden parent panel counts as hidden here, so the hand goes with it. The hand is compared by
  // its own flag, which avoids setting it again each frame.
  const bool controlShows = step.Obj && step.Obj->activeInHierarchy();
  if (step.animatedHand && step.animatedHand->activeSelf() != controlShows) SetShown(step.animatedHand, controlShows);
}

void Tutorial::WriteStepText(size_t a) {
  const InputSystem* input = world().GetSystem<InputSystem>();
  // Recorded before the early return below, so a step without a Text is not tried again on every
  // frame.
  textDevice_ = input ? input->lastDevice() : InputDevice::KeyboardMouse;
  textBindings_ = input ? input->bindingsVersion() : -1;
  const BtnsInfo& step = ins[a];
  Text* text = step.infoTxt ? step.infoTxt->GetComponent<Text>() : nullptr;
  if (!text) return;
  const SettingsStore* settings = world().Service<SettingsStore>();
  const BindingLookup lookup = settings ? SettingsBindingLookup(*settings) : BindingLookup{};
  // The touch and controller texts are used only when filled in; otherwise the step falls back to
  // info, and if that is empty too the text object keeps what it has.
  if (textDevice_ == InputDevice::Touch && !step.touchInfo.empty()) {
    text->SetText(step.touchInfo);
  } else if (textDevice_ == InputDevice::Controller && !step.padInfo.empty()) {
    text->SetText(WithBindingNames(step.padInfo, lookup));  // "{Bind.Attack.Pad}" names the chosen button
  } else if (!step.info.empty()) {
    text->SetText(WithBindingNames(step.info, lookup));
  }
}

void Tutorial::Next() {
  SetShown(Nextbtn, false);
  // x moves before TutInfo runs, so Update follows the new step from then on. With five steps the
  // fifth press takes x from 4 to 5, which fails the check below and ends the tutorial.
  ++x;
  if (static_cast<size_t>(x) < ins.size()) {
    TutInfo(x);
    return;
  }
  gameObject().SetActive(false);
  if (!ins.empty()) {
    SetShown(ins.back().animatedHand, false);
    SetShown(ins.back().infoTxt, false);
  }
  world().time().SetTimeScale(1);
  Finish();
}

void Tutorial::SkipTutorial() { Finish(); }

void Tutorial::Finish() {
  Settings::Of(world()).Set(keys::Tutorial, 1);
  world().LoadScene(scenes::Loading);
}

}  // namespace tf::game
