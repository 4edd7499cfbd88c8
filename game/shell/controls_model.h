#pragma once
// The player's controls as the Controls panel shows and changes them: every action of
// DesktopActions() with its keyboard-and-mouse slot and controller slot, each on its default or
// on the input the player chose. A change is written to the settings store at once and handed to
// the world's input system, so the game (and every prompt naming a binding) follows it live.
//
// Conflicts: a new binding always takes effect. When another action already has that input, both
// keep it, both answer to it, and both rows report the other until one of them is moved. Fixed
// inputs (IsFixedInput: Escape, F11, Q) are never taken, and a slot whose default is fixed (the
// keyboard's Back, Escape) cannot move, so the player can always get out of a menu.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_bindings.h"

namespace tf {
class World;
class SettingsStore;
}  // namespace tf

namespace tf::game {

/// One slot of a row.
struct ControlSlot {
  bool exists = false;      // the action has this slot (a stick drives swimming on a controller)
  bool fixed = false;       // its default is a fixed input: shown, never moved
  InputSource input;        // what it is on now (None: unbound)
  InputSource defaultInput;
  int conflictRow = -1;     // another row with the same input in either slot, or -1
};

struct ControlRow {
  const DesktopAction* action = nullptr;
  std::string_view label;  // "Bite"
  std::array<ControlSlot, 2> slots;  // by BindingSlot

  ControlSlot& operator[](BindingSlot s) { return slots[static_cast<size_t>(s)]; }
  const ControlSlot& operator[](BindingSlot s) const { return slots[static_cast<size_t>(s)]; }
  bool InConflict() const { return slots[0].conflictRow >= 0 || slots[1].conflictRow >= 0; }
};

/// The name the panel shows for an input: "W", "Left Shift", "Left mouse button", "X button",
/// "Not bound".
std::string ControlName(const InputSource& input);

class ControlsModel {
 public:
  enum class BindOutcome { Bound, Conflict, Refused };

  /// Reads every slot from the world's settings store (without one, the defaults, and changes
  /// stay in memory). A damaged stored value (no input of that name, a number) is logged and its
  /// default shown and used.
  explicit ControlsModel(World& world);

  const std::vector<ControlRow>& rows() const { return rows_; }
  /// The row of an action by its keyboard settings key ("Bind.Attack"), or -1.
  int RowOf(std::string_view settingsKey) const;

  /// Moves `row`'s slot for `input`'s device (a controller button: the controller slot) to it:
  /// Bound, or Conflict when another row has it too (both keep it); Refused for a fixed input, a
  /// fixed slot or a slot the action does not have. Saved and applied at once.
  BindOutcome Bind(int row, const InputSource& input);
  /// Every slot back on its default: the stored choices are removed; applied at once.
  void ResetAll();

 private:
  void Load();
  void FindConflicts();
  void Apply();

  World& world_;
  SettingsStore* settings_;
  std::vector<ControlRow> rows_;
};

}  // namespace tf::game
