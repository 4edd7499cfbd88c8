/*
 * Holds the life cycle of a character's figures, from start-up sums through hits and healing to
 * death. Both damage entry points pick a defence value and go through TakeHit, which alone lowers
 * health for a hit, marks the character dead and then runs Death. Death branches on the object's
 * tag, fails the quest or counts the kill, and last replaces or removes the body. Experience takes
 * a separate path: gainEXP starts the LevelUp routine, which saves the new figures before it waits
 * between pop-ups. The quest controller and the trigger handler are looked up again whenever the
 * stored reference is empty.
 */
#include "game/combat/status.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/anim/animator.h"
#include "engine/physics/primitive_colliders.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/patrolling_ai.h"
#include "game/shell/game_sounds.h"
#include "game/shell/settings_keys.h"
#include "game/util/roles.h"
#include "game/util/quest_progress.h"
#include "game/util/ui_glue.h"
#include "packages/actionkit/character_motor.h"
#include "packages/popuptext/popup_text.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(StatusC);

namespace {

constexpr Color kGreen{0, 1, 0, 1};

// Accepts null, so the result of a GetComponent call can be passed straight in for parts a
// character may lack.
void Disable(Component* c) {
  if (c) c->SetEnabled(false);
}

// The minimap marker of a character sits among its children; it is hidden when one exists on
// the character's tree (below or above it).
void HideMinimapMarker(const GameObject& object, bool searchChildren) {
  const bool present = object.GetComponentInParent<MapMarker>() != nullptr ||
                       (searchChildren && object.GetComponentInChildren<MapMarker>(true) != nullptr);
  if (!present) return;
  // Deactivates the marker's whole object, not just the MapMarker component.
  if (MapMarker* marker = object.GetComponentInChildren<MapMarker>(false)) marker->gameObject().SetActive(false);
}

}  // namespace

void StatusC::elem::Describe(RecordBuilder<elem>& b) {
  b.Field("elementName", &elem::elementName).Field("effective", &elem::effective);
}

// The order matters: Effectiveness uses the element's numeric value as the index into this list,
// so the names have to come in enum order, Normal first.
std::vector<StatusC::elem> StatusC::DefaultElements() {
  std::vector<elem> out;
  for (const char* name : EnumNames<Elementala>::kNames) out.push_back({name, 100});
  return out;
}

// Quest, manager and player are not described here because they are looked up in the running
// world.
void StatusC::Describe(ClassBuilder<StatusC>& b) {
  b.Field("characterName", &StatusC::characterName)
      .Field("level", &StatusC::level)
      .Field("atk", &StatusC::atk)
      .Field("matk", &StatusC::matk)
      .Field("def", &StatusC::def)
      .Field("mdef", &StatusC::mdef)
      .Field("exp", &StatusC::exp)
      .Field("maxExp", &StatusC::maxExp)
      .Field("maxHealth", &StatusC::maxHealth)
      .Field("health", &StatusC::health)
      .Field("maxMana", &StatusC::maxMana)
      .Field("mana", &StatusC::mana)
      .Field("dead", &StatusC::dead)
      .Field("immortal", &StatusC::immortal)
      .Field("mainModel", &StatusC::mainModel)
      .Field("addAtk", &StatusC::addAtk)
      .Field("addMatk", &StatusC::addMatk)
      .Field("addDef", &StatusC::addDef)
      .Field("addMdef", &StatusC::addMdef)
      .Field("questAtk", &StatusC::questAtk)
      .Field("deathBody", &StatusC::deathBody)
      .Field("spawnPointName", &StatusC::spawnPointName)
      .Field("buffAtk", &StatusC::buffAtk)
      .Field("buffDef", &StatusC::buffDef)
      .Field("buffMatk", &StatusC::buffMatk)
      .Field("buffMdef", &StatusC::buffMdef)
      .Field("weaponAtk", &StatusC::weaponAtk)
      .Field("weaponMatk", &StatusC::weaponMatk)
      .Field("silence", &StatusC::silence)
      .Field("freeze", &StatusC::freeze)
      .Field("dodge", &StatusC::dodge)
      .Field("elementEffective", &StatusC::elementEffective)
      .Field("statusResist", &StatusC::statusResist)
      .Field("eqResist", &StatusC::eqResist)
      .Field("totalResist", &StatusC::totalResist)
      .Field("hiddenStatus", &StatusC::hiddenStatus)
      .Field("useMecanim", &StatusC::useMecanim)
      .Field("sendMsgWhenDead", &StatusC::sendMsgWhenDead);
  // These two can be called by name through SendMessage, so renaming the strings breaks senders
  // that use them.
  b.Message("Death", &StatusC::Death).Message("gainEXP", &StatusC::gainEXP);
}

