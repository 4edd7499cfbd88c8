#pragma once
// The Controls panel: one row per action with the name of each slot's current input, a button per
// slot to rebind it ("Press a key..." while it waits), a mark on both rows of a conflict, "Reset to
// defaults" and "Back". The rows are copies of one inactive row under the panel, made when it
// first shows, so the list of actions has one source (DesktopActions). Every show reads the
// bindings again from the settings store.
//
// A rebind button waits for the next key or mouse button (keyboard column) or controller button
// (controller column); Escape cancels, and so does a second click on a waiting controller button
// (in the keyboard column that click is itself the mouse button taken); with nothing waiting,
// Escape closes the panel as Back does. What was pressed
// always takes effect (ControlsModel: a conflict is kept on both actions and shown until one
// moves), and the status line says what happened.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/input/binding_capture.h"

namespace tf {
class Text;
class Button;
}  // namespace tf

namespace tf::game {

class ControlsModel;

class ControlsPanel : public Component {
  TF_COMPONENT(ControlsPanel, Component)
 public:
  /// The inactive row copied for each action: children "Action" (text), "Keys" and "Pad"
  /// (buttons, each with a "Label" text) and "Conflict" (text, shown while the row is in one).
  ObjectRef rowTemplate;
  /// Where the rows go, the first at the top, each `rowHeight` below the one before.
  ObjectRef list;
  float rowHeight = 28;
  /// The line that says what the last change did.
  Ref<Text> status;

  ControlsPanel();
  ~ControlsPanel() override;

  static void Describe(ClassBuilder<ControlsPanel>& b);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Every action back on its defaults (the "Reset to defaults" button).
  void ResetToDefaults();
  /// Hides the panel (the "Back" button); a waiting rebind is dropped.
  void Back();
  /// Starts waiting for the input of row `row`'s `slot` (what its button does), or stops when
  /// that slot is already waiting.
  void Rebind(int row, BindingSlot slot);

  /// Whether Escape belongs to this panel this frame (it is shown, or was closed in this frame),
  /// so the screen under it leaves Escape alone.
  bool TakesBackKey() const;

  /// The model behind the rows (empty before the panel first shows).
  const ControlsModel* model() const { return model_.get(); }

 private:
  struct RowObjects {
    GameObject* root = nullptr;
    Text* action = nullptr;
    Button* keys = nullptr;
    Text* keysLabel = nullptr;
    Button* pad = nullptr;
    Text* padLabel = nullptr;
    GameObject* conflict = nullptr;
    Text* conflictText = nullptr;
  };
  void BuildRows();
  void Refresh();
  void SetStatus(std::string line);

  std::unique_ptr<ControlsModel> model_;
  std::vector<RowObjects> rows_;
  BindingCapture capture_;
  int captureRow_ = -1;
  int64_t closedOnFrame_ = -1;
};

}  // namespace tf::game
