// The player's status overlay: bar widths per percent (whole-number numerator, float division),
// the frame, the level and the health and mana figures in their styles and boxes, maxima of zero,
// and a missing player or status.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/overlay.h"
#include "engine/ui/ui_system.h"
#include "tests/game/combat/kept_overlay_frame.h"
#include "game/combat/health_bar_c.h"
#include "game/combat/status.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Draws the player's health, mana and experience overlay for one frame and compares what came out
// with expected rectangles and glyphs. A test makes a tagged player and a HealthBarC, then calls
// Frame, which steps the world and keeps the overlay's draw commands for DrawnRect and DrewLabel
// to search. GUI coordinates count from the top and window coordinates from the bottom, so Window
// flips them by this height, which must match the screen size set in the fixture.
constexpr float kScreenHeight = 720;

/// Where a GUI rect (top-left origin) lands in window pixels (bottom-left origin) at scale 1.
Rect Window(float x, float y, float w, float h) { return {x, kScreenHeight - y - h, w, h}; }

// The tables fill this by position: health and its maximum, mana and its maximum, experience and
// its maximum, then the level. Only current mana can hold a fraction.
struct Figures {
  int32_t health, maxHealth;
  float mana;
  int32_t maxMana;
  int32_t exp, maxExp;
  int32_t level;
};

class StatusOverlayTest : public test::WorldFixture {
 protected:
  StatusOverlayTest() : ui_(UiSystem::Of(world())) {
    ui_.SetScreenSize({1280, kScreenHeight});
    levelStyle.fontSize = 20;
    levelStyle.textColor = {1, 1, 0, 1};
    levelStyle.alignment = TextAnchor::MiddleCenter;
    // Differs from levelStyle in size and colour, so a label drawn in the wrong style does not
    // match.
    figureStyle.fontSize = 12;
    figureStyle.textColor = {1, 0, 0, 1};
    figureStyle.alignment = TextAnchor::MiddleCenter;  // centred, so the box width shows in the glyphs
  }

  // Does not step the world; start-up runs in the first Frame, after all figures are in place.
  StatusC* MakePlayer(const Figures& f, const std::string& name = "Shark") {
    GameObject* o = Make(name);
    o->SetTag("Player");
    auto* s = o->AddComponent<StatusC>();
    s->health = f.health;
    s->maxHealth = f.maxHealth;
    s->mana = f.mana;
    s->maxMana = f.maxMana;
    s->exp = f.exp;
    s->maxExp = f.maxExp;
    s->level = f.level;
    return s;
  }

  HealthBarC* MakeBar() {
    auto* bar = Make("Hud")->AddComponent<HealthBarC>();
    // The names are what DrawnRect searches for, so each picture needs its own.
    bar->maxHpBar.name = "hud/frame";
    bar->hpBar.name = "hud/hp";
    bar->mpBar.name = "hud/mp";
    bar->expBar.name = "hud/exp";
    bar->textStyle = levelStyle;
    bar->hpTextStyle = figureStyle;
    return bar;
  }

  /// One frame, then keeps what the overlay drew.
  void Frame() {
    Step();
    kept_.Keep(world());
  }
  // Empty when the texture was not drawn, which is how the tests recognise a bar that was left
  // out.
  std::optional<Rect> DrawnRect(const std::string& texture) const { return kept_.DrawnRect(ui_, texture); }
  /// Whether the kept frame holds exactly the glyphs of `text` laid into `rect` with `style`.
  bool DrewLabel(const GuiRect& rect, const std::string& text, const GuiStyle& style) {
    return kept_.HasLabel(world(), ui_, rect, text, style, true);
  }