// The sums come first and need none of the lookups. Quest and manager may still be empty
// afterwards; QuestController and PopUpTemplate then try again when they are needed.
void StatusC::Start() {
  CalculateStatus();
  Quest = QuestProgress::Of(world());
  manager = world().FindObjectOfType<PlayerQuestTrigger>();
  player = world().FindWithTag("Player");
}

void StatusC::OnDisable() {
  if (gameObject().IsDestroyRequested()) return;  // a character on its way out keeps its tree as is
  HideMinimapMarker(gameObject(), false);
}

// Recomputes the sums from their parts, so calling it repeatedly does not pile up bonuses: atk 10,
// buffAtk 5, weaponAtk 3 and questAtk 2 give addAtk 20 each time. A change to one of the parts
// shows in the sums only after the next call. Health and mana are only ever lowered here, never
// filled up.
void StatusC::CalculateStatus() {
  addAtk = atk + buffAtk + weaponAtk + questAtk;
  addMatk = matk + buffMatk + weaponMatk;
  health = std::min(health, maxHealth);
  mana = std::min(mana, static_cast<float>(maxMana));
  totalResist.poisonResist = statusResist.poisonResist + eqResist.poisonResist;
  totalResist.silenceResist = statusResist.silenceResist + eqResist.silenceResist;
  totalResist.webResist = statusResist.webResist + eqResist.webResist;
  totalResist.stunResist = statusResist.stunResist + eqResist.stunResist;
}

// Both values change together: questAtk lets the next CalculateStatus arrive at the same total,
// and addAtk makes the bonus count before then. A bonus added to addAtk alone would vanish at the
// next recalculation.
void StatusC::AddQuestAttack(int32_t bonus) {
  questAtk += bonus;
  addAtk += bonus;
}

// The three defence parts are added at the moment of the hit, so a changed buffDef counts at once
// without CalculateStatus.
std::string StatusC::OnDamage(int32_t amount, Elementala element) {
  return TakeHit(amount, element, def + addDef + buffDef, false);
}

std::string StatusC::OnMagicDamage(int32_t amount, Elementala element) {
  return TakeHit(amount, element, mdef + addMdef + buffMdef, true);
}

// The checks run in a fixed order: a dead character only echoes the amount, then dodge,
// immortality and the guard roll can each stop the hit with no health lost. Otherwise defence is
// subtracted before the element percentage applies: amount 50, defence 20 and 150 % give 30 * 150
// = 4500, so 45 damage.
std::string StatusC::TakeHit(int32_t amount, Elementala element, int32_t defence, bool magic) {
  if (dead) return std::to_string(amount);
  if (dodge) return "Evaded";
  if (immortal) return "Invulnerable";
  if (hiddenStatus.autoGuard >= 1 && world().random().Range(0, 100) <= hiddenStatus.autoGuard) return "Guard";

  // 64-bit so that a huge hit times a large percentage cannot overflow.
  const int64_t percentOfHit = (static_cast<int64_t>(amount) - defence) * Effectiveness(element);
  // A hit that gets this far costs at least 1 health, even when defence exceeds the amount or the
  // element's percentage is 0: amount 10 against defence 20 gives a negative product and therefore
  // 1.
  const int32_t damage =
      percentOfHit >= 100 ? static_cast<int32_t>(std::min<int64_t>(percentOfHit / 100, INT32_MAX)) : 1;

  // Health stops at 0, while the returned text keeps the full damage: 30 health and 45 damage
  // leave -15, stored as 0, and the text is "45".
  const int64_t left = static_cast<int64_t>(health) - damage;
  health = left <= 0 ? 0 : static_cast<int32_t>(left);
  if (left <= 0) {
    // Set before Death runs, so a hit that arrives during or after the death step returns at the
    // top of TakeHit and cannot start it again.
    dead = true;
    if (magic) SetEnabled(false);
    Death();
  }
  return std::to_string(damage);
}

