#include "game/shell/controls_panel.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/shell/controls_model.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ControlsPanel);

namespace {

constexpr std::string_view kIntro =
    "Click a binding, then press the new key, mouse button or controller button. Escape cancels.";

Text* TextAt(GameObject* root, std::string_view path) {
  GameObject* o = root ? root->transform().Find(path) : nullptr;
  return o ? o->GetComponent<Text>() : nullptr;
}

std::string_view SlotWord(BindingSlot s) { return s == BindingSlot::Controller ? "controller" : "keyboard and mouse"; }

}  // namespace

ControlsPanel::ControlsPanel() = default;
ControlsPanel::~ControlsPanel() = default;

void ControlsPanel::Describe(ClassBuilder<ControlsPanel>& b) {
  b.Field("rowTemplate", &ControlsPanel::rowTemplate)
      .Field("list", &ControlsPanel::list)
      .Field("rowHeight", &ControlsPanel::rowHeight)
      .Field("status", &ControlsPanel::status);
  b.Message("ResetToDefaults", &ControlsPanel::ResetToDefaults).Message("Back", &ControlsPanel::Back);
}

void ControlsPanel::OnEnable() {
  // Another screen (or a hand-edited store) may have changed the bindings since the last show.
  model_ = std::make_unique<ControlsModel>(world());
  if (rows_.empty()) BuildRows();
  capture_.Stop();
  captureRow_ = -1;
  SetStatus(std::string(kIntro));
  Refresh();
}

void ControlsPanel::OnDisable() {
  capture_.Stop();
  captureRow_ = -1;
}

void ControlsPanel::BuildRows() {
  GameObject* prototype = rowTemplate.Get();
  GameObject* parent = list.Get();
  if (!prototype || !parent) {
    log::Error("ControlsPanel '" + gameObject().Path() + "': no row template or list; the panel shows no actions");
    return;
  }
  const std::vector<ControlRow>& modelRows = model_->rows();
  for (size_t i = 0; i < modelRows.size(); ++i) {
    GameObject* copy = world().Instantiate(*prototype, parent);
    copy->SetName(prototype->name() + " " + std::string(modelRows[i].action->settingsKey));
    if (UiRect* r = copy->GetComponent<UiRect>()) r->anchoredPosition.y -= rowHeight * static_cast<float>(i);
    RowObjects row;
    row.root = copy;
    row.action = TextAt(copy, "Action");
    GameObject* keys = copy->transform().Find("Keys");
    GameObject* pad = copy->transform().Find("Pad");
    row.keys = keys ? keys->GetComponent<Button>() : nullptr;
    row.pad = pad ? pad->GetComponent<Button>() : nullptr;
    row.keysLabel = TextAt(keys, "Label");
    row.padLabel = TextAt(pad, "Label");
    row.conflict = copy->transform().Find("Conflict");
    row.conflictText = row.conflict ? row.conflict->GetComponent<Text>() : nullptr;
    const int index = static_cast<int>(i);
    if (row.keys) row.keys->onClick.AddListener([this, index] { Rebind(index, BindingSlot::KeyboardMouse); });
    if (row.pad) row.pad->onClick.AddListener([this, index] { Rebind(index, BindingSlot::Controller); });
    rows_.push_back(row);
    copy->SetActive(true);
  }
}

void ControlsPanel::Update() {
  if (!capture_.waiting()) {
    if (touch::TouchInput::GetKeyDown(world(), Key::Escape)) Back();
    return;
  }
  InputSource taken;
  switch (capture_.Poll(InputSystem::Of(world()), &taken)) {
    case BindingCapture::Outcome::Captured: {
      const int row = captureRow_;
      captureRow_ = -1;
      const ControlRow& r = model_->rows()[static_cast<size_t>(row)];
      const ControlsModel::BindOutcome outcome = model_->Bind(row, taken);
      const std::string name = ControlName(taken);
      if (outcome == ControlsModel::BindOutcome::Conflict) {
        const int other = r[SlotFor(taken)].conflictRow;
        SetStatus(std::string(r.label) + " is now on " + name + ", which " +
                  std::string(model_->rows()[static_cast<size_t>(other)].label) +
                  " also uses: both answer to it until you move one.");
      } else if (outcome == ControlsModel::BindOutcome::Bound) {
        SetStatus(std::string(r.label) + " is now on " + name + ".");
      } else {
        SetStatus(name + " cannot be used for " + std::string(r.label) + ".");
      }
      Refresh();
      break;
    }
    case BindingCapture::Outcome::Cancelled: {
      const ControlRow& r = model_->rows()[static_cast<size_t>(captureRow_)];
      SetStatus("Cancelled: " + std::string(r.label) + " stays on " + ControlName(r[capture_.slot()].input) + ".");
      captureRow_ = -1;
      Refresh();
      break;
    }
    case BindingCapture::Outcome::Waiting:
    case BindingCapture::Outcome::Idle: break;
  }
}

