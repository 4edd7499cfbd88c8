#pragma once
// A one-line text field: a press on it gives it the focus (a press anywhere else takes it away),
// and while focused it takes the input system's typed text, deletes one whole character per
// Backspace, and ends editing on Return or Escape. Its value shows in `textComponent`; the
// `placeholder` shows while the value is empty; a blinking `caret` stands after the last character.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text_layout.h"

namespace tf {

class Text;

class InputField : public Component {
  TF_COMPONENT(InputField, Component)

 public:
  /// Shows the value.
  Ref<Text> textComponent;
  /// Shown while the value is empty (a hint such as "Your name").
  ObjectRef placeholder;
  /// A thin picture placed after the last character and blinking while focused (optional).
  ObjectRef caret;
  /// Most characters (code points, not bytes) the value may hold; 0 for no limit.
  int characterLimit = 0;
  bool interactable = true;

  static void Describe(ClassBuilder<InputField>& b);

  /// The value.
  const std::string& text() const { return text_; }
  /// Replaces the value (cut to the limit, control characters dropped) and redraws.
  void SetText(std::string_view value);
  bool isFocused() const { return focused_; }
  /// Takes or leaves the focus (also asks for or releases system text input).
  void ActivateInputField();
  void DeactivateInputField();
  /// Called after each change made by typing or Backspace.
  std::function<void(const std::string&)> onValueChanged;

  void OnEnable() override;
  /// Shows the placeholder and caret as the value and focus say, once the scene's fields are in.
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Appends `typed` character by character while the limit allows; malformed bytes and control
  // characters are skipped. True when something was added.
  bool Append(std::string_view typed);
  // Removes the last whole character; true when there was one.
  bool DeleteLast();
  void Refresh();
  void PlaceCaret();
  size_t CharacterCount() const;
  bool HitBy(Vec2 windowPoint) const;

  std::string text_;
  bool focused_ = false;
  float blink_ = 0;
  TextLayout measure_;  // for the caret's place; runs only when the value changes
  std::vector<PlacedGlyph> measured_;
};

/// Bytes of the UTF-8 sequence that starts with `lead` (1 to 4), or 0 when `lead` starts none.
int Utf8SequenceLength(unsigned char lead);

}  // namespace tf