  // Counts the matches, because "warned once" and "warned every frame" look the same to a plain
  // search.
  int Warnings(const std::string& fragment) const {
    int n = 0;
    for (const LogLine& line : logs.Lines())
      if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  UiSystem& ui_;
  GuiStyle levelStyle, figureStyle;
  tf::test::KeptOverlayFrame kept_;
};

void ExpectRect(const std::optional<Rect>& got, const Rect& want, const char* what) {
  SCOPED_TRACE(what);
  // Stops this helper before the empty value is read; the calling test carries on with its other
  // checks.
  ASSERT_TRUE(got.has_value());
  EXPECT_NEAR(got->x, want.x, 1e-3f);
  EXPECT_NEAR(got->y, want.y, 1e-3f);
  EXPECT_NEAR(got->width, want.width, 1e-3f);
  EXPECT_NEAR(got->height, want.height, 1e-3f);
}

// A full bar is 160 px, or 1.6 px per percent. 37.5 of 100 mana gives 60 px, 425 / 17 = 25 % gives
// 40 px, and 1 of 250 experience gives 0.4 %, a bar of only 0.64 px.
TEST_F(StatusOverlayTest, BarsAndFiguresFollowThePlayersStatus) {
  struct Case {
    const char* what;
    Figures f;
    float hpWidth, mpWidth, expWidth;
    const char *level, *health, *mana;
  };
  const Case cases[] = {
      {"half health shows 80 px", {50, 100, 37.5f, 100, 25, 100, 3}, 80, 60, 40, "3", "50/100", "37.5/100"},
      {"full bars are 160 px", {100, 100, 100, 100, 100, 100, 1}, 160, 160, 160, "1", "100/100", "100/100"},
      // 1/3: the whole numerator 100 divided in float gives 53.33 px, not 33 % (52.8 px).
      {"thirds divide in float",
       {1, 3, 1, 3, 2, 3, 12},
       1.6f * (100.0f / 3),
       (100.0f / 3) * 1.6f,
       1.6f * (200.0f / 3),
       "12",
       "1/3",
       "1/3"},
      {"an odd maximum",
       {7, 9, 4.25f, 17, 1, 250, 40},
       1.6f * (700.0f / 9),
       (425.0f / 17) * 1.6f,
       1.6f * (100.0f / 250),
       "40",
       "7/9",
       "4.25/17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusC* status = MakePlayer(c.f);
    HealthBarC* bar = MakeBar();
    Frame();
    EXPECT_EQ(kept_.commands, 7) << "four textures and three labels";
    ExpectRect(DrawnRect("hud/frame"), Window(20, 20, 310, 115), "frame");
    // The bar's GUI top of 48 and height of 19 put its lower edge at 720 - 48 - 19 = 653 in window
    // pixels.
    ExpectRect(DrawnRect("hud/hp"), Window(152, 48, c.hpWidth, 19), "health bar");
    ExpectRect(DrawnRect("hud/mp"), Window(152, 71, c.mpWidth, 19), "mana bar");
    ExpectRect(DrawnRect("hud/exp"), Window(152, 94, c.expWidth, 8), "experience bar");
    EXPECT_TRUE(DrewLabel({24, 86, 50, 50}, c.level, levelStyle)) << "level " << c.level;
    EXPECT_TRUE(DrewLabel({152, 48, 160, 19}, c.health, figureStyle)) << c.health;
    EXPECT_TRUE(DrewLabel({152, 71, 160, 19}, c.mana, figureStyle)) << c.mana;
    // Both objects go at once, so the next row neither finds this player nor draws a second
    // overlay.
    world().DestroyImmediate(&status->gameObject());
    world().DestroyImmediate(&bar->gameObject());
  }
}

// Tests the label check itself: it has to reject a wrong digit, box or style, or the passes
// elsewhere would mean little.
TEST_F(StatusOverlayTest, TheCheckCatchesAWrongText) {
  MakePlayer({50, 100, 100, 100, 0, 100, 1});
  MakeBar();
  Frame();
  EXPECT_TRUE(DrewLabel({152, 48, 160, 19}, "50/100", figureStyle));
  EXPECT_FALSE(DrewLabel({152, 48, 160, 19}, "60/100", figureStyle));
  // The text is centred, so a box of half the width moves the glyphs even though the text is the
  // same.
  EXPECT_FALSE(DrewLabel({152, 48, 80, 19}, "50/100", figureStyle)) << "the text box is hptext (160) wide";
  EXPECT_FALSE(DrewLabel({152, 48, 160, 19}, "50/100", levelStyle)) << "figures use hpTextStyle";
}

// A maximum of zero gives no percentage, so that bar is left out while the frame and the figures
// are still drawn. A value of zero under a real maximum ends the same way, since a bar of zero
// width leaves no rectangle.
TEST_F(StatusOverlayTest, MaximaOfZeroLeaveTheirBarsOut) {
  struct Case {
    const char* what;
    Figures f;
    // Whether each bar is expected to appear.
    bool hp, mp, exp;
    const char *health, *mana;
  };
  const Case cases[] = {
      {"no maximum health", {0, 0, 50, 100, 10, 100, 2}, false, true, true, "0/0", "50/100"},
      {"no maxima at all", {0, 0, 0, 0, 0, 0, 1}, false, false, false, "0/0", "0/0"},
      {"empty but with maxima: zero-width bars", {0, 100, 0, 100, 0, 100, 1}, false, false, false, "0/100", "0/100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusC* status = MakePlayer(c.f);
    HealthBarC* bar = MakeBar();
    Frame();
    ExpectRect(DrawnRect("hud/frame"), Window(20, 20, 310, 115), "frame");
    EXPECT_EQ(DrawnRect("hud/hp").has_value(), c.hp);
    EXPECT_EQ(DrawnRect("hud/mp").has_value(), c.mp);
    EXPECT_EQ(DrawnRect("hud/exp").has_value(), c.exp);
    EXPECT_TRUE(DrewLabel({152, 48, 160, 19}, c.health, figureStyle)) << c.health;
    EXPECT_TRUE(DrewLabel({152, 71, 160, 19}, c.mana, figureStyle)) << c.mana;
    world().DestroyImmediate(&status->gameObject());
    world().DestroyImmediate(&bar->gameObject());
  }
}

TEST_F(StatusOverlayTest, SceneValuesSetTheLayoutAndTheTextWidthAtCreation) {
  LoadJson(R"({"objects": [
    {"name": "Orca", "tag": "Player", "components": [{"type": "StatusC", "maxHealth": 200, "health": 50}]},
    {"name": "Hud", "components": [{"type": "HealthBarC", "hpBar": "hud/hp", "hpBarPosition": [300, 10],
      "barHeight": 30, "barMultiply": 2, "hpTextStyle": {"fontSize": 12, "textColor": [1, 0, 0, 1],
      "alignment": "MiddleCenter"}}]}]})");
  auto* bar = world().FindObjectOfType<HealthBarC>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->player.Get(), world().Find("Orca"));
  // The text width is the length of a full bar: 100 percent at 2 px each.
  EXPECT_FLOAT_EQ(bar->hptext, 200);
  Frame();
  // 50 of 200 health is 25 %, and 25 * 2 = 50 px.
  ExpectRect(DrawnRect("hud/hp"), Window(300, 10, 50, 30), "a quarter at 2 px per percent");
  EXPECT_TRUE(DrewLabel({300, 10, 200, 30}, "50/200", figureStyle));