void ControlsPanel::Rebind(int row, BindingSlot slot) {
  if (!model_ || row < 0 || static_cast<size_t>(row) >= model_->rows().size()) return;
  const bool same = capture_.waiting() && captureRow_ == row && capture_.slot() == slot;
  capture_.Stop();
  captureRow_ = -1;
  const ControlRow& r = model_->rows()[static_cast<size_t>(row)];
  if (same) {
    SetStatus("Cancelled: " + std::string(r.label) + " stays on " + ControlName(r[slot].input) + ".");
  } else if (r[slot].exists && !r[slot].fixed) {
    capture_.Begin(InputSystem::Of(world()), slot);
    captureRow_ = row;
    SetStatus("Press the " + std::string(SlotWord(slot)) + " input for " + std::string(r.label) +
              ". Escape cancels.");
  }
  Refresh();
}

void ControlsPanel::ResetToDefaults() {
  if (!model_) return;
  capture_.Stop();
  captureRow_ = -1;
  model_->ResetAll();
  SetStatus("Every action is back on its default.");
  Refresh();
}

void ControlsPanel::Back() {
  capture_.Stop();
  captureRow_ = -1;
  closedOnFrame_ = world().time().frameCount();
  gameObject().SetActive(false);
}

bool ControlsPanel::TakesBackKey() const {
  return gameObject().activeInHierarchy() || closedOnFrame_ == world().time().frameCount();
}

void ControlsPanel::Refresh() {
  if (!model_) return;
  const std::vector<ControlRow>& modelRows = model_->rows();
  for (size_t i = 0; i < rows_.size() && i < modelRows.size(); ++i) {
    const ControlRow& r = modelRows[i];
    RowObjects& o = rows_[i];
    if (o.action) o.action->SetText(std::string(r.label));
    struct SlotView {
      BindingSlot slot;
      Button* button;
      Text* label;
      std::string_view waitingText, missingText;
    };
    const SlotView views[] = {{BindingSlot::KeyboardMouse, o.keys, o.keysLabel, "Press a key...", "-"},
                              {BindingSlot::Controller, o.pad, o.padLabel, "Press a button...", "Left stick"}};
    for (const SlotView& v : views) {
      const ControlSlot& slot = r[v.slot];
      const bool waiting = capture_.waiting() && captureRow_ == static_cast<int>(i) && capture_.slot() == v.slot;
      if (v.button) v.button->SetInteractable(slot.exists && !slot.fixed);
      if (!v.label) continue;
      if (!slot.exists) v.label->SetText(std::string(v.missingText));
      else if (waiting) v.label->SetText(std::string(v.waitingText));
      else v.label->SetText(ControlName(slot.input) + (slot.fixed ? " (fixed)" : ""));
    }
    const int other = r[BindingSlot::KeyboardMouse].conflictRow >= 0 ? r[BindingSlot::KeyboardMouse].conflictRow
                                                                     : r[BindingSlot::Controller].conflictRow;
    if (o.conflict) o.conflict->SetActive(other >= 0);
    if (o.conflictText && other >= 0)
      o.conflictText->SetText("Also on " + std::string(modelRows[static_cast<size_t>(other)].label));
  }
}

void ControlsPanel::SetStatus(std::string line) {
  if (Text* t = status.Get()) t->SetText(std::move(line));
}

}  // namespace tf::game
