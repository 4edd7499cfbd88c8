// The immediate-mode overlay: GUI rects from the top-left map to window pixels, commands draw
// after the canvases and last one frame.

#include <gtest/gtest.h>

#include "engine/core/component_registration.h"
#include "engine/ui/overlay.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {

// Draws a status frame and a label from OnGUI, as a HUD behaviour does.
class GuiProbe : public Component {
  TF_COMPONENT(GuiProbe, Component)

 public:
  float scale = 1;
  void OnGUI() override {
    Overlay& gui = Overlay::Of(world());
    gui.SetScale(scale);
    gui.DrawTexture({20, 20, 310, 115}, "hud/frame");
    GuiStyle style;
    style.fontSize = 16;
    style.textColor = {1, 0, 0, 1};
    gui.Label({152, 48, 160, 19}, "50/100", style);
  }
};
TF_REGISTER_COMPONENT(GuiProbe);

namespace {

TEST(OverlayRect, TopLeftGuiPixelsMapToBottomLeftWindowPixels) {
  struct Case {
    GuiRect gui;
    float screenHeight, scale;
    Rect want;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, 720, 1, {0, 670, 100, 50}},
      {{20, 20, 310, 115}, 720, 1, {20, 585, 310, 115}},
      {{152, 48, 160, 19}, 720, 1, {152, 653, 160, 19}},
      {{20, 20, 310, 115}, 1080, 1.5f, {30, 877.5f, 465, 172.5f}},
      {{0, 700, 10, 20}, 720, 1, {0, 0, 10, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(Overlay::ToWindow(c.gui, c.screenHeight, c.scale), c.want);
}

class OverlayTest : public UiFixture {};

TEST_F(OverlayTest, OnGuiCommandsDrawAfterTheCanvasesForOneFrame) {
  Canvas* canvas = MakeCanvas("Canvas");
  MakeBox("Panel", &canvas->gameObject(), {0, 0, 100, 100})->AddComponent<Image>();
  auto* probe = Make("Hud")->AddComponent<GuiProbe>();
  Step();
  const DrawList& list = ui().drawList();
  ASSERT_EQ(list.batches().size(), 3u) << "canvas (atlas), frame texture, label glyphs (atlas)";
  EXPECT_EQ(ui().textures().Get(list.batches()[1].texture).name, "hud/frame");
  EXPECT_EQ(Overlay::Of(world()).CommandCount(), 2);

  // The frame's quad sits at the window rect of its GUI rect.
  const UiBatch& frame = list.batches()[1];
  const UiVertex& bl = list.vertices()[list.indices()[frame.firstIndex]];
  const UiVertex& tr = list.vertices()[list.indices()[frame.firstIndex + 2]];
  EXPECT_EQ(bl.position, Vec2(20, 585));
  EXPECT_EQ(tr.position, Vec2(330, 700));

  // The label's glyphs are red and inside its window rect (152..312 x 653..672).
  const UiBatch& text = list.batches()[2];
  EXPECT_EQ(text.indexCount, 6u * 6) << "six glyphs in 50/100";
  for (uint32_t i = 0; i < text.indexCount; ++i) {
    const UiVertex& v = list.vertices()[list.indices()[text.firstIndex + i]];
    EXPECT_EQ(v.color, (Rgba8{255, 0, 0, 255}));
    EXPECT_GE(v.position.x, 152);
    EXPECT_LE(v.position.x, 312);
    EXPECT_LE(v.position.y, 672);
    EXPECT_GE(v.position.y, 653 - 6) << "descenders may dip a little below a tight box";
  }

  // Scaled GUI for a bigger window.
  SetScreen(1920, 1080);
  probe->scale = 1.5f;
  Step();
  const UiBatch& scaled = ui().drawList().batches()[1];
  EXPECT_EQ(ui().drawList().vertices()[ui().drawList().indices()[scaled.firstIndex]].position, Vec2(30, 877.5f));

  // Without OnGUI calls the overlay is empty the next frame.
  probe->SetEnabled(false);
  Step();
  EXPECT_EQ(Overlay::Of(world()).CommandCount(), 0);
  EXPECT_EQ(ui().drawList().batches().size(), 1u);
}

}  // namespace
}  // namespace tf::test