  // Changing the multiplier later moves the bars but keeps the text width set at creation.
  bar->barMultiply = 1;
  Frame();
  // The same 25 % at the new multiplier gives 25 px.
  ExpectRect(DrawnRect("hud/hp"), Window(300, 10, 25, 30), "1 px per percent");
  EXPECT_FLOAT_EQ(bar->hptext, 200);
}

TEST_F(StatusOverlayTest, NothingIsDrawnWithoutAPlayerOrItsStatus) {
  MakeBar();
  Frame();
  EXPECT_EQ(kept_.commands, 0);

  // Carries the player's tag but no status, a different case from having no player at all.
  GameObject* shell = Make("Shell");
  shell->SetTag("Player");
  // Two frames, so a warning repeated per frame would be counted twice.
  Frame();
  Frame();
  EXPECT_EQ(kept_.commands, 0);
  EXPECT_EQ(Warnings("has no StatusC"), 1) << "said once, not every frame";

  // A player that turns up later (spawned after the overlay) is shown.
  world().DestroyImmediate(shell);
  // Made only after the shell is gone, so the lookup by tag has a single object to find.
  MakePlayer({50, 100, 100, 100, 0, 100, 1}, "Late");
  Frame();
  EXPECT_EQ(kept_.commands, 7);
  ExpectRect(DrawnRect("hud/hp"), Window(152, 48, 80, 19), "late player's health");
}

