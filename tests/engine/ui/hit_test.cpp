// Pointer handling: clicks on press and release over the same button, hidden and disabled
// buttons, topmost-first order, clicks from scene data, and what the UI takes from the world.

#include <gtest/gtest.h>

#include "engine/core/component_registration.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {

// Receives the messages scene-data click calls send.
class ClickReceiver : public Component {
  TF_COMPONENT(ClickReceiver, Component)

 public:
  int plain = 0;
  int lastNumber = 0;
  std::string lastText;
  GameObject* lastObject = nullptr;
  void Plain() { ++plain; }
  void Number(int32_t n) { lastNumber = n; }
  void Words(std::string s) { lastText = std::move(s); }
  // The reference arrives as an ObjectRef and is resolved with Get() when the message is
  // delivered, so the test can compare plain pointers afterwards.
  void Pick(ObjectRef o) { lastObject = o.Get(); }
  static void Describe(ClassBuilder<ClickReceiver>& b) {
    // The strings are the names that scene data puts in a click call's "message" field, so
    // renaming one here breaks the JSON in the scene-click test below, even though the C++ still
    // compiles.
    b.Message("Plain", &ClickReceiver::Plain)
        .Message("Number", &ClickReceiver::Number)
        .Message("Words", &ClickReceiver::Words)
        .Message("Pick", &ClickReceiver::Pick);
  }
};
TF_REGISTER_COMPONENT(ClickReceiver);

namespace {

class UiPointerTest : public UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas");
    // Boxes are x, y, width, height relative to the parent. The panel spans 100..500 x 100..400 in
    // the window, and Ok, at 20, 20 inside it, starts at 120, 120.
    panel = MakeBox("Panel", &canvas->gameObject(), {100, 100, 400, 300});
    panel->AddComponent<Image>();
    ok = MakeButton("Ok", panel, {20, 20, 120, 40}, &okClicks);       // window 120..240 x 120..160
    cancel = MakeButton("Cancel", panel, {200, 20, 120, 40}, &cancelClicks);  // window 300..420
  }
  static constexpr Vec2 kOnOk{150, 140};
  static constexpr Vec2 kOnCancel{350, 140};
  // Inside the panel but clear of both buttons, which end at y 160; kOffUi lies outside the
  // panel's 100..500 x 100..400.
  static constexpr Vec2 kOnPanel{300, 300};
  static constexpr Vec2 kOffUi{900, 600};

  Canvas* canvas = nullptr;
  GameObject* panel = nullptr;
  Button* ok = nullptr;
  Button* cancel = nullptr;
  // The buttons are handed the addresses of these counters, so they are fixture members that last
  // as long as the test body runs.
  int okClicks = 0, cancelClicks = 0;
};

TEST_F(UiPointerTest, PressAndReleaseOnAButtonInAPanelClicksOnce) {
  Press(kOnOk);
  EXPECT_EQ(okClicks, 0) << "a click waits for the release";
  EXPECT_EQ(ok->state(), ButtonState::Pressed);
  Release(kOnOk);
  // The extra frames would expose a click that repeats after the release.
  Step(3);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(cancelClicks, 0);
}

TEST_F(UiPointerTest, PressAndReleaseInOneFrameClicksOnce) {
  UiPointer p;
  p.position = kOnOk;
  // Both edges arrive in a single pointer sample, so the press has to count before the release is
  // judged; the second frame shows that the pair is not handled twice.
  p.pressed = p.released = true;
  ui().SetPointer(p);
  Step(2);
  EXPECT_EQ(okClicks, 1);
}

TEST_F(UiPointerTest, ReleaseOverAnotherButtonClicksNeither) {
  Press(kOnOk);
  Release(kOnCancel);
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(cancelClicks, 0);
}

TEST_F(UiPointerTest, HiddenPanelsButtonNeitherClicksNorDrawsNorBlocks) {
  // The button itself stays active; it is its parent that is hidden, so this covers state
  // inherited down the hierarchy.
  panel->SetActive(false);
  Tap(kOnOk);
  EXPECT_EQ(okClicks, 0);
  EXPECT_FALSE(ui().PointerOverUi(kOnOk));
  EXPECT_TRUE(ui().VerticesOf(*ok->Target()).empty());
  panel->SetActive(true);
  Tap(kOnOk);
  EXPECT_EQ(okClicks, 1) << "shown again, it works again";
}

