/*
 * Turns the player's input into timed attacks and spawns the hit objects that carry the attack
 * values. Update, gated by InputBlocked, starts the AttackCombo and MagicSkill routines, which
 * play a clip, wait, and release a hit through ReleaseHit. They share isCasting, nextFire,
 * atkDelay, c and conCombo with Update, so moving one of those assignments changes which input is
 * accepted. MagicAttack reaches the same cast through a stored counter, and an empty counter opens
 * the video offer, whose reward arrives by the event subscribed in OnEnable. Start comes first: it
 * finds the camera, quest and attack point, and freezes input without an attack point.
 */
#include "game/combat/attack_trigger.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "game/shell/game_sounds.h"
#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/bite_aim.h"
#include "game/combat/bite_feedback.h"
#include "game/combat/bullet_status.h"
#include "game/combat/player_animation.h"
#include "game/combat/player_mecanim_animation.h"
#include "game/combat/status.h"
#include "game/creatures/global_condition.h"
#include "game/shell/settings_keys.h"
#include "game/util/quest_progress.h"
#include "game/util/ui_glue.h"
#include "packages/actionkit/character_motor.h"
#include "packages/camerashake/camera_shake.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AttackTriggerC);

namespace {

using touch::TouchInput;

// The rewarded video placement of extra attacks; without an ad mediation controller the request
// is skipped.
constexpr int32_t kRewardedSlot = 3;

constexpr std::string_view kHitSide = "Player";
// Aiming turns the attack point only towards objects with one of these tags; a ray that ends on
// anything else leaves the point as it was.
constexpr std::array<std::string_view, 4> kAimTags = {"Enemy", "Building", "Props", "Vehicle"};
// The position in this array is the skill slot index, so Alpha1 selects slot 0. SlotUsable checks
// the bounds, so a skill list shorter than this array is no problem.
constexpr std::array<Key, 3> kSlotKeys = {Key::Alpha1, Key::Alpha2, Key::Alpha3};
// A hit taken is felt on a controller: short and firm, below the motors' harshest.
constexpr float kHitRumbleStrength = 0.55f;
constexpr float kHitRumbleSeconds = 0.18f;

// "AttackCount" where a missing key counts as none (the video reward adds to it).
constexpr IntKey kAttackCountOrNone{keys::AttackCount.name, 0};

/// The legacy player of `model` (on it or below it), or null.
Animation* LegacyPlayer(GameObject* model) {
  if (!model) return nullptr;
  if (auto* a = model->GetComponent<Animation>()) return a;
  return model->GetComponentInChildren<Animation>(true);
}

/// The state machine of `model` (on it or below it), or null.
Animator* StateMachine(GameObject* model) {
  if (!model) return nullptr;
  if (auto* a = model->GetComponent<Animator>()) return a;
  return model->GetComponentInChildren<Animator>(true);
}

/// The state of `clip` on `anim`; the clip is added from the field's record when the player lacks it.
AnimationState* EnsureState(Animation& anim, const AnimationClip& clip) {
  // The match is by name only: a clip the player already has under this name is used as it stands,
  // and the field's record is added only when no state carries the name.
  bool known = false;
  for (const auto& s : anim.states()) known = known || s->name() == clip.name;
  if (!known) anim.AddClip(clip);
  return anim.State(clip.name);
}

}  // namespace

void SkillSetting::Describe(RecordBuilder<SkillSetting>& b) {
  b.Field("skillName", &SkillSetting::skillName)
      .Field("icon", &SkillSetting::icon)
      .Field("skillPrefab", &SkillSetting::skillPrefab)
      .Field("AttackPoint", &SkillSetting::AttackPoint)
      .Field("skillAnimation", &SkillSetting::skillAnimation)
      .Field("manaCost", &SkillSetting::manaCost)
      .Field("castTime", &SkillSetting::castTime)
      .Field("skillDelay", &SkillSetting::skillDelay)
      .Field("description", &SkillSetting::description)
      .Field("castEffect", &SkillSetting::castEffect)
      .Field("sendMsg", &SkillSetting::sendMsg)
      .Field("whileAttack", &SkillSetting::whileAttack);
}

