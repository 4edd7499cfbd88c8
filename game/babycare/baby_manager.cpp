/*
 * Turns tool messages into the baby's reactions, with one shared condition, babyCondition,
 * deciding which tools are accepted. A press or trigger message swaps scene parts and sounds, and
 * often starts a routine that waits, restores the parts and sets the condition back to none.
 * Diaper, mouth piece, milk and powder also try to finish the current tutorial step, which counts
 * a checkpoint and brings up the next hand. Start has to come first, because it records where the
 * icons return to and picks the tutorial. Four flags separately remember the use of powder, milk,
 * toy and tissue.
 */
#include "game/babycare/baby_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/babycare/sound_manager.h"
#include "game/shell/settings_keys.h"
#include "game/util/quest_progress.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BabyManager);

namespace {
// A tear at or below this alpha counts as wiped; at or below the lower one it shows again as
// fully wet when the baby starts crying anew.
constexpr float kTearWiped = 0.25f;
constexpr float kTearDry = 0.02f;
// Alpha a tear loses per second while the tissue rubs it.
constexpr float kWipeRate = 0.5f;
// The powder tilts to pour while held, and back to its resting tilt when let go.
constexpr float kPowderPouring = 120, kPowderResting = 30;

// Passes over an empty reference, so callers need no check of their own for a part the scene
// leaves unset.
void Show(const ObjectRef& o, bool shown) {
  if (GameObject* g = o.Get()) g->SetActive(shown);
}
// An unset part reads as inactive, which lets MakeNappyWet and TissueMouseUp treat a missing wet
// nappy as a dry one.
bool Active(const ObjectRef& o) { return o && o->activeSelf(); }
bool Tagged(const ObjectRef& o, std::string_view tag) { return o && o->tag() == tag; }
GameObject* FirstChild(const ObjectRef& o) {
  if (!o) return nullptr;
  const auto& kids = o->transform().children();
  return kids.empty() ? nullptr : kids[0];
}
// Null stands for an unset parent as well as for too few children, so callers test a single
// result. With one child, index 1 gives null.
GameObject* ChildAt(const ObjectRef& o, size_t i) {
  if (!o) return nullptr;
  const auto& kids = o->transform().children();
  return i < kids.size() ? kids[i] : nullptr;
}
void PutBack(const ObjectRef& o, const Vec3& local) {
  if (GameObject* g = o.Get()) g->transform().SetLocalPosition(local);
}
// The zero for an unset object moves nothing later, because PutBack skips the same empty
// reference.
Vec3 LocalOf(const ObjectRef& o) { return o ? o->transform().localPosition() : Vec3(0); }
}  // namespace

// InfoHands and condition run in parallel: entry i of one is the hand for the step labelled by
// entry i of the other. Start compares ForLevel with the running quest.
void TutInfo::Describe(RecordBuilder<TutInfo>& b) {
  b.Field("ForLevel", &TutInfo::ForLevel).Field("InfoHands", &TutInfo::InfoHands).Field("condition", &TutInfo::condition);
}