TEST_F(StatusOverlayTest, CaptionsSayWhatTheFiguresAreAndEmptyOnesAreLeftOut) {
  MakePlayer({50, 100, 100, 100, 0, 100, 4});
  HealthBarC* bar = MakeBar();
  GuiStyle caption;
  caption.fontSize = 11;
  caption.textColor = {0, 1, 1, 1};
  // Right-aligned, unlike the other two styles, so a caption laid out with either of those would
  // not match.
  caption.alignment = TextAnchor::MiddleRight;
  bar->captionStyle = caption;
  bar->levelCaption = "LV";
  bar->healthCaption = "HP";
  Frame();
  EXPECT_EQ(kept_.commands, 9) << "the seven of before and two captions; the empty mana caption draws nothing";
  // The caption box ends where the level box begins, at 86, and shares its left edge and width.
  EXPECT_TRUE(DrewLabel({24, 86 - HealthBarC::kCaptionHeight, 50, HealthBarC::kCaptionHeight}, "LV", caption))
      << "above the level";
  // The box ends kCaptionGap before the bar's left edge at 152 and takes over the bar's top and
  // height.
  EXPECT_TRUE(DrewLabel({152 - HealthBarC::kCaptionGap - HealthBarC::kCaptionWidth, 48, HealthBarC::kCaptionWidth, 19}, "HP",
                        caption))
      << "left of the health bar";
  EXPECT_FALSE(DrewLabel({24, 86 - HealthBarC::kCaptionHeight, 50, HealthBarC::kCaptionHeight}, "LV", levelStyle));
  EXPECT_TRUE(DrewLabel({152, 48, 160, 19}, "50/100", figureStyle)) << "the figure itself is unchanged";

  // The level caption goes with its figure, while the health caption has to stay.
  bar->showLevel = false;  // a quest: no level figure, so no caption naming it
  Frame();
  EXPECT_FALSE(DrewLabel({24, 86 - HealthBarC::kCaptionHeight, 50, HealthBarC::kCaptionHeight}, "LV", caption));
  EXPECT_TRUE(DrewLabel({152 - HealthBarC::kCaptionGap - HealthBarC::kCaptionWidth, 48, HealthBarC::kCaptionWidth, 19}, "HP",
                        caption));
}

TEST_F(StatusOverlayTest, AReferenceHeightGrowsTheOverlayWithTheWindowAndPutsTheScaleBack) {
  MakePlayer({50, 100, 100, 100, 0, 100, 1});
  HealthBarC* bar = MakeBar();
  bar->referenceHeight = 720;
  // 1440 over a reference height of 720 gives a scale of 2.
  ui_.SetScreenSize({2560, 1440});
  Frame();
  // Twice the window height: every GUI pixel is two window pixels, measured from the top.
  ExpectRect(DrawnRect("hud/frame"), {40, 1440 - 40 - 230, 620, 230}, "frame at twice the size");
  // Each measure doubles: left 152 to 304, top 48 to 96, height 19 to 38, and the half-full bar
  // from 80 to 160 px.
  ExpectRect(DrawnRect("hud/hp"), {304, 1440 - 96 - 38, 160, 38}, "health bar");
  // The overlay is shared, so a scale left at 2 would enlarge whatever is drawn after this
  // component.
  EXPECT_EQ(Overlay::Of(world()).scale(), 1) << "later overlay users get the frame's own scale";

  // Zero turns the scaling off, and the layout is back in plain window pixels although the window
  // is still 1440 high.
  bar->referenceHeight = 0;
  Frame();
  ExpectRect(DrawnRect("hud/frame"), {20, 1440 - 20 - 115, 310, 115}, "window pixels without one");
}

}  // namespace
}  // namespace tf::game