void AtkSound::Describe(RecordBuilder<AtkSound>& b) {
  b.Field("attackComboVoice", &AtkSound::attackComboVoice)
      .Field("magicCastVoice", &AtkSound::magicCastVoice)
      .Field("hurtVoice", &AtkSound::hurtVoice);
}

void AttackTriggerC::Describe(ClassBuilder<AttackTriggerC>& b) {
  b.Field("mainModel", &AttackTriggerC::mainModel)
      .Field("QM", &AttackTriggerC::QM)
      .Field("attackPoint", &AttackTriggerC::attackPoint)
      .Field("cameraZoomPoint", &AttackTriggerC::cameraZoomPoint)
      .Field("attackPrefab", &AttackTriggerC::attackPrefab)
      .Field("useMecanim", &AttackTriggerC::useMecanim)
      .Field("whileAttack", &AttackTriggerC::whileAttack)
      .Field("aimingType", &AttackTriggerC::aimingType)
      .Field("atkDelay", &AttackTriggerC::atkDelay)
      .Field("freeze", &AttackTriggerC::freeze)
      .Field("attackSpeed", &AttackTriggerC::attackSpeed)
      .Field("nextFire", &AttackTriggerC::nextFire)
      .Field("atkDelay1", &AttackTriggerC::atkDelay1)
      .Field("attackCombo", &AttackTriggerC::attackCombo)
      .Field("attackAnimationSpeed", &AttackTriggerC::attackAnimationSpeed)
      .Field("skill", &AttackTriggerC::skill)
      .Field("isAttacking", &AttackTriggerC::isAttacking)
      .Field("hurt", &AttackTriggerC::hurt)
      .Field("specialAttackAnimation", &AttackTriggerC::specialAttackAnimation)
      .Field("isCasting", &AttackTriggerC::isCasting)
      .Field("c", &AttackTriggerC::c)
      .Field("conCombo", &AttackTriggerC::conCombo)
      .Field("Maincam", &AttackTriggerC::Maincam)
      .Field("MaincamPrefab", &AttackTriggerC::MaincamPrefab)
      .Field("attackPointPrefab", &AttackTriggerC::attackPointPrefab)
      .Field("str", &AttackTriggerC::str)
      .Field("matk", &AttackTriggerC::matk)
      .Field("flinch", &AttackTriggerC::flinch)
      .Field("skillEquip", &AttackTriggerC::skillEquip)
      .Field("sound", &AttackTriggerC::sound)
      .Field("pet", &AttackTriggerC::pet)
      .Field("castEff", &AttackTriggerC::castEff)
      .Field("HurtPnl", &AttackTriggerC::HurtPnl)
      .Field("AttacksLeft", &AttackTriggerC::AttacksLeft)
      .Field("watchVideoPnl", &AttackTriggerC::watchVideoPnl);
  b.Message("MagicAttack", &AttackTriggerC::MagicAttack)
      .Message("UpdateAttacksLeft", &AttackTriggerC::UpdateAttacksLeft)
      .Message("watchVideoReward", &AttackTriggerC::watchVideoReward)
      .Message("WatchVideoForAttacks", &AttackTriggerC::WatchVideoForAttacks)
      .Message("DeclineVideoForAttacks", &AttackTriggerC::DeclineVideoForAttacks)
      .Message("Flinch", &AttackTriggerC::Flinch)
      .Message("WhileAttackSet", &AttackTriggerC::WhileAttackSet)
      .Message("specialAttack", &AttackTriggerC::specialAttack)
      .Message("Aiming", &AttackTriggerC::Aiming);
}

// --- Set-up ------------------------------------------------------------------------------------

void AttackTriggerC::OnEnable() {
  // An id of 0 stands for "not subscribed". The test keeps a second enable from subscribing twice,
  // which would run the completion handler twice for one video.
  if (rewardSubscription_ == 0)
    rewardSubscription_ = RewardedVideoEvent::Of(world()).Subscribe([this] { OnRewardedVideoCompleted(); });
}

void AttackTriggerC::OnDisable() {
  // The subscribed lambda holds `this`, so it must not outlive the component. videoRequested_ is
  // left as it is, so a request made before a disable still counts if the component is enabled
  // again before the video completes.
  if (rewardSubscription_ != 0) RewardedVideoEvent::Of(world()).Unsubscribe(rewardSubscription_);
  rewardSubscription_ = 0;
}

