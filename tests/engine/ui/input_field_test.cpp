// The text field: focus by pressing on it (and away from it), typed text as the input system
// delivers it, Backspace taking one whole character however many bytes it has, the character
// limit, and the placeholder and caret that follow the value.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/ui/input_field.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

class TextField : public UiFixture {
 protected:
  void SetUp() override {
    input = &InputSystem::Of(world());
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* box = MakeBox("Name", &canvas->gameObject(), {400, 300, 480, 80});
    box->AddComponent<Image>();
    GameObject* value = MakeBox("Text", box, {0, 0, 480, 80});
    Text* shown = value->AddComponent<Text>();
    shown->fontSize = 30;
    shown->alignment = TextAnchor::MiddleLeft;
    GameObject* hint = MakeBox("Placeholder", box, {0, 0, 480, 80});
    hint->AddComponent<Text>()->text = "Your name";
    GameObject* caret = MakeBox("Caret", value, {0, 20, 3, 40});
    caret->AddComponent<Image>();
    field = box->AddComponent<InputField>();
    field->textComponent = shown;
    field->placeholder = hint;
    field->caret = caret;
    Step();  // the first layout gives the field its place on the screen
  }

  void PressAt(Vec2 at) {
    input->SetPointer(at);
    input->PressPointer();
    Step();
    input->ReleasePointer();
    Step();
  }
  void PressField() { PressAt({640, 340}); }
  void Type(const std::string& utf8) {
    input->TypeText(utf8);
    Step();
  }
  void Backspace() {
    input->PressKey(Key::Backspace);
    Step();
    input->ReleaseKey(Key::Backspace);
    Step();
  }
  std::string Shown() const { return field->textComponent->text; }
  bool PlaceholderShown() const { return field->placeholder->activeSelf(); }

  InputSystem* input = nullptr;
  InputField* field = nullptr;
};

TEST_F(TextField, TypingReachesTheFieldOnlyWhileItHasTheFocus) {
  Type("lost");
  EXPECT_EQ(field->text(), "") << "no focus yet: typing goes nowhere";
  EXPECT_TRUE(PlaceholderShown());

  PressField();
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(input->textInputWanted()) << "the system is asked for text (the keyboard on a phone)";
  Type("Ana");
  Type(" B");
  EXPECT_EQ(field->text(), "Ana B");
  EXPECT_EQ(Shown(), "Ana B");
  EXPECT_FALSE(PlaceholderShown());

  PressAt({100, 100});  // away from the field
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input->textInputWanted());
  Type("x");
  EXPECT_EQ(field->text(), "Ana B");
}

TEST_F(TextField, ReturnEndsEditing) {
  PressField();
  Type("Kai");
  input->PressKey(Key::Return);
  Step();
  input->ReleaseKey(Key::Return);
  EXPECT_FALSE(field->isFocused());
  Type("!");
  EXPECT_EQ(field->text(), "Kai");
}

TEST_F(TextField, BackspaceDeletesOneWholeCharacterOfAnyLength) {
  struct Case {
    std::string typed;
    std::string afterOne;
  };
  const Case cases[] = {
      {"Zo\xC3\xAB", "Zo"},                          // ë: two bytes
      {"\xD0\x90\xD0\xBB\xD1\x8F", "\xD0\x90\xD0\xBB"},  // Аля: Cyrillic, two bytes each
      {"A\xE4\xB8\xAD", "A"},                        // 中: three bytes
      {"fin\xF0\x9F\x90\x8A", "fin"},                // a crocodile emoji: four bytes
      {"x", ""},
      {"", ""},                                      // nothing to delete: nothing happens
  };
  PressField();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->SetText("");
    Type(c.typed);
    ASSERT_EQ(field->text(), c.typed);
    Backspace();
    EXPECT_EQ(field->text(), c.afterOne);
    EXPECT_EQ(Shown(), c.afterOne);
  }
  // Deleting everything brings the hint back.
  Type("ab");
  Backspace();
  Backspace();
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(PlaceholderShown());
}

TEST_F(TextField, TheLimitCountsCharactersNotBytes) {
  field->characterLimit = 5;
  PressField();
  Type("J\xC3\xBCrgen");  // Jürgen: six letters, seven bytes
  EXPECT_EQ(field->text(), "J\xC3\xBCrge");
  Type("zz");
  EXPECT_EQ(field->text(), "J\xC3\xBCrge") << "full: more typing is ignored";
  Backspace();
  Type("n!");
  EXPECT_EQ(field->text(), "J\xC3\xBCrgn");
  // A value set from outside is held to the same limit.
  field->SetText("\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96");  // ЖЖЖЖЖЖ
  EXPECT_EQ(field->text(), "\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96");
}

TEST_F(TextField, ControlCharactersAndMalformedBytesAreLeftOut) {
  PressField();
  Type("A\nB\tC\xFF" "D\xC3" "E\xED\xA0\x80" "F");  // newline, tab, a stray byte, a cut letter, a surrogate
  EXPECT_EQ(field->text(), "ABCDEF");
}

TEST_F(TextField, TheCaretBlinksAfterTheLastLetterWhileFocused) {
  GameObject* caret = field->caret.Get();
  EXPECT_FALSE(caret->activeSelf()) << "no caret without the focus";
  PressField();
  EXPECT_TRUE(caret->activeSelf());
  UiRect* rect = caret->GetComponent<UiRect>();
  const float before = rect->anchoredPosition.x;
  Type("Wide words");
  const float after = rect->anchoredPosition.x;
  EXPECT_GT(after, before + 60) << "the caret moved past the new letters";
  int hiddenFrames = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    hiddenFrames += caret->activeSelf() ? 0 : 1;
  }
  EXPECT_GT(hiddenFrames, 30);
  EXPECT_LT(hiddenFrames, 90);
}

}  // namespace
}  // namespace tf::test