void BabyManager::Describe(ClassBuilder<BabyManager>& b) {
  b.Field("CryingFace", &BabyManager::CryingFace)
      .Field("WetNappy", &BabyManager::WetNappy)
      .Field("BabyCryOnly", &BabyManager::BabyCryOnly)
      .Field("ClosedEye", &BabyManager::ClosedEye)
      .Field("NormalFaceExpression", &BabyManager::NormalFaceExpression)
      .Field("DrinkMilkExpression", &BabyManager::DrinkMilkExpression)
      .Field("EffectOnNappy", &BabyManager::EffectOnNappy)
      .Field("HappyEffect", &BabyManager::HappyEffect)
      .Field("PowderEffect", &BabyManager::PowderEffect)
      .Field("NormalNappyIcon", &BabyManager::NormalNappyIcon)
      .Field("MouthPieceIcon", &BabyManager::MouthPieceIcon)
      .Field("MilkBottleIcon", &BabyManager::MilkBottleIcon)
      .Field("PowderIcon", &BabyManager::PowderIcon)
      .Field("GlowOnNappy", &BabyManager::GlowOnNappy)
      .Field("GlowInMouth", &BabyManager::GlowInMouth)
      .Field("MouthPieceOnMouth", &BabyManager::MouthPieceOnMouth)
      .Field("MilkBottleOnMouth", &BabyManager::MilkBottleOnMouth)
      .Field("Toy", &BabyManager::Toy)
      .Field("ToyInHand", &BabyManager::ToyInHand)
      .Field("Toys", &BabyManager::Toys)
      .Field("Tutorial", &BabyManager::Tutorial)
      .Field("MilkTutorial", &BabyManager::MilkTutorial)
      .Field("DiaperTutorial", &BabyManager::DiaperTutorial)
      .Field("MouthPiecetutorial", &BabyManager::MouthPiecetutorial)
      .Field("NapkinTutorial", &BabyManager::NapkinTutorial)
      .Field("PowderTutorial", &BabyManager::PowderTutorial)
      .Field("Tutorials", &BabyManager::Tutorials)
      .Field("GameCompletePanel", &BabyManager::GameCompletePanel)
      .Field("BackButton", &BabyManager::BackButton)
      .Field("OddFaceEXpression", &BabyManager::OddFaceEXpression)
      .Field("ObjectUsedCount", &BabyManager::ObjectUsedCount);
  // The strings are what senders use to reach these methods. A changed string must be changed in
  // the tool types that build it too, or the message finds no handler.
  b.Message("TissueMouseDown", &BabyManager::TissueMouseDown)
      .Message("TissueMouseUp", &BabyManager::TissueMouseUp)
      .Message("EyeWaterTriggerStay", &BabyManager::EyeWaterTriggerStay)
      .Message("DiaperMouseDown", &BabyManager::DiaperMouseDown)
      .Message("DiaperTriggerEnter", &BabyManager::DiaperTriggerEnter)
      .Message("MouthPieceMouseDown", &BabyManager::MouthPieceMouseDown)
      .Message("MouthPieceMouseUp", &BabyManager::MouthPieceMouseUp)
      .Message("MouthPieceTriggerEnter", &BabyManager::MouthPieceTriggerEnter)
      .Message("ToyMouseDown", &BabyManager::ToyMouseDown)
      .Message("MilkMouseDown", &BabyManager::MilkMouseDown)
      .Message("MilkMouseUp", &BabyManager::MilkMouseUp)
      .Message("MilkTriggerEnter", &BabyManager::MilkTriggerEnter)
      .Message("PowderMouseDown", &BabyManager::PowderMouseDown)
      .Message("PowderMouseUp", &BabyManager::PowderMouseUp)
      .Message("BackButtonMouseDown", &BabyManager::BackButtonMouseDown);
}

void BabyManager::Start() {
  // Read here, before a routine that puts an icon back can run. The positions are local, so they
  // stay right if the icon's parent moves.
  NormalNappyInitPos = LocalOf(NormalNappyIcon);
  MouthPieceIconInitPos = LocalOf(MouthPieceIcon);
  MilkBottleIconInitPos = LocalOf(MilkBottleIcon);
  if (SoundManager::instance(world())) PlayLaugh();
  StartRoutine(MakeEyesClose());
  const QuestProgress* quest = QuestProgress::Of(world());
  // Without a QuestProgress the number is -1, which matches just a tutorial whose ForLevel is -1.
  const int32_t running = quest ? quest->RunningQuest() : -1;
  for (size_t i = 0; i < Tutorials.size(); ++i) {
    // The first match wins and ends Start. With ForLevel values 4, 7, 7 and quest 7 running,
    // c_tutorial becomes 1 and the last entry is not reached.
    if (Tutorials[i].ForLevel != running) continue;
    c_tutorial = static_cast<int32_t>(i);
    currentHand = 0;
    NextHand(true);
    return;
  }
  // No tutorial of its own: the first one's steps still count, without hands shown.
  log::Info("baby care: no tutorial for quest " + std::to_string(running) + "; the first one counts, unshown");
}

// --- The tutorial ------------------------------------------------------------------------------

bool BabyManager::CurrentStep(BabyCondition& label, GameObject** hand) const {
  if (c_tutorial < 0 || static_cast<size_t>(c_tutorial) >= Tutorials.size()) return false;
  const TutInfo& t = Tutorials[static_cast<size_t>(c_tutorial)];
  const auto step = static_cast<size_t>(currentHand);
  // The shorter list sets the tutorial's length: with 4 hands and 3 conditions, step 3 already
  // counts as run out. A false return leaves label and hand untouched, so callers must test the
  // result before reading them.
  if (currentHand < 0 || step >= t.InfoHands.size() || step >= t.condition.size()) return false;
  label = t.condition[step];
  // A true result can still come with a null hand, when the step's entry is unset, so callers
  // check the pointer separately.
  if (hand) *hand = t.InfoHands[step].Get();
  return true;
}

