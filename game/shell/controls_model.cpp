/*
 * Holds the rows of a key-binding panel: Load builds one per desktop action, with a
 * keyboard-and-mouse and a controller slot, reading stored choices when there is a settings store.
 * Bind and ResetAll change the rows, update the store if present, recompute the conflicts and hand
 * the result to the input system through Apply. Apply reads the rows and not the store, so changes
 * take effect even without one.
 */
#include "game/shell/controls_model.h"

#include <cctype>

#include "engine/core/assert.h"
#include "engine/core/world.h"
#include "engine/input/input_settings.h"
#include "engine/input/input_system.h"
#include "engine/platform/settings_store.h"

namespace tf::game {
namespace {

// What the panel calls each action, by its keyboard settings key.
struct Label {
  std::string_view settingsKey;
  std::string_view label;
};
constexpr Label kLabels[] = {
    {"Bind.SwimForward", "Swim forward"}, {"Bind.SwimBackward", "Swim back"},
    {"Bind.TurnLeft", "Turn left"},       {"Bind.TurnRight", "Turn right"},
    {"Bind.Attack", "Bite"},              {"Bind.Skill", "Skill"},
    {"Bind.Rise", "Rise"},                {"Bind.Dive", "Dive"},
    {"Bind.RunMode", "Run mode"},         {"Bind.AimMode", "Aim mode"},
    {"Bind.Map", "Map"},                  {"Bind.Eat", "Eat"},
    {"Bind.SkillSlot1", "Skill slot 1"},  {"Bind.SkillSlot2", "Skill slot 2"},
    {"Bind.SkillSlot3", "Skill slot 3"},  {"Bind.Back", "Back, pause"},
};

std::string_view LabelOf(const DesktopAction& a) {
  for (const Label& l : kLabels)
    if (l.settingsKey == a.settingsKey) return l.label;
  return a.settingsKey;  // an action added without a label still shows, by its key
}

constexpr BindingSlot kSlots[] = {BindingSlot::KeyboardMouse, BindingSlot::Controller};

}  // namespace

std::string ControlName(const InputSource& input) {
  if (input.kind == InputSource::Kind::None) return "Not bound";
  std::string name = InputDisplayName(input);  // the sentence form: "the left mouse button"
  // Drops the article and raises the first letter, so "the left mouse button" becomes "Left mouse
  // button".
  if (name.rfind("the ", 0) == 0) name.erase(0, 4);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

ControlsModel::ControlsModel(World& world) : world_(world), settings_(world.Service<SettingsStore>()) { Load(); }

int ControlsModel::RowOf(std::string_view settingsKey) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].action->settingsKey == settingsKey) return static_cast<int>(i);
  return -1;
}

void ControlsModel::Load() {
  const BindingLookup lookup = settings_ ? SettingsBindingLookup(*settings_) : BindingLookup{};
  rows_.clear();
  for (const DesktopAction& a : DesktopActions()) {
    ControlRow row;
    row.action = &a;
    row.label = LabelOf(a);
    for (BindingSlot s : kSlots) {
      ControlSlot& slot = row[s];
      // An empty settings key means the action has no such slot; later loops check exists and pass
      // over it.
      slot.exists = !a.SettingsKey(s).empty();
      if (!slot.exists) continue;
      slot.defaultInput = InputSourceFromName(a.DefaultName(s));
      // Judged by the default input, not by the player's stored choice.
      slot.fixed = IsFixedInput(slot.defaultInput);
      slot.input = ActionBinding(a, s, lookup);
    }
    rows_.push_back(row);
  }
  FindConflicts();
}

// Marks each bound slot with the first other row that holds the same input in either of its slots;
// -1 means no clash. If only rows 2 and 5 share a key, row 2 gets 5 and row 5 gets 2. Unbound
// slots do not clash.
void ControlsModel::FindConflicts() {
  for (ControlRow& row : rows_)
    for (ControlSlot& slot : row.slots) slot.conflictRow = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    for (ControlSlot& slot : rows_[i].slots) {
      if (!slot.exists || slot.input.kind == InputSource::Kind::None) continue;
      for (size_t j = 0; j < rows_.size() && slot.conflictRow < 0; ++j) {
        if (j == i) continue;
        for (const ControlSlot& other : rows_[j].slots)
          if (other.exists && other.input == slot.input) slot.conflictRow = static_cast<int>(j);
      }
    }
  }
}

ControlsModel::BindOutcome ControlsModel::Bind(int rowIndex, const InputSource& input) {
  TF_ASSERT(rowIndex >= 0 && static_cast<size_t>(rowIndex) < rows_.size(), "a row of the panel");
  ControlRow& row = rows_[static_cast<size_t>(rowIndex)];
  const BindingSlot s = SlotFor(input);
  ControlSlot& slot = row[s];
  // Checked before anything is changed, so a refused input leaves the row, the store and the input
  // system as they were.
  if (input.kind == InputSource::Kind::None || IsFixedInput(input) || !slot.exists || slot.fixed)
    return BindOutcome::Refused;
  slot.input = input;
  if (settings_) settings_->SetString(row.action->SettingsKey(s), InputSourceName(input));
  FindConflicts();
  Apply();
  // A clash does not undo the binding: it is already stored and applied, and the outcome only
  // reports the mark FindConflicts has just renewed.
  return slot.conflictRow >= 0 ? BindOutcome::Conflict : BindOutcome::Bound;
}

void ControlsModel::ResetAll() {
  for (ControlRow& row : rows_) {
    for (BindingSlot s : kSlots) {
      ControlSlot& slot = row[s];
      if (!slot.exists) continue;
      slot.input = slot.defaultInput;
      // Removes the stored choice instead of storing the default in its place.
      if (settings_) settings_->DeleteKey(row.action->SettingsKey(s));
    }
  }
  FindConflicts();
  Apply();
}

void ControlsModel::Apply() {
  // The input system builds its table from what the rows hold, whether or not a store keeps it.
  const BindingLookup lookup = [this](std::string_view key) -> std::optional<std::string> {
    for (const ControlRow& row : rows_)
      for (BindingSlot s : kSlots)
        if (row[s].exists && row.action->SettingsKey(s) == key) {
          const InputSource& input = row[s].input;
          // An unbound slot answers "None" explicitly, which keeps it apart from the nullopt given
          // for a key that no row holds.
          return input.kind == InputSource::Kind::None ? std::string("None") : InputSourceName(input);
        }
    return std::nullopt;
  };
  InputSystem::Of(world_).SetBindings(InputBindings::Desktop(lookup));
}

}  // namespace tf::game