TEST_F(UiPointerTest, NonInteractableButtonDoesNotClickAndShowsTheDisabledTint) {
  ok->Target()->color = {1, 0.5f, 0, 1};
  ok->interactable = false;
  Tap(kOnOk);
  EXPECT_EQ(okClicks, 0);
  EXPECT_TRUE(ui().PressTakenByUi()) << "a disabled button still keeps the press from the world";
  const auto verts = ui().VerticesOf(*ok->Target());
  ASSERT_FALSE(verts.empty());
  // The tint multiplies the image's own colour channel by channel: 0.78 on red, green and blue,
  // 0.5 on alpha. Green becomes 0.5 * 0.78 = 0.39.
  const Rgba8 want = ToRgba8({1 * 0.78f, 0.5f * 0.78f, 0, 0.5f});
  for (const UiVertex& v : verts) EXPECT_EQ(v.color, want);
  EXPECT_EQ(ok->state(), ButtonState::Disabled);

  ok->interactable = true;
  // The pointer has to leave the button first, or the highlight tint would show instead of the
  // normal one.
  UiPointer away;
  away.position = kOffUi;
  ui().SetPointer(away);
  Step();
  EXPECT_EQ(ui().VerticesOf(*ok->Target())[0].color, ToRgba8({1, 0.5f, 0, 1})) << "normal tint is white";
  UiPointer over;
  over.position = kOnOk;
  ui().SetPointer(over);
  Step();
  EXPECT_EQ(ok->state(), ButtonState::Highlighted) << "a hovering mouse highlights";
  // The highlight factor is 0.96, so green is 0.5 * 0.96 = 0.48.
  EXPECT_EQ(ui().VerticesOf(*ok->Target())[0].color, ToRgba8({0.96f, 0.48f, 0, 1}));
}

TEST_F(UiPointerTest, ButtonMadeNonInteractableWhileHeldDoesNotClick) {
  Press(kOnOk);
  // The press was accepted while the button was still enabled, so the release has to check
  // interactable again.
  ok->interactable = false;
  Release(kOnOk);
  EXPECT_EQ(okClicks, 0);
}

TEST_F(UiPointerTest, TopmostButtonWinsWhereButtonsOverlap) {
  int lowerClicks = 0, upperClicks = 0, overlayClicks = 0;
  MakeButton("Lower", panel, {20, 100, 100, 100}, &lowerClicks);  // window 120..220 x 200..300
  MakeButton("Upper", panel, {60, 140, 100, 100}, &upperClicks);  // later sibling: on top
  // Upper spans window 160..260 x 240..340, so this point lies in both buttons, while 130, 210
  // below lies in Lower alone.
  Tap({200, 280});
  EXPECT_EQ(upperClicks, 1);
  EXPECT_EQ(lowerClicks, 0);
  Tap({130, 210});
  EXPECT_EQ(lowerClicks, 1) << "outside the upper one the lower one gets it";

  // A canvas with a higher sorting order is on top even when made first... or last.
  Canvas* front = MakeCanvas("Front", 5);
  // Parented directly to its canvas, Cover takes window coordinates as they are: 150..250 x
  // 250..350, over the same tapped point.
  MakeButton("Cover", &front->gameObject(), {150, 250, 100, 100}, &overlayClicks);
  Tap({200, 280});
  EXPECT_EQ(overlayClicks, 1);
  EXPECT_EQ(upperClicks, 1);
  // The order is changed on a live canvas, and the next tap must already follow it.
  front->sortingOrder = -5;
  Tap({200, 280});
  EXPECT_EQ(upperClicks, 2);
  EXPECT_EQ(overlayClicks, 1);
}

TEST_F(UiPointerTest, ChildImageOfAButtonPassesThePressToTheButton) {
  // Relative to Ok, the icon spans window 125..155 x 125..155, so the tap lands on an image that
  // has no button of its own.
  GameObject* icon = MakeBox("Icon", &ok->gameObject(), {5, 5, 30, 30});
  icon->AddComponent<Image>();
  Tap({130, 130});
  EXPECT_EQ(okClicks, 1);
}

TEST_F(UiPointerTest, UiTakesThePressBeforeTheWorld) {
  Press(kOnPanel);
  EXPECT_TRUE(ui().PressTakenByUi()) << "the panel's image covers the world";
  // The claim outlasts the release by design of this check: world code reading it in the release
  // frame must still see the press as taken, and the following frame clears it.
  Release(kOnPanel);
  EXPECT_TRUE(ui().PressTakenByUi()) << "through the release frame";
  Step();
  EXPECT_FALSE(ui().PressTakenByUi());

  Press(kOffUi);
  EXPECT_FALSE(ui().PressTakenByUi());
  Release(kOffUi);

  // Labels let the pointer through unless they ask for it.
  GameObject* label = MakeBox("Label", &canvas->gameObject(), {800, 500, 200, 200});
  auto* text = label->AddComponent<Text>();
  text->text = "Score";
  // A frame must pass before the query so that the new label has been laid out; its box, 800..1000
  // x 500..700, contains kOffUi.
  Step();
  EXPECT_FALSE(ui().PointerOverUi(kOffUi));
  text->raycastTarget = true;
  Step();
  EXPECT_TRUE(ui().PointerOverUi(kOffUi));
}