bool BabyManager::StepIs(BabyCondition label) const {
  BabyCondition current;
  return CurrentStep(current) && current == label;
}

// Start passes true to show the hand of step 0 without moving on; CompleteStep passes false to go
// to the next. In a tutorial of 3 steps, finishing step 2 takes currentHand to 3, where it rests,
// because CurrentStep then fails and CompleteStep returns early.
void BabyManager::NextHand(bool isFirst) {
  GameObject* hand = nullptr;
  BabyCondition label;
  if (!isFirst) {
    // The old hand has to be looked up before currentHand changes. It may be hidden already, since
    // the routines call HideStepHand once a tool is accepted.
    if (CurrentStep(label, &hand) && hand && hand->activeSelf()) hand->SetActive(false);
    ++currentHand;
  }
  if (!CurrentStep(label, &hand)) return;  // run out
  if (hand) hand->SetActive(true);
  // A diaper step needs a wet nappy to change, so reaching the step schedules one instead of
  // relying on the player to press the diaper first.
  if (label == BabyCondition::ChangeDiaper) StartRoutine(MakeNappyWet());
  // The label indexes the name table directly, so it has to be one of the enum's own values.
  log::Info(std::string("baby care: next step ") + EnumNames<BabyCondition>::kNames[static_cast<int>(label)]);
}

// A tool used out of turn stops at the first test: with the step on DrinkMilk, a finished diaper
// change counts no checkpoint and leaves the hand alone. Diaper, mouth piece and milk call this at
// the end of their routines, the powder on release.
void BabyManager::CompleteStep(BabyCondition label) {
  if (!StepIs(label)) return;
  // Without a quest the tutorial still advances and just the checkpoint is skipped. Counting goes
  // before checking so that the check can take this step into account.
  if (QuestProgress* quest = QuestProgress::Of(world())) {
    quest->CountCheckPoint();
    quest->CheckQuestProgress();
  }
  NextHand(false);
}

// Does not move on: the hand disappears while the tool's effect plays, and CompleteStep counts the
// step later.
void BabyManager::HideStepHand(BabyCondition label) {
  GameObject* hand = nullptr;
  BabyCondition current;
  if (CurrentStep(current, &hand) && current == label && hand) hand->SetActive(false);
}

// --- Helpers -----------------------------------------------------------------------------------

void BabyManager::ShowHint(const std::string& sprite) {
  if (SpriteRenderer* r = Tutorial ? Tutorial->GetComponent<SpriteRenderer>() : nullptr) r->sprite = sprite;
}
void BabyManager::ClearHint() { ShowHint(""); }

void BabyManager::PlayCry() {
  if (SoundManager* s = SoundManager::instance(world())) s->PlayBabyCrySound();
}
void BabyManager::PlayLaugh() {
  if (SoundManager* s = SoundManager::instance(world())) s->PlayBabyLaughSound();
}
void BabyManager::StopCry() {
  if (SoundManager* s = SoundManager::instance(world())) SoundManager::Stop(s->BabyCrySound);
}
void BabyManager::StopLaugh() {
  if (SoundManager* s = SoundManager::instance(world())) SoundManager::Stop(s->BabyLaughSound);
}

// A missing tear or sprite reads as 0, below kTearWiped, so it cannot keep TissueMouseUp from
// finishing.
float BabyManager::TearAlpha(int which) const {
  const GameObject* tear = ChildAt(CryingFace, static_cast<size_t>(which));
  const SpriteRenderer* r = tear ? tear->GetComponent<SpriteRenderer>() : nullptr;
  return r ? r->color.a : 0.0f;
}

void BabyManager::CheckAllToolsUsed() {
  // Nothing here clears the flags, so once the four are set, each further call starts the routine
  // again and adds to allUsedShown_.
  if (OnPowder && OnMilk && OnToy && OnTissue) StartRoutine(MakeGameCompletePanelOn());
}

// --- Tissue and tears --------------------------------------------------------------------------