void AttackTriggerC::Start() {
  GameObject& self = gameObject();
  // Must come before the status block below, which hands mainModel on to StatusC.
  if (!mainModel) mainModel = &self;
  StatusC* status = Status();
  if (status) {
    status->mainModel = mainModel;
    status->useMecanim = useMecanim;
  } else {
    log::Warning("AttackTriggerC '" + self.name() + "': no StatusC on the player; hits carry attack 0");
  }
  self.SetTag("Player");
  // The quest registered with the world replaces any value from scene data; the search through the
  // scene is only the fallback.
  QM = QuestProgress::Of(world());
  if (!QM) QM = world().FindObjectOfType<QuestProgress>(true);

  if (!Maincam) {
    if (MaincamPrefab)
      Maincam = world().Instantiate(MaincamPrefab, transform().position(), transform().rotation());
    else
      log::Warning("AttackTriggerC '" + self.name() + "': no Maincam and no MaincamPrefab; aiming skipped");
  }
  if (ARPGcameraC* cam = FollowCamera()) {
    // cameraZoomPoint counts only when aiming is not Normal; otherwise the camera follows the
    // creature itself. The body it turns is the creature in both cases.
    cam->target = (cameraZoomPoint && aimingType != AimType::Normal) ? cameraZoomPoint.Get() : &self;
    cam->targetBody = &self;
  }
  RefreshAttackValues();

  if (!useMecanim) {
    if (Animation* anim = LegacyPlayer(mainModel.Get())) {
      // Puts the combo clips on their own layer ahead of the first swing. The loop ends at the
      // first unnamed clip, so clips after a gap get their layer only when PlayClipNow plays them.
      for (const AnimationClip& clip : attackCombo) {
        if (!IsSet(clip)) break;
        if (AnimationState* s = EnsureState(*anim, clip)) s->layer = kComboLayer;
      }
    }
  }

  if (!attackPoint) {
    if (!attackPointPrefab) {
      log::Error("Please assign Attack Point");
      // With freeze set, InputBlocked stays true, so Update starts no attack that would need the
      // missing attack point.
      freeze = true;
      return;
    }
    attackPoint = world().Instantiate(attackPointPrefab, transform().position(), transform().rotation(), &self);
    if (!attackPoint) {
      freeze = true;  // the instantiation logged why
      return;
    }
  }

  if (!useMecanim) TakeHurtClipFromLegacyGlue();

  if (aimingType == AimType::Raycast) SetCameraLockOn(true);
  UpdateAttacksLeft();
}

// --- Per frame ---------------------------------------------------------------------------------

bool AttackTriggerC::InputBlocked() {
  // atkDelay is the pause after a full combo and flinch the hit reaction. isCasting is not tested
  // here, because the attack point must go on following the camera during a swing or cast; Update
  // tests it for each input instead.
  if (freeze || atkDelay || flinch) return true;
  if (world().time().timeScale() == 0) return true;
  if (StatusC* status = Status(); status && status->freeze) return true;
  const GlobalConditions& g = GlobalConditionC::Globals(world());
  return g.freezeAll || g.freezePlayer;
}

void AttackTriggerC::Update() {
  if (InputBlocked()) return;
  World& w = world();
  if (aimingType != AimType::Raycast) {
    // Rewritten on every frame that is not blocked, so a rotation given to the attack point
    // elsewhere lasts only until the next such frame. In Raycast mode it is left alone.
    if (ARPGcameraC* cam = FollowCamera(); cam && attackPoint) attackPoint->transform().SetRotation(cam->aim);
  }
  const double now = w.time().time();

  // GetKey reads a held key, so holding it starts a new swing as soon as nextFire has passed and
  // the running step has lowered isCasting.
  if (TouchInput::GetKey(w, Key::A) && now > nextFire && !isCasting) {
    // A late press starts the combo over. With nextFire at 10.15 and a reset time of 0.5, a press
    // at 10.6 continues with step c, while one at 10.7 begins again at step 0.
    if (now > static_cast<double>(nextFire) + kComboResetSeconds) c = 0;
    if (!attackCombo.empty()) {
      ++conCombo;
      StartRoutine(AttackCombo());
    }
  }

  if (TouchInput::GetButtonDown(w, "Fire2") && now > nextFire && !isCasting && SlotUsable(skillEquip)) {
    StatusC* status = Status();
    // Silence is tested before the routine starts, so a silenced press spends no mana.
    if (!status || !status->silence) StartRoutine(MagicSkill(skillEquip));
  }

  for (int i = 0; i < static_cast<int>(kSlotKeys.size()); ++i) {
    // Only selects the slot that "Fire2" will cast. Selection is held during a swing or cast, and
    // a slot without a skillPrefab cannot be chosen.
    if (TouchInput::GetKeyDown(w, kSlotKeys[static_cast<size_t>(i)]) && !isCasting && SlotUsable(i)) skillEquip = i;
  }
}

