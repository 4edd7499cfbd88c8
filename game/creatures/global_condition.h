#pragma once
// The program-wide event variables and freeze flags (per world, kept across scene loads), and the
// trigger component that spawns, enables, deletes or messages an object once an event variable
// has reached a value.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// What a GlobalConditionC does when its condition holds.
enum class EvAction : int32_t { Spawn = 0, Enable = 1, Delete = 2, None = 3 };

/// The shared table: event variables and the flags that stop creatures and the player's input.
struct GlobalConditions {
  static constexpr int kEventCount = 20;
  std::array<int32_t, kEventCount> eventVar{};
  /// Creatures and companions stop, the player's input is ignored.
  bool freezeAll = false;
  /// The player's input and hit reaction are skipped.
  bool freezePlayer = false;
  bool interacting = false;
  int32_t playerId = 0;
};

class GlobalConditionC : public Component {
  TF_COMPONENT(GlobalConditionC, Component)
 public:
  /// The world's shared table (made on first use; never reset by scene loads).
  static GlobalConditions& Globals(World& world);

  int32_t eventId = 1;
  int32_t conditionValue = 1;
  /// The scene object the action works on (Spawn copies it).
  ObjectRef targetObject;
  /// A template to spawn instead of copying a scene object (Spawn only).
  TemplateRef targetTemplate;
  EvAction eventAction = EvAction::Spawn;
  std::string sendMsgTo;
  bool keepUpdate = false;
  bool checkFromStart = true;
  bool destroyWhenPass = true;

  static void Describe(ClassBuilder<GlobalConditionC>& b);

  void Start() override;
  void Update() override;
  /// Runs the action when eventVar[eventId] >= conditionValue.
  void CheckCondition();

 private:
  void Act();
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::EvAction, "Spawn", "Enable", "Delete", "None");