void BabyManager::TissueMouseDown() {
  // Picking up the tissue is itself what starts the crying, provided the baby has no other
  // condition. During another one, such as DrinkMilk, the press changes just the hint.
  if (babyCondition == BabyCondition::none) {
    babyCondition = BabyCondition::Crying;
    Show(MouthPieceOnMouth, false);
    PlayCry();
    StopLaugh();
    for (size_t i = 0; i < 2; ++i) {
      GameObject* tear = ChildAt(CryingFace, i);
      SpriteRenderer* r = tear ? tear->GetComponent<SpriteRenderer>() : nullptr;
      if (r && r->color.a <= kTearDry) r->color = Color{1, 1, 1, 1};
    }
    Show(CryingFace, true);
  }
  ShowHint(NapkinTutorial);
}

void BabyManager::EyeWaterTriggerStay(ObjectRef coll) {
  if (!Tagged(coll, "TissueSingle")) return;
  // The tear that sent this wrote its name just before (ToolButton's trigger key).
  const std::string name = Settings::Of(world()).Get(keys::CurrentTriggerToolName);
  // The argument is the tissue, not the tear, so the tear is found by its stored name. Tears
  // sharing a name could not be told apart.
  GameObject* tear = world().Find(name);
  CurrentEyeWater = tear;
  // A tear at alpha 1 has to lose 0.75 to reach kTearWiped, which at kWipeRate takes 1.5 seconds
  // of rubbing. The value is not clamped here; below 0 it still passes as wiped.
  if (SpriteRenderer* r = tear ? tear->GetComponent<SpriteRenderer>() : nullptr)
    r->color.a -= kWipeRate * world().time().smoothDeltaTime();
  ClearHint();
}

void BabyManager::TissueMouseUp() {
  ClearHint();
  // Both tears have to be wiped. Alphas of 0.2 and 0.6 leave the baby crying when the tissue is
  // let go, and the next rub carries on from those values.
  if (TearAlpha(0) > kTearWiped || TearAlpha(1) > kTearWiped || babyCondition != BabyCondition::Crying) return;
  babyCondition = BabyCondition::none;
  // While the wet nappy shows, the cry sound goes on and no delight appears, but the tears are
  // still done and the tissue counts as used.
  if (!Active(WetNappy)) {
    StopCry();
    PlayLaugh();
    StartRoutine(MakeHappy());
  }
  Show(CryingFace, false);
  OnTissue = true;
  CheckAllToolsUsed();
}

Routine BabyManager::MakeHappy() {
  Show(HappyEffect, true);
  co_await WaitForSeconds{2};
  Show(HappyEffect, false);
}

// --- Nappy -------------------------------------------------------------------------------------

Routine BabyManager::MakeNappyWet() {
  co_await WaitForSeconds{2.5};
  // The state may have changed during the wait, so it is read again. If the nappy is already wet
  // or another condition is under way, the routine gives up without retrying, and DiaperMouseDown
  // can still bring the wet nappy on.
  if (Active(WetNappy) || babyCondition != BabyCondition::none) co_return;
  babyCondition = BabyCondition::ChangeDiaper;
  PlayCry();
  StopLaugh();
  Show(MouthPieceOnMouth, false);
  Show(WetNappy, true);
  Show(BabyCryOnly, true);
  Show(GlowOnNappy, true);
}

void BabyManager::DiaperMouseDown() {
  // Once the condition is ChangeDiaper, further presses just show the hint, so they do not restart
  // the cry.
  if (babyCondition == BabyCondition::none) {
    babyCondition = BabyCondition::ChangeDiaper;
    PlayCry();
    StopLaugh();
    Show(CryingFace, false);
    Show(BabyCryOnly, true);
    Show(MouthPieceOnMouth, false);
    Show(WetNappy, true);
    Show(GlowOnNappy, true);
  }
  ShowHint(DiaperTutorial);
}

void BabyManager::DiaperTriggerEnter(ObjectRef coll) {
  // The condition must already be ChangeDiaper, set by DiaperMouseDown or MakeNappyWet. The mouth
  // piece and the milk differ: they are accepted in none and set their own condition.
  if (!Tagged(coll, "NappyCollider") || babyCondition != BabyCondition::ChangeDiaper) return;
  PlayLaugh();
  StopCry();
  Show(GlowOnNappy, false);
  StartRoutine(ChangeDiaper());
  ClearHint();
}