TEST_F(UiPointerTest, PointerIsScaledFromWindowPixels) {
  SetScreen(1920, 1080);
  // Ok covers reference 120..240 x 120..160, that is window 180..360 x 180..240.
  Tap({150, 140});
  EXPECT_EQ(okClicks, 0) << "reference coordinates are not window pixels";
  Tap({300, 200});
  EXPECT_EQ(okClicks, 1);
}

TEST_F(UiPointerTest, ListenersCanBeRemovedAndMayDestroyTheirButton) {
  int extra = 0;
  const auto id = ok->onClick.AddListener([&] { ++extra; });
  ok->onClick.RemoveListener(id);
  Tap(kOnOk);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(okClicks, 1);
  // This also drops the fixture's counting listener, which is why okClicks stays at 1 below; the
  // lookup by name is what proves the destruction.
  ok->onClick.RemoveAllListeners();
  // The listener destroys the button whose event is being raised, so raising it must survive
  // losing its owner. After this tap, ok must not be dereferenced.
  ok->onClick.AddListener([this] { world().Destroy(&ok->gameObject()); });
  Tap(kOnOk);
  Step();
  Tap(kOnOk);  // the button is gone: nothing to click, nothing breaks
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(world().Find("Ok"), nullptr);
}

class UiSceneClicks : public UiFixture {};

TEST_F(UiSceneClicks, SceneDataClickCallsTheNamedMessageOnItsTarget) {
  // With anchors and pivot at zero, Go spans 10..110 x 10..60, so a tap at 50, 30 hits it. The
  // four calls cover no argument, a number, a string and an object path, matching the receiver's
  // four signatures.
  LoadJson(R"({"objects": [
    {"name": "Receiver", "components": [{"type": "ClickReceiver"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
      {"name": "Go", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [10, 10], "sizeDelta": [100, 50]},
        {"type": "Image", "sprite": "ui/rounded", "imageType": "Sliced", "color": "#40a0ffff"},
        {"type": "Button", "onClick": [
          {"target": "Receiver", "message": "Plain"},
          {"target": "Receiver", "message": "Number", "argument": 7},
          {"target": "Receiver", "message": "Words", "argument": "hello"},
          {"target": "Receiver", "message": "Pick", "argument": {"object": "Canvas/Go"}}
        ]}
      ]}
    ]}
  ]})");
  EXPECT_EQ(scenes().errors().size(), 0u);
  auto* receiver = world().Find("Receiver")->GetComponent<ClickReceiver>();
  Tap({50, 30});
  EXPECT_EQ(receiver->plain, 1);
  EXPECT_EQ(receiver->lastNumber, 7);
  EXPECT_EQ(receiver->lastText, "hello");
  EXPECT_EQ(receiver->lastObject, world().Find("Canvas/Go"));

  // Run-time listeners come and go; the scene's calls stay.
  Button* go = world().Find("Canvas/Go")->GetComponent<Button>();
  int runtime = 0;
  go->onClick.AddListener([&] { ++runtime; });
  // Clears what code added at run time but not the calls loaded from the scene, so the second tap
  // raises plain to 2 and leaves runtime at 0.
  go->onClick.RemoveAllListeners();
  Tap({50, 30});
  EXPECT_EQ(receiver->plain, 2);
  EXPECT_EQ(runtime, 0);
}

TEST_F(UiSceneClicks, BadArgumentIsALoadError) {
  // An object argument is understood through its "object" key, as in the test above; "what" is not
  // accepted and must be reported while loading, without waiting for a click.
  LoadJson(R"({"objects": [{"name": "B", "components": [{"type": "Button", "onClick": [
    {"target": "B", "message": "X", "argument": {"what": 1}}]}]}]})");
  // ASSERT stops the test here on a wrong count, because the next line indexes the first error.
  ASSERT_EQ(scenes().errors().size(), 1u);
  EXPECT_NE(scenes().errors()[0].text.find("argument"), std::string::npos);
}

}  // namespace
}  // namespace tf::test
