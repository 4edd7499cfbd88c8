// What scripts and the autoplay bot press (by path or label, shown and laid out only), and the
// UI dump of what is shown.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui_dump.h"
#include "engine/ui/ui_press.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

// Checks how a UI object is found by path or by label, where a press on it would land, and what
// the dump reports. SetUp builds a shown panel with two buttons and a hidden one whose button
// repeats a label. Nothing is laid out until a test calls Step, and press points and rects depend
// on that. Failed lookups return null or an empty point and explain themselves through the why
// string, whose wording the tests compare.
class UiPress : public UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas");
    panel = MakeBox("Panel", &canvas->gameObject(), {100, 100, 400, 300});
    play = MakeButton("Play", panel, {20, 20, 120, 40}, &clicks);  // window 120..240 x 120..160
    Label(play, "Play");
    Button* quit = MakeButton("Quit", panel, {200, 20, 120, 40}, &clicks);
    Label(&quit->gameObject(), "Quit");
    hiddenPanel = MakeBox("Settings", &canvas->gameObject(), {0, 0, 50, 50});
    // Named "Back" but labelled "Quit" on purpose, so that showing this panel makes the label
    // "Quit" ambiguous.
    Label(&MakeButton("Back", hiddenPanel, {0, 0, 10, 10}, &clicks)->gameObject(), "Quit");
    hiddenPanel->SetActive(false);
  }
  void Label(GameObject* parent, const std::string& text) {
    // The text sits on a child object, so a search by label has to look below the button itself.
    GameObject* o = MakeBox("Label", parent, {0, 0, 10, 10});
    o->AddComponent<Text>()->text = text;
  }
  void Label(Button* b, const std::string& text) { Label(&b->gameObject(), text); }

  Canvas* canvas = nullptr;
  GameObject* panel = nullptr;
  GameObject* hiddenPanel = nullptr;
  Button* play = nullptr;
  int clicks = 0;
};

TEST_F(UiPress, FindsByPathOrLabelOnlyWhatIsShownAndLaidOut) {
  std::string why;
  GameObject* byPath = FindUiObject(world(), "Canvas/Panel/Play", &why);
  ASSERT_EQ(byPath, &play->gameObject()) << why;
  EXPECT_FALSE(UiPressPoint(*byPath, &why)) << "no frame has laid it out yet";
  EXPECT_NE(why.find("not laid out"), std::string::npos) << why;
  Step();
  ASSERT_TRUE(UiPressPoint(*byPath, &why)) << why;
  // The point is the middle of the button's window rect, 120..240 by 120..160.
  EXPECT_EQ(*UiPressPoint(*byPath), Vec2(180, 140));
  EXPECT_EQ(FindButtonByLabel(world(), "Play", &why), &play->gameObject()) << why;
  // The hidden panel's button saying "Quit" does not count, so the label is not ambiguous.
  EXPECT_EQ(FindButtonByLabel(world(), "Quit", &why), FindUiObject(world(), "Canvas/Panel/Quit"));

  // A hidden object is reported differently from a missing one, and a bare name gets a different
  // message from a path with slashes.
  const struct {
    const char* path;
    const char* says;
  } misses[] = {{"Canvas/Settings/Back", "'Canvas/Settings/Back' is hidden"},
                {"Canvas/Panel/Nope", "there is no object at 'Canvas/Panel/Nope'"},
                {"Elsewhere/Play", "there is no object at 'Elsewhere/Play'"},
                {"Nope", "no shown object is named 'Nope'"}};
  for (const auto& m : misses) {
    EXPECT_EQ(FindUiObject(world(), m.path, &why), nullptr) << m.path;
    EXPECT_EQ(why, m.says);
  }
  EXPECT_EQ(FindButtonByLabel(world(), "Start", &why), nullptr);
  EXPECT_EQ(why, "no shown button says 'Start'");

  // The lookup sees the change with no Step between, and with two matches it returns null instead
  // of picking one.
  hiddenPanel->SetActive(true);
  EXPECT_EQ(FindButtonByLabel(world(), "Quit", &why), nullptr);
  EXPECT_NE(why.find("2 shown buttons say 'Quit'"), std::string::npos) << why;
  // The button still has its rect from the earlier step, yet being hidden rules out a press.
  play->gameObject().SetActive(false);
  EXPECT_FALSE(UiPressPoint(play->gameObject(), &why));
  EXPECT_EQ(why, "'Canvas/Panel/Play' is hidden");
}

TEST_F(UiPress, TheDumpListsShownObjectsWithRectsTextsAndClickability) {
  // A button that cannot be clicked stays in the dump and is marked as such, unlike a hidden
  // object, which is left out.
  play->SetInteractable(false);
  Step();
  const nlohmann::json dump = DumpShownUi(world());
  ASSERT_EQ(dump["canvases"].size(), 1u);
  const nlohmann::json& root = dump["canvases"][0];
  EXPECT_EQ(root["path"], "Canvas");
  ASSERT_EQ(root["children"].size(), 1u) << "the hidden panel is left out: " << root.dump();
  const nlohmann::json& p = root["children"][0]["children"][0];
  EXPECT_EQ(p["path"], "Canvas/Panel/Play");
  // The rect is x, y, width, height in window pixels: the panel's 100 plus the button's 20 gives
  // 120 on both axes.
  EXPECT_EQ(p["rect"], nlohmann::json({120, 120, 120, 40}));
  EXPECT_EQ(p["interactable"], false);
  EXPECT_EQ(p["children"][0]["text"], "Play");
  EXPECT_EQ(root["children"][0]["children"][1]["interactable"], true);
}

}  // namespace
}  // namespace tf::test