int32_t StatusC::Effectiveness(Elementala element) const {
  const auto index = static_cast<int32_t>(element);
  // The list is a described field and can be shorter than the enum, so the index is checked before
  // use.
  if (index < 0 || index >= static_cast<int32_t>(elementEffective.size())) {
    log::Warning("StatusC '" + gameObject().name() + "': no effectiveness entry for element " +
                 std::to_string(index) + "; taking the hit at 100 %");
    return 100;
  }
  return elementEffective[static_cast<size_t>(index)].effective;
}

void StatusC::Heal(int32_t hp, int32_t mp) {
  // The sum is formed in 64 bits and capped before it is narrowed: health 90 plus 25 with a
  // maximum of 100 gives 100.
  health = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(health) + hp, maxHealth));
  mana = std::min(mana + static_cast<float>(mp), static_cast<float>(maxMana));
}

// The surplus is worked out against the old maxExp, before LevelUp raises it: exp 90 plus 30 with
// maxExp 100 starts LevelUp(20), which leaves exp 20 and maxExp 225.
void StatusC::gainEXP(int32_t gain) {
  exp += gain;
  RefreshExpDisplay();
  if (PopUpTemplate()) ShowPopUp(std::to_string(gain), kGreen);
  if (exp >= maxExp) StartRoutine(LevelUp(exp - maxExp));
}

Routine StatusC::LevelUp(int32_t remainingEXP) {
  level += 1;
  exp = remainingEXP;
  maxExp += 125;
  maxHealth += 5;
  maxMana += 5;

  // Saving comes before the first wait, so the stored figures do not depend on the pop-up sequence
  // running to its end. HP and MP receive the maxima, not the current values.
  Settings settings = Settings::Of(world());
  settings.Set(keys::Level, level);
  settings.Set(keys::HP, maxHealth);
  settings.Set(keys::MP, maxMana);
  settings.Set(keys::Exp, exp);
  settings.Set(keys::MaxExp, maxExp);

  health = maxHealth;
  mana = static_cast<float>(maxMana);

  // Without a template the waits are skipped too, and the display refresh follows directly.
  if (PopUpTemplate()) {
    co_await WaitForSeconds{1.5};
    ShowPopUp("Level Up +1", kGreen);
    co_await WaitForSeconds{1.5};
    ShowPopUp("Health +5", kGreen);
    co_await WaitForSeconds{1.5};
    ShowPopUp("Stamina +2", kGreen);
  }
  RefreshExpDisplay();
}

QuestProgress* StatusC::QuestController() {
  if (!Quest) Quest = QuestProgress::Of(world());
  return Quest.Get();
}

// The configured message goes out first, while the object is still whole. The quest outcome is
// settled before the body is handled, because the clip-player path may destroy the object. With
// the state machine a non-player stays for a delay of 2 so the "isDead" animation can show; the
// player's object is kept.
void StatusC::Death() {
  GameObject& self = gameObject();
  if (!sendMsgWhenDead.empty()) self.SendMessage(sendMsgWhenDead);

  QuestProgress* quest = QuestController();
  const bool isPlayer = self.CompareTag("Player");
  if (isPlayer) DeathOfPlayer(quest);
  else if (self.CompareTag("Enemy")) DeathOfEnemy(quest);

  // The player's death fails the quest on either animation path: a player animated by the clip
  // player would otherwise die without the offer or the failure screen ever showing.
  if (isPlayer) {
    if (!quest) log::Warning("StatusC: the player died without a quest controller; no failure shown");
    else if (!quest->Completed()) quest->QuestFail();
  }
  if (useMecanim) {
    if (Animator* animator = self.GetComponentInChildren<Animator>(true)) animator->SetTrigger("isDead");
    if (!isPlayer) world().Destroy(&self, 2);
  } else if (deathBody) {
    world().Instantiate(deathBody, self.transform().position(), self.transform().rotation());
    world().Destroy(&self);
  }
}