// --- Combo -------------------------------------------------------------------------------------

Routine AttackTriggerC::AttackCombo() {
  float wait = 0;
  // c is also a scene field, so it may hold a value outside the list; it is brought back to 0
  // before it is used as an index.
  if (c >= static_cast<int32_t>(attackCombo.size()) || c < 0) c = 0;
  if (attackCombo.empty() || !IsSet(attackCombo[static_cast<size_t>(c)])) {
    log::Error("Please assign attack animation in Attack Combo");
    co_return;
  }
  RefreshAttackValues();
  // Set before the first wait, so that Update accepts no further swing, cast or slot change until
  // the loop below has used up conCombo.
  isCasting = true;
  // WalkFree matches neither branch and leaves the motor alone. The exit of the loop switches
  // control on and clears isAttacking whatever the mode, so these branches need no counterpart
  // there.
  if (whileAttack == whileAtk::MeleeFwd) {
    SetMotorControl(false);
  } else if (whileAttack == whileAtk::Immobile) {
    SetMotorControl(false);
    isAttacking = true;
  }
  // A step beyond the voice list gives a null pointer and then an empty voice, for which
  // PlayVoiceOnce sounds the Bite cue.
  const AssetRef* voice = static_cast<size_t>(c) < sound.attackComboVoice.size() ? &sound.attackComboVoice[static_cast<size_t>(c)] : nullptr;
  PlayVoiceOnce(voice ? *voice : AssetRef{}, Cue::Bite);

  // Each pass plays one step, releases one bite and takes one swing off conCombo; the next pass
  // then either ends the routine or goes on with the following step.
  for (;;) {
    if (conCombo <= 0) {
      isCasting = false;
      SetMotorControl(true);
      isAttacking = false;
      co_return;
    }
    if (c >= static_cast<int32_t>(attackCombo.size())) c = 0;  // the list may have shrunk meanwhile
    const AnimationClip& clip = attackCombo[static_cast<size_t>(c)];
    PlayClipNow(clip, kComboLayer, true);
    // Worked out now, while the clip reference is valid. After the wait below the list may have
    // been edited, so only this number, not the clip, is used from there on.
    wait = ComboPauseFor(clip);

    co_await WaitForSeconds{atkDelay1};

    ++c;
    // Counted from the release, not from the key press: with the defaults a press at 10.0 bites at
    // about 10.1 and allows the next swing after about 10.25.
    nextFire = static_cast<float>(world().time().time()) + attackSpeed;
    if (BulletStatusC* carrier = ReleaseBite()) {
      if (StatusC* status = Status(); status && status->hiddenStatus.drainTouch > 0)
        carrier->drainHp += status->hiddenStatus.drainTouch;
    }
    --conCombo;

    // With three clips, c becomes 1 and then 2 after the first two bites, and each is followed by
    // the short attackSpeed wait. The third makes it 3, so it wraps to 0 and atkDelay blocks all
    // input for the length of the pause.
    if (c < static_cast<int32_t>(attackCombo.size())) {
      co_await WaitForSeconds{attackSpeed};
    } else {
      c = 0;
      atkDelay = true;
      co_await WaitForSeconds{wait};
      atkDelay = false;
    }
  }
}

