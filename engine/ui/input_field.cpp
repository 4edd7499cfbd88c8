/*
 * Edits one string of UTF-8 text from typed input and mirrors it into other components. Update
 * handles the pointer first, so a press can move the focus before that frame's typed text is
 * taken; the change callback, the ending keys and the blink follow in that order. Typing and
 * SetText both go through Append, so the value holds whole code points and no control characters.
 * Refresh passes the value and the focus on to the text, placeholder and caret, so it has to run
 * after either changes.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace tf {

TF_REGISTER_COMPONENT(InputField);

namespace {
constexpr float kBlinkSeconds = 0.53f;  // half a blink: shown, then hidden for as long
constexpr float kCaretGap = 2;          // reference units between the last letter and the caret

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of the well-formed sequence of `length` bytes at the start of `s`, or -1 when it
// is malformed (bad continuation, overlong, surrogate or past U+10FFFF).
long DecodeOne(std::string_view s, int length) {
  if (length <= 0 || s.size() < static_cast<size_t>(length)) return -1;
  const auto b = [&](int i) { return static_cast<unsigned char>(s[static_cast<size_t>(i)]); };
  if (length == 1) return b(0);
  // The mask keeps the lead byte's payload bits. For E2 82 AC the length is 3, so 0xFF >> 4 leaves
  // 2; the next two bytes make it 0x82 and then 0x20AC.
  long cp = b(0) & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) {
    if (!IsContinuation(b(i))) return -1;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  static constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0 in two bytes, below the smallest value of 0x80 for that length, so it is
  // refused as overlong.
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

// Newline and tab count as controls, which keeps the value on one line.
bool IsControl(long cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }
}  // namespace

int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

void InputField::Describe(ClassBuilder<InputField>& b) {
  b.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("caret", &InputField::caret)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("interactable", &InputField::interactable);
  b.Message("ActivateInputField", &InputField::ActivateInputField)
      .Message("DeactivateInputField", &InputField::DeactivateInputField);
}

// A value already held wins over the text component's own text, so enabling the field again does
// not overwrite what was typed.
void InputField::OnEnable() {
  // The scene may have given the text component a starting value.
  if (text_.empty() && textComponent) SetText(textComponent->text);
  else Refresh();
}

void InputField::Start() { Refresh(); }

void InputField::OnDisable() { DeactivateInputField(); }

// Clearing first makes the limit count against the new value alone. onValueChanged is not called
// from here; Update calls it.
void InputField::SetText(std::string_view value) {
  text_.clear();
  Append(value);
  Refresh();
}

void InputField::ActivateInputField() {
  if (!interactable) return;
  // Asked for only on the step from unfocused to focused, so a second press on a focused field
  // does not ask again. DeactivateInputField tests the same flag, which keeps requests and
  // releases paired.
  if (!focused_) InputSystem::Of(world()).SetTextInputWanted(true);
  focused_ = true;
  blink_ = 0;
  Refresh();
}

void InputField::DeactivateInputField() {
  if (focused_) InputSystem::Of(world()).SetTextInputWanted(false);
  focused_ = false;
  Refresh();
}

bool InputField::HitBy(Vec2 point) const {
  const UiRect* rect = GetComponent<UiRect>();
  return rect && rect->screenRect().Contains(point);
}

void InputField::Update() {
  InputSystem& input = InputSystem::Of(world());
  const PointerContact& pointer = input.pointer();
  // A press that something else has claimed leaves the focus as it is.
  if (pointer.pressed && !pointer.claimed) {
    if (interactable && HitBy(pointer.position)) ActivateInputField();
    else DeactivateInputField();
  }
  if (!focused_) return;
  bool changed = Append(input.typedText());
  // DeleteLast stands to the left of || so that it still runs when text was typed in the same
  // frame; the other way round, Backspace would be skipped.
  if (input.GetKeyDown(Key::Backspace)) changed = DeleteLast() || changed;
  if (changed) {
    blink_ = 0;
    Refresh();
    if (onValueChanged) onValueChanged(text_);
  }
  // Tested after the text is taken, so characters that arrive in the same frame as Return are
  // stored and reported before the focus goes.
  if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Escape)) {
    DeactivateInputField();
    return;
  }
  // Blink on unscaled time, so a paused game still shows where typing goes.
  blink_ += world().time().unscaledDeltaTime();
  // The period is 1.06 s: at 0.6 the caret is hidden, at 1.1 the remainder is 0.04 and it shows
  // again. Each edit resets blink_ to 0, so the caret stays visible during steady typing.
  if (caret) caret->SetActive(std::fmod(blink_, 2 * kBlinkSeconds) < kBlinkSeconds);
}

size_t InputField::CharacterCount() const {
  size_t n = 0;
  for (const char c : text_) n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
  return n;
}

bool InputField::Append(std::string_view typed) {
  bool added = false;
  size_t count = CharacterCount();
  for (size_t i = 0; i < typed.size();) {
    const int length = Utf8SequenceLength(static_cast<unsigned char>(typed[i]));
    const long cp = DecodeOne(typed.substr(i), length);
    if (cp < 0) {  // a stray byte: skip it alone and look for the next character
      ++i;
      continue;
    }
    if (!IsControl(cp)) {
      // With a limit of 3 and "ab" held, typing "cd" adds "c" and stops at "d"; the rest of the
      // input is dropped.
      if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
      text_.append(typed.substr(i, static_cast<size_t>(length)));
      ++count;
      added = true;
    }
    i += static_cast<size_t>(length);
  }
  return added;
}

bool InputField::DeleteLast() {
  if (text_.empty()) return false;
  // For a value ending in C3 A9, `end` starts at A9, steps back to the lead byte C3, and the erase
  // drops both.
  size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
  text_.erase(end);
  return true;
}

void InputField::Refresh() {
  if (textComponent) textComponent->SetText(text_);
  if (placeholder) placeholder->SetActive(text_.empty());
  if (caret) {
    caret->SetActive(focused_);
    PlaceCaret();
  }
}

// Refresh calls this only when `caret` is set, so only the caret's rect and the text component are
// tested here.
void InputField::PlaceCaret() {
  UiRect* rect = caret->GetComponent<UiRect>();
  if (!rect || !textComponent) return;
  // Measured in reference units: a layout at one pixel per unit, on one line.
  TextSettings settings = textComponent->SettingsAt(1);
  settings.horizontal = HorizontalWrap::Overflow;
  settings.alignment = TextAnchor::MiddleLeft;
  const float width = text_.empty() ? 0 : measure_.Layout(UiSystem::Of(world()).fonts(), text_, {0, 0, 1e6f, 1e4f}, settings, measured_).width;
  // The offset runs from the anchor to the end of the text. For a width of 100, left-aligned text
  // gives 102, centred text 52 from the middle, and right-aligned text 2, because it ends at the
  // anchor.
  float anchorX = 0, x = width + kCaretGap;
  switch (textComponent->alignment) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter:
      anchorX = 0.5f, x = width * 0.5f + kCaretGap;
      break;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight:
      anchorX = 1, x = kCaretGap;
      break;
    default: break;
  }
  rect->anchorMin.x = rect->anchorMax.x = anchorX;
  rect->pivot.x = 0;
  rect->anchoredPosition.x = x;
}

}  // namespace tf
