#pragma once
// The figures of one character (the player creature, an enemy, an ally): level, attack and
// defence, health, mana and experience. Turns hits into lost health, heals, levels up, and runs
// the death step (kill accounting for the running quest, or the player's failure).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/combat/status_records.h"

namespace tf::game {

class PlayerQuestTrigger;
class QuestProgress;

class StatusC : public Component {
  TF_COMPONENT(StatusC, Component)
 public:
  /// How much of a hit of one element the character takes, in percent.
  struct elem {
    std::string elementName;
    int32_t effective = 100;
    static void Describe(RecordBuilder<elem>& b);
  };

  std::string characterName;
  int32_t level = 1;
  int32_t atk = 0, matk = 0;
  int32_t def = 0, mdef = 0;
  int32_t exp = 0;
  int32_t maxExp = 100;
  int32_t maxHealth = 0, health = 0;
  int32_t maxMana = 100;
  float mana = 100;
  bool dead = false;
  bool immortal = false;

  Ref<QuestProgress> Quest;          // found at start-up (or at the first death step that needs it)
  Ref<PlayerQuestTrigger> manager;  // the player-side trigger handler, found at start-up (or at the first pop-up)
  ObjectRef player;         // the object tagged "Player", found at start-up
  ObjectRef mainModel;

  int32_t addAtk = 0, addMatk = 0;  // computed by CalculateStatus
  /// Attack the running quest (or free mode's skin) grants. Kept apart from addAtk so that the
  /// start-up recalculation, which runs after the quest controller has granted it, keeps it.
  int32_t questAtk = 0;
  int32_t addDef = 0, addMdef = 0;  // set in the scene; never computed
  TemplateRef deathBody;            // replaces the character at death (legacy animation path)
  std::string spawnPointName;
  int32_t buffAtk = 0, buffDef = 0, buffMatk = 0, buffMdef = 0;
  int32_t weaponAtk = 0, weaponMatk = 0;
  bool silence = false;
  bool freeze = false;
  bool dodge = false;
  std::vector<elem> elementEffective = DefaultElements();
  Resist statusResist, eqResist, totalResist;
  HiddenStat hiddenStatus;
  bool useMecanim = false;
  std::string sendMsgWhenDead;

  static void Describe(ClassBuilder<StatusC>& b);
  /// One entry per element at 100 %.
  static std::vector<elem> DefaultElements();

  void Start() override;
  void OnDisable() override;

  /// Sums attack (the quest's bonus included) and resistances and lowers health and mana to their maxima.
  void CalculateStatus();
  /// Grants `bonus` more quest attack, in effect at once and through every later recalculation.
  void AddQuestAttack(int32_t bonus);
  /// Applies a physical hit; returns the pop-up text (damage, "Evaded", "Invulnerable", "Guard").
  std::string OnDamage(int32_t amount, Elementala element);
  /// The same against magic defence.
  std::string OnMagicDamage(int32_t amount, Elementala element);
  /// Raises health and mana, up to their maxima.
  void Heal(int32_t hp, int32_t mp);
  /// Adds experience; levels up once when the bar is full.
  void gainEXP(int32_t gain);
  /// One level up with `remainingEXP` carried over; stores the figures, then shows the pop-ups.
  Routine LevelUp(int32_t remainingEXP);
  /// The death step: switches behaviours off, counts the kill or fails the quest, removes the body.
  void Death();

 private:
  std::string TakeHit(int32_t amount, Elementala element, int32_t defence, bool magic);
  int32_t Effectiveness(Elementala element) const;
  QuestProgress* QuestController();
  void DeathOfPlayer(QuestProgress* quest);
  void DeathOfEnemy(QuestProgress* quest);
  void CountKill(QuestProgress& quest);
  GameObject* PopUpTemplate();
  void ShowPopUp(std::string_view text, const Color& colour);
  void RefreshExpDisplay();
};

}  // namespace tf::game