float AttackTriggerC::ComboPauseFor(const AnimationClip& clip) {
  if (useMecanim) {
    Animator* machine = StateMachine(mainModel.Get());
    const int playing = machine ? machine->GetCurrentAnimatorClipInfoCount(0) : 0;
    return static_cast<float>(playing) - kMecanimPauseTrim;
  }
  // The state's own length is preferred; the record's length serves when there is no legacy player
  // or it has no state of that name.
  if (Animation* anim = LegacyPlayer(mainModel.Get()))
    if (const AnimationState* s = anim->State(clip.name)) return s->length();
  return clip.length;
}

// --- Skills ------------------------------------------------------------------------------------

int32_t AttackTriggerC::ReducedCost(int32_t cost, int32_t reducePercent) {
  // A reduction of zero or less leaves the cost unchanged. Otherwise the product is divided last
  // and rounded down: cost 15 reduced by 30 gives 70 * 15 / 100 = 10. At 150 the factor is held at
  // 0, so the cost cannot turn into a gain of mana.
  if (reducePercent <= 0) return cost;
  return std::max(0, 100 - reducePercent) * cost / 100;
}

Routine AttackTriggerC::MagicSkill(int32_t skillID) {
  if (skillID < 0 || skillID >= static_cast<int32_t>(skill.size())) {
    log::Error("AttackTriggerC '" + gameObject().name() + "': no skill slot " + std::to_string(skillID));
    co_return;
  }
  // A copy: the slot list may be edited while the cast waits.
  const SkillSetting slot = skill[static_cast<size_t>(skillID)];
  // A cast breaks the combo: the next melee swing starts at its first step.
  c = 0;
  int32_t cost = slot.manaCost;
  if (StatusC* status = Status()) cost = ReducedCost(cost, status->hiddenStatus.mpReduce);
  if (StatusC* status = Status(); status && status->mana < static_cast<float>(cost)) co_await NextFrame{};

  if (!slot.sendMsg.empty()) gameObject().SendMessage(slot.sendMsg);
  if (StatusC* status = Status()) status->mana -= static_cast<float>(cost);
  if (!IsSet(slot.skillAnimation)) {
    log::Error("Please assign skill animation in Skill Animation");
    co_return;
  }
  RefreshAttackValues();
  if (StatusC* status = Status(); status && status->silence) co_return;

  if (!sound.magicCastVoice.Empty()) {
    if (auto* source = GetComponent<AudioSource>()) {
      source->clip = sound.magicCastVoice;
      source->Play();
    }
  }
  // Holds off Update's attacks until the last wait is over. With castTime 0.5 and skillDelay 0.3
  // that is 0.8 seconds, longer than the nextFire set below, which lies only 0.3 seconds after the
  // start.
  isCasting = true;
  if (slot.whileAttack == whileAtk::MeleeFwd || slot.whileAttack == whileAtk::Immobile) SetMotorControl(false);
  PlayClipNow(slot.skillAnimation, kSkillLayer, true);
  if (slot.castEffect) {
    castEff = world().Instantiate(slot.castEffect, transform().position(), transform().rotation(), &gameObject());
  }
  nextFire = static_cast<float>(world().time().time()) + slot.skillDelay;
  // While the lock is on, the camera turns the body to its heading, so the creature faces the aim
  // when the hit is released.
  SetCameraLockOn(true);

  co_await WaitForSeconds{slot.castTime};

  // In Raycast mode the lock belongs to the whole session, as Start switched it on, so only Normal
  // mode takes it off again.
  if (aimingType == AimType::Normal) SetCameraLockOn(false);
  // The effect may have gone during the wait, so the handle is resolved again before the destroy.
  if (GameObject* effect = castEff.Get()) world().Destroy(effect);
  castEff.Reset();
  ReleaseHit(slot.skillPrefab);

  co_await WaitForSeconds{slot.skillDelay};
  isCasting = false;
  SetMotorControl(true);
}

// --- Special attack and its counter ------------------------------------------------------------