void StatusC::DeathOfPlayer(QuestProgress* quest) {
  if (quest) quest->DisablePauseButton();
  touch::TouchInput::SetCursorLock(world(), false);
  if (PlayerStatusPanel* panel = GetComponent<PlayerStatusPanel>()) panel->ShowDeath();
  else SayMissingOnce(world(), "PlayerStatusPanel", "StatusC: the player has no status panel; its bars are not drawn");
}

// Switches off AI, box collider and patrol first, then does the accounting. Only the steps that
// need the quest controller are skipped when there is none.
void StatusC::DeathOfEnemy(QuestProgress* quest) {
  GameObject& self = gameObject();
  HideMinimapMarker(self, true);
  if (AIsetC* ai = GetComponent<AIsetC>()) {
    ai->SetEnabled(false);
    ai->ShowHealthCanvas(false);  // with the audio source on it
  }
  Disable(GetComponent<BoxCollider>());
  Disable(GetComponent<PatrollingAiC>());

  GameSounds::Play(world(), Cue::Kill);
  if (quest) CountKill(*quest);

  if (auto* motor = self.GetComponent<actionkit::CharacterMotor>()) {
    motor->gravity = 10;  // the body sinks
    motor->maxFallSpeed = 25;
  }

  if (!quest) {
    log::Warning("StatusC: enemy '" + self.name() + "' died without a quest controller; no kill, score or experience");
    SetEnabled(false);
    return;
  }
  quest->AddScore(world().random().Range(75, 150));
  quest->GainExp(world().random().Range(40, 120));
  SetEnabled(false);
  // Comes last so that the progress check sees the kill, score and experience of this death.
  quest->CheckQuestProgress();
}

// The quest controller decides by the enemy's name whether the kill counts; if it does not, the
// captive step is skipped as well.
void StatusC::CountKill(QuestProgress& quest) {
  if (!quest.CountKill(gameObject().name())) return;
  // In the captive quest every spider killed sets the captive (the quest content's first child)
  // following the player.
  constexpr int kCaptiveQuest = 7;
  if (quest.RunningQuest() != kCaptiveQuest) return;
  // Entry 7 exists only when the table holds at least eight.
  if (quest.QuestCount() <= kCaptiveQuest) {
    log::Warning("StatusC: the quest table has no captive quest entry");
    return;
  }
  GameObject* content = quest.QuestContent(kCaptiveQuest);
  if (!content || content->transform().ChildCount() == 0) return;
  if (auto* follow = content->transform().GetChild(0)->GetComponent<FollowPlayer>()) follow->SetEnabled(true);
}

GameObject* StatusC::PopUpTemplate() {
  if (!manager) manager = world().FindObjectOfType<PlayerQuestTrigger>();  // a handler that arrived after this start
  PlayerQuestTrigger* handler = manager.Get();
  return handler ? handler->ExperiencePopUp() : nullptr;
}

// Asks for the template again on each call, since LevelUp waits between pop-ups and the handler
// may be gone by then.
void StatusC::ShowPopUp(std::string_view text, const Color& colour) {
  GameObject* templ = PopUpTemplate();
  if (!templ) return;
  GameObject* popup = world().Instantiate(*templ, transform().position(), Quat(1, 0, 0, 0));
  if (!popup) return;
  if (PopupText* label = popup->GetComponentInChildren<PopupText>(true)) {
    label->SetText(text);
    label->SetColor(colour);
  } else {
    SayMissingOnce(world(), "StatusPopupText", "StatusC: the pop-up template '" + templ->name() + "' has no PopupText");
  }
}

void StatusC::RefreshExpDisplay() {
  if (PlayerStatusPanel* panel = GetComponent<PlayerStatusPanel>()) panel->RefreshExperience();
}

}  // namespace tf::game