// Takes 1.75 seconds: the eyes open at 0.25, the icon returns at 1.0, and at 1.75 the effect ends
// and the step is counted. The condition is not cleared before that, which holds off tools that
// need none.
Routine BabyManager::ChangeDiaper() {
  HideStepHand(BabyCondition::ChangeDiaper);
  StopCry();
  PlayLaugh();
  Show(WetNappy, false);
  Show(NormalNappyIcon, false);
  // Moved while hidden, so the icon is not seen jumping from where it was dropped back to its
  // resting place.
  PutBack(NormalNappyIcon, NormalNappyInitPos);
  Show(BabyCryOnly, false);
  Show(ClosedEye, true);
  Show(EffectOnNappy, true);
  co_await WaitForSeconds{0.25};
  Show(ClosedEye, false);
  Show(BabyCryOnly, false);
  co_await WaitForSeconds{0.75};
  Show(NormalNappyIcon, true);
  co_await WaitForSeconds{0.75};
  Show(EffectOnNappy, false);
  // If the next step is another diaper change, this starts MakeNappyWet, whose 2.5 second wait
  // gives the condition time to return to none before it is tested.
  CompleteStep(BabyCondition::ChangeDiaper);
  // Cleared just when it is still ChangeDiaper, so a different condition would be left standing.
  if (babyCondition == BabyCondition::ChangeDiaper) babyCondition = BabyCondition::none;
}

// --- Mouth piece -------------------------------------------------------------------------------

void BabyManager::MouthPieceMouseDown() {
  Show(GlowInMouth, true);
  if (GameObject* overlay = FirstChild(MouthPieceIcon)) overlay->SetActive(false);
  ShowHint(MouthPiecetutorial);
}

void BabyManager::MouthPieceMouseUp() {
  Show(GlowInMouth, false);
  if (GameObject* overlay = FirstChild(MouthPieceIcon)) overlay->SetActive(true);
  ClearHint();
}

void BabyManager::MouthPieceTriggerEnter(ObjectRef coll) {
  // Requiring none means the mouth piece has no effect while the baby cries, drinks or needs a
  // change.
  if (!Tagged(coll, "FaceCollider") || babyCondition != BabyCondition::none) return;
  Show(GlowInMouth, false);
  StartRoutine(MakeMouthPieceAvailable());
  HideStepHand(BabyCondition::Crying);
  ClearHint();
}

Routine BabyManager::MakeMouthPieceAvailable() {
  HideStepHand(BabyCondition::MouthPiece);
  // Held until the end of the routine, 3.5 seconds later, so that a milk bottle or a second touch
  // of the mouth piece is not accepted meanwhile.
  babyCondition = BabyCondition::MouthPiece;
  Show(MouthPieceOnMouth, true);
  Show(MouthPieceIcon, false);
  PutBack(MouthPieceIcon, MouthPieceIconInitPos);
  if (SoundManager* s = SoundManager::instance(world())) s->PlayBabyMouthPieceSound();
  co_await WaitForSeconds{3.5};
  Show(MouthPieceOnMouth, false);
  Show(MouthPieceIcon, true);
  CompleteStep(BabyCondition::MouthPiece);
  babyCondition = BabyCondition::none;
}

// --- Milk --------------------------------------------------------------------------------------

void BabyManager::MilkMouseDown() {
  Show(GlowInMouth, true);
  ShowHint(MilkTutorial);
}

void BabyManager::MilkMouseUp() {
  Show(GlowInMouth, false);
  ClearHint();
}

void BabyManager::MilkTriggerEnter(ObjectRef coll) {
  if (Tagged(coll, "FaceCollider") && babyCondition == BabyCondition::none) {
    Show(GlowInMouth, false);
    StartRoutine(MakeDrinkMilk());
    ClearHint();
  }
  OnMilk = true;
  CheckAllToolsUsed();
}