void AttackTriggerC::MagicAttack(int32_t id) {
  Settings settings = Settings::Of(world());
  const int32_t n = settings.Get(keys::AttackCount);
  // Nothing is spent here: the offer opens, and play controls and quest timer stop until
  // watchVideoReward or DeclineVideoForAttacks undoes all three.
  if (n <= 0) {
    SetShown(watchVideoPnl, true);
    if (QuestProgress* quest = QM.Get()) quest->ShowPlayControls(false);
    PauseTimer(true);
    return;
  }
  settings.Set(keys::AttackCount, n - 1);
  // n is the count before this attack, so n == 1 means none is left and the label reads "Ads", as
  // UpdateAttacksLeft would show it.
  SetText(AttacksLeft, n == 1 ? std::string("Ads") : std::to_string(n - 1));
  StartRoutine(MagicSkill(id));
  StartRoutine(attackDisabler(id));
}

Routine AttackTriggerC::attackDisabler(int32_t id) {
  // Only slot 0 has a button that cools down; casts of other slots leave this routine at once.
  if (id != 0) co_return;
  QuestProgress* quest = QM.Get();
  Ref<Button> button = quest ? quest->SpecialAttackButton() : nullptr;
  if (!button) co_return;
  button->SetInteractable(false);
  Ref<Image> fill = button->gameObject().GetComponent<Image>();
  if (Image* image = fill.Get()) image->fillAmount = 0;
  for (;;) {
    // The image fills by 0.01 every 0.1 seconds, so the button comes back after about 10 seconds
    // of game time. Button and image are resolved again after each wait, because either may be
    // destroyed meanwhile.
    co_await WaitForSeconds{kCooldownStepSeconds};
    Button* b = button.Get();
    if (!b || b->interactable) co_return;  // gone, or restored by someone else (a revive)
    Image* image = fill.Get();
    // Without an image there is no fill to measure the time by, so the button is given back at
    // once instead of staying disabled.
    if (!image) {
      b->SetInteractable(true);
      co_return;
    }
    image->fillAmount = std::clamp(image->fillAmount + kCooldownFillStep, 0.0f, 1.0f);
    if (image->fillAmount >= 1) {
      b->SetInteractable(true);
      co_return;
    }
  }
}

void AttackTriggerC::UpdateAttacksLeft() {
  const int32_t n = Settings::Of(world()).Get(keys::AttackCount);
  SetText(AttacksLeft, n == 0 ? std::string("Ads") : std::to_string(n));
}

void AttackTriggerC::watchVideoReward() {
  Settings settings = Settings::Of(world());
  // The fallback of 0 makes a first reward on a missing key store exactly 0 + 2 = 2. The store
  // comes before UpdateAttacksLeft, which reads the count back from the settings.
  settings.Set(keys::AttackCount, settings.Get(kAttackCountOrNone) + kVideoRewardAttacks);
  SetShown(watchVideoPnl, false);
  if (QuestProgress* quest = QM.Get()) quest->ShowPlayControls(true);
  PauseTimer(false);
  UpdateAttacksLeft();
}

void AttackTriggerC::WatchVideoForAttacks() {
  // Raised before the request, so a completion reported from within the call already counts as
  // this controller's.
  videoRequested_ = true;
  if (AdMediation* ads = AdMediation::instance(world())) ads->ShowRewardedAds(kRewardedSlot);
  else log::Warning("AttackTriggerC: no ad mediation controller; the rewarded video is skipped");
}

// A video already asked for still pays when it completes: what the player watched is not lost.
void AttackTriggerC::DeclineVideoForAttacks() {
  SetShown(watchVideoPnl, false);
  if (QuestProgress* quest = QM.Get()) quest->ShowPlayControls(true);
  PauseTimer(false);
}

void AttackTriggerC::OnRewardedVideoCompleted() {
  if (!videoRequested_) return;  // another screen's video
  // Cleared before the reward is granted, so one request pays once however many completions
  // follow.
  videoRequested_ = false;
  watchVideoReward();
}

void AttackTriggerC::PauseTimer(bool val) {
  if (QuestProgress* quest = QM.Get()) quest->PauseCountdown(val);
}

// --- Hit reaction ------------------------------------------------------------------------------

void AttackTriggerC::Flinch(Vec3 /*dir*/) {
  // A creature with no health left, or without a StatusC, makes no hurt sound. The voice comes
  // before the freezePlayer test, so it is heard even when the rest of the reaction is skipped.
  if (StatusC* status = Status(); status && status->health > 0) PlayVoiceOnce(sound.hurtVoice, Cue::Hurt);
  if (GlobalConditionC::Globals(world()).freezePlayer) return;
  SetMotorControl(false);
  // An inactive creature gets no routine and so neither the input block nor the overlay; the clip,
  // shake and rumble below still follow.
  if (gameObject().activeInHierarchy()) StartRoutine(KnockBack());
  // Layer -1 leaves the legacy state's layer as it is, and false bypasses the attack path of the
  // animation glue, since this is no attack.
  if (IsSet(hurt)) PlayClipNow(hurt, -1, false);
  if (QuestProgress* quest = QM.Get(); quest && quest->GameCamera())
    if (auto* shake = quest->GameCamera()->GetComponent<CameraShake>()) shake->PlayShake();
  InputSystem::Of(world()).Rumble(kHitRumbleStrength, kHitRumbleSeconds);
  SetMotorControl(true);
}

Routine AttackTriggerC::KnockBack() {
  flinch = true;
  if (HurtPnl && !HurtPnl->activeSelf()) HurtPnl->SetActive(true);
  co_await WaitForSeconds{kFlinchSeconds};
  // Tested again after the wait, because the panel may have been destroyed or hidden in the
  // meantime.
  if (HurtPnl && HurtPnl->activeSelf()) HurtPnl->SetActive(false);
  flinch = false;
}

// --- Scene-bound operations --------------------------------------------------------------------

void AttackTriggerC::WhileAttackSet(int32_t watk) {
  // Spelled out instead of cast, so that a number outside the enumeration becomes MeleeFwd and not
  // an invalid value.
  whileAttack = watk == 2 ? whileAtk::WalkFree : watk == 1 ? whileAtk::Immobile : whileAtk::MeleeFwd;
}

void AttackTriggerC::specialAttack() {
  if (Animator* machine = StateMachine(mainModel.Get()))
    machine->Play(specialAttackAnimation.name);
  else
    log::Warning("AttackTriggerC '" + gameObject().name() + "': no state machine for the special attack");
  // Nothing here gives control back; the end of the next combo, cast or Flinch does.
  SetMotorControl(false);
}

void AttackTriggerC::Aiming() {
  GameObject* camObject = Maincam.Get();
  GameObject* point = attackPoint.Get();
  if (!camObject || !point) return;
  auto* camera = camObject->GetComponent<Camera>();
  ARPGcameraC* follow = FollowCamera();
  if (!camera) return;
  // Viewport coordinates run from 0 to 1, so (0.5, 0.5) is the middle of the screen at any
  // resolution.
  const Ray ray = camera->ViewportPointToRay(Vec3(0.5f, 0.5f, 0));
  const std::optional<RaycastHit> hit = physics::Raycast(world(), ray.origin, ray.direction);
  // With nothing under the centre there is no point to look at, so the attack point takes the
  // camera's aim.
  if (!hit) {
    if (follow) point->transform().SetRotation(follow->aim);
    return;
  }
  const GameObject* target = hit->gameObject;
  if (!target) return;
  for (std::string_view tag : kAimTags) {
    if (target->CompareTag(tag)) {
      point->transform().LookAt(hit->point);
      return;
    }
  }
}

// --- Helpers -----------------------------------------------------------------------------------

StatusC* AttackTriggerC::Status() {
  // Looked up again as long as the handle is empty, so a StatusC added after Start is still found;
  // callers must allow for null.
  if (!status_) status_ = GetComponent<StatusC>();
  return status_.Get();
}

ARPGcameraC* AttackTriggerC::FollowCamera() const {
  GameObject* cam = Maincam.Get();
  // Not cached, so a change of Maincam takes effect at the next call.
  return cam ? cam->GetComponent<ARPGcameraC>() : nullptr;
}

bool AttackTriggerC::SlotUsable(int32_t slot) const {
  // The bounds are tested before the index is used; callers may pass any number, including a
  // skillEquip from scene data.
  return slot >= 0 && slot < static_cast<int32_t>(skill.size()) && static_cast<bool>(skill[static_cast<size_t>(slot)].skillPrefab);
}

void AttackTriggerC::SetMotorControl(bool on) {
  if (auto* motor = GetComponent<actionkit::CharacterMotor>()) motor->canControl = on;
}