Routine BabyManager::MakeDrinkMilk() {
  HideStepHand(BabyCondition::DrinkMilk);
  Show(DrinkMilkExpression, true);
  // Hiding this face also pauses the blinking, since MakeEyesClose tests the same part before it
  // shuts the eyes.
  Show(NormalFaceExpression, false);
  babyCondition = BabyCondition::DrinkMilk;
  Show(MilkBottleIcon, false);
  Show(MilkBottleOnMouth, true);
  PutBack(MilkBottleIcon, MilkBottleIconInitPos);
  if (SoundManager* s = SoundManager::instance(world())) s->PlayDrinkMilkSound();
  co_await WaitForSeconds{3};
  Show(MilkBottleIcon, true);
  Show(MilkBottleOnMouth, false);
  Show(DrinkMilkExpression, false);
  Show(NormalFaceExpression, true);
  // Stopped explicitly, so the sound's length need not match the 3 seconds of drinking.
  if (SoundManager* s = SoundManager::instance(world())) SoundManager::Stop(s->MilkDrinkSound);
  CompleteStep(BabyCondition::DrinkMilk);
  babyCondition = BabyCondition::none;
}

// --- Powder ------------------------------------------------------------------------------------

void BabyManager::PowderMouseDown() {
  if (SoundManager* s = SoundManager::instance(world())) s->PlayPowderSound();
  Show(PowderEffect, true);
  // The angle is set outright, not added, so repeated presses cannot build up a tilt.
  if (PowderIcon) PowderIcon->transform().SetLocalEulerAngles(Vec3(0, 0, kPowderPouring));
  ShowHint(PowderTutorial);
}

void BabyManager::PowderMouseUp() {
  if (SoundManager* s = SoundManager::instance(world())) SoundManager::Stop(s->PowderSound);
  Show(PowderEffect, false);
  if (PowderIcon) PowderIcon->transform().SetLocalEulerAngles(Vec3(0, 0, kPowderResting));
  OnPowder = true;
  HideStepHand(BabyCondition::none);
  // The powder finishes a step labelled Crying whatever the baby is doing.
  CompleteStep(BabyCondition::Crying);
  ClearHint();
}

// --- Toy and back button -------------------------------------------------------------------------

void BabyManager::ToyMouseDown() {
  if (!Toys.empty()) {
    // After the last picture count rests at Toys.size(), so it is wrapped before it serves as an
    // index. With three pictures, the presses pair toy and hand as 0 and 1, 1 and 0, 2 and 1, then
    // 0 and 1 again.
    if (count >= static_cast<int32_t>(Toys.size())) count = 0;
    const size_t now = static_cast<size_t>(count);
    // The hand shows the picture the toy showed before; the first press pairs 0 with 1.
    const size_t inHand = count == 0 ? (Toys.size() > 1 ? 1 : 0) : now - 1;
    if (SpriteRenderer* r = Toy ? Toy->GetComponent<SpriteRenderer>() : nullptr) r->sprite = Toys[now];
    if (SpriteRenderer* r = ToyInHand ? ToyInHand->GetComponent<SpriteRenderer>() : nullptr) r->sprite = Toys[inHand];
    ++count;
  }
  SoundManager* s = SoundManager::instance(world());
  // The toy does not laugh over a cry that is still playing. A missing cry source counts as
  // silent.
  if (s && !(s->BabyCrySound && s->BabyCrySound->isPlaying())) s->PlayBabyLaughSound();
  OnToy = true;
  CheckAllToolsUsed();
}

void BabyManager::BackButtonMouseDown() {
  if (SoundManager* s = SoundManager::instance(world())) s->PlayButtonSound();
  StopCry();
}

// --- Routines that run on their own ------------------------------------------------------------

Routine BabyManager::MakeEyesClose() {
  // The loop has no exit of its own and lasts as long as the routine is kept running.
  for (;;) {
    co_await WaitForSeconds{3};
    log::Debug("OutsideCry");
    // ChangeDiaper uses ClosedEye too, so a blink is skipped when the eyes are already shut;
    // otherwise its end would open them early.
    if (Active(NormalFaceExpression) && !Active(ClosedEye)) {
      log::Debug("InsideCry");
      Show(ClosedEye, true);
      co_await WaitForSeconds{0.2};
      Show(ClosedEye, false);
    }
  }
}

// With all four tools used the baby beams once more; the level itself ends on the quest's own
// success screen, so no panel of the stage opens here.
Routine BabyManager::MakeGameCompletePanelOn() {
  co_await WaitForSeconds{0.5};
  // Counted after the wait, so allToolsUsedCount trails the last tool by half a second.
  ++allUsedShown_;
  log::Info("baby care: every tool has been used");
  StartRoutine(MakeHappy());
}

}  // namespace tf::game