void AttackTriggerC::SetCameraLockOn(bool on) {
  if (ARPGcameraC* cam = FollowCamera()) cam->lockOn = on;
}

void AttackTriggerC::PlayVoiceOnce(const AssetRef& voice, Cue fallback) {
  auto* source = GetComponent<AudioSource>();
  // A creature without voices of its own (or without a source for them) sounds the scene's cue.
  if (voice.Empty() || !source) GameSounds::Play(world(), fallback);
  else source->PlayOneShot(voice);
}

void AttackTriggerC::PlayClipNow(const AnimationClip& clip, int legacyLayer, bool throughAttackAnimation) {
  if (useMecanim) {
    // The glue is used only for swings and casts. Without it, or for other clips, the clip's name
    // is played directly as a state name, so the two must match.
    if (throughAttackAnimation) {
      if (auto* glue = GetComponent<PlayerMecanimAnimationC>()) {
        glue->AttackAnimation(clip.name);
        return;
      }
    }
    if (Animator* machine = StateMachine(mainModel.Get())) machine->Play(clip.name);
    return;
  }
  Animation* anim = LegacyPlayer(mainModel.Get());
  if (!anim) return;
  AnimationState* state = EnsureState(*anim, clip);
  if (!state) return;
  // A negative layer means "leave it". Only combo clips take attackAnimationSpeed; skill and hurt
  // clips keep the speed of their state.
  if (legacyLayer >= 0) state->layer = legacyLayer;
  if (legacyLayer == kComboLayer) state->speed = attackAnimationSpeed;
  anim->PlayQueued(clip.name, QueueMode::PlayNow);
}

BulletStatusC* AttackTriggerC::ReleaseHit(const TemplateRef& templ) {
  if (!templ) {
    log::Warning("AttackTriggerC '" + gameObject().name() + "': no hit object template; nothing released");
    return nullptr;
  }
  // Without an attack point the hit appears at the creature's own position and rotation.
  const Transform& at = attackPoint ? attackPoint->transform() : transform();
  GameObject* hit = world().InstantiatePooled(templ, at.position(), at.rotation());
  if (!hit) return nullptr;
  auto* carrier = hit->GetComponent<BulletStatusC>();
  if (!carrier) carrier = hit->GetComponentInChildren<BulletStatusC>(true);
  if (!carrier) {
    log::Warning("AttackTriggerC: hit object '" + templ.name + "' carries no BulletStatusC");
    return nullptr;
  }
  // Needed at every release: the instance comes from a pool and may still hold the values of an
  // earlier use.
  carrier->Setting(str, matk, kHitSide, &gameObject());
  return carrier;
}

BulletStatusC* AttackTriggerC::ReleaseBite() {
  GameObject* point = attackPoint.Get();
  const Quat aim = point ? point->transform().rotation() : Quat(1, 0, 0, 0);
  // Must precede ReleaseHit, which reads the attack point's rotation when it places the hit
  // object. The rotation saved above is put back afterwards, which matters most in Raycast mode,
  // where Update does not rewrite it.
  if (auto* assist = GetComponent<BiteAim>(); assist && point) point->transform().SetRotation(assist->AssistedRotation(aim));
  BulletStatusC* carrier = ReleaseHit(attackPrefab);
  // Only this bite is turned: the attack point goes on following the camera's aim.
  if (point) point->transform().SetRotation(aim);
  if (carrier)
    if (auto* feedback = GetComponent<BiteFeedback>()) feedback->BiteReleased(*carrier);
  return carrier;
}

void AttackTriggerC::TakeHurtClipFromLegacyGlue() {
  // Replaces the hurt clip from scene data even when the glue's own is unset, in which case Flinch
  // plays no clip.
  if (auto* glue = GetComponent<PlayerAnimationC>()) hurt = glue->hurt;
}

void AttackTriggerC::RefreshAttackValues() {
  if (StatusC* status = Status()) {
    // Copies, not live values: a change of status during a swing or cast shows only after the next
    // refresh. Without a StatusC the fields keep what they held, 0 by default.
    str = status->addAtk;
    matk = status->addMatk;
  }
}

}  // namespace tf::game
