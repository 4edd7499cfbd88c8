// The attacker's enemy-health display: the bar is 1.6 pixels per percent (80 at 50 of 100), the
// figures read health/maximum, the display follows the enemy hit last through the damage carrier,
// empties on a kill and times out after its seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/overlay.h"
#include "engine/ui/ui_system.h"
#include "tests/game/combat/kept_overlay_frame.h"
#include "game/combat/bullet_status.h"
#include "game/combat/show_enemy_health.h"
#include "game/combat/status.h"
#include "tests/game/combat/hit_fixture.h"

namespace tf::game::test {
namespace {

constexpr float kScreenWidth = 1280, kScreenHeight = 720;

class EnemyHealthDisplayTest : public HitFixture {
 protected:
  EnemyHealthDisplayTest() : ui_(UiSystem::Of(world())) {
    ui_.SetScreenSize({kScreenWidth, kScreenHeight});
    figureStyle.fontSize = 12;
    figureStyle.alignment = TextAnchor::MiddleCenter;
    shooter = Make("Player");
    display = shooter->AddComponent<ShowEnemyHealth>();
    display->frame.name = "enemy/frame";
    display->bar.name = "enemy/bar";
    display->figureStyle = figureStyle;
  }

  /// One frame, then keeps what the overlay drew.
  void Frame() {
    Step();
    kept_.Keep(world());
  }
  std::optional<Rect> DrawnRect(const std::string& texture) const { return kept_.DrawnRect(ui_, texture); }
  /// Whether the kept frame holds the glyphs of `text` laid into `rect` with the figures' style.
  bool DrewFigures(const GuiRect& rect, const std::string& text) {
    return kept_.HasLabel(world(), ui_, rect, text, figureStyle, false);
  }

  /// The figures' box: on the bar, as wide as a full bar.
  GuiRect FiguresBox() const {
    const GuiRect bar = display->BarRect(kScreenWidth, 0);
    return {bar.x, bar.y, display->barMultiply * 100, display->barHeight};
  }

  /// Hits `enemy` with a player carrier shot by the display's owner, dealing `damage`.
  void Hit(StatusC& enemy, int32_t damage) {
    BulletStatusC* c = Carrier("Player", enemy.transform().position(), shooter);
    c->totalDamage = damage;
    Step();
  }

  UiSystem& ui_;
  GuiStyle figureStyle;
  GameObject* shooter = nullptr;
  ShowEnemyHealth* display = nullptr;
  tf::test::KeptOverlayFrame kept_;
};

TEST_F(EnemyHealthDisplayTest, TheBarIsOnePointSixPixelsPerPercent) {
  struct Case {
    const char* what;
    int32_t health, maxHealth;
    float width;  // 0: no bar drawn
    const char* figures;
  };
  const Case cases[] = {
      {"full", 100, 100, 160, "100/100"},
      {"half of a hundred is 80 pixels", 50, 100, 80, "50/100"},
      {"a third (whole percent numerator, float division)", 1, 3, 1.6f * (100.0f / 3), "1/3"},
      {"empty: no bar, the figures stay", 0, 100, 0, "0/100"},
  };
  // The bar sits centred under the frame's name line: x (1280 - 160) / 2, 8 above the frame's bottom.
  const float barX = (kScreenWidth - 160) / 2;
  const float barTop = display->top + display->frameHeight - display->barHeight - 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusC* enemy = Character(c.what, "Enemy", c.maxHealth, {50, 0, 0});
    enemy->health = c.health;
    display->ShowEnemy(enemy->gameObject());
    Frame();
    const std::optional<Rect> bar = DrawnRect("enemy/bar");
    if (c.width == 0) {
      EXPECT_FALSE(bar.has_value());
    } else {
      ASSERT_TRUE(bar.has_value());
      EXPECT_NEAR(bar->x, barX, 1e-3f);
      EXPECT_NEAR(bar->y, kScreenHeight - barTop - display->barHeight, 1e-3f);
      EXPECT_NEAR(bar->width, c.width, 1e-3f);
      EXPECT_NEAR(bar->height, display->barHeight, 1e-3f);
    }
    EXPECT_TRUE(DrewFigures(FiguresBox(), c.figures));
    EXPECT_TRUE(DrawnRect("enemy/frame").has_value());
    world().DestroyImmediate(&enemy->gameObject());
  }
}

TEST_F(EnemyHealthDisplayTest, TheDisplayFollowsTheEnemyHitLast) {
  StatusC* shark = Character("Shark", "Enemy", 100, {0, 0, 0});
  StatusC* eel = Character("Eel", "Enemy", 40, {20, 0, 0});
  Frame();
  EXPECT_FALSE(DrawnRect("enemy/frame").has_value()) << "nothing before the first hit";
  EXPECT_EQ(display->shownEnemy(), nullptr);

  Hit(*shark, 50);
  ASSERT_EQ(shark->health, 50);
  EXPECT_EQ(display->shownEnemy(), &shark->gameObject());
  Frame();
  EXPECT_NEAR(DrawnRect("enemy/bar")->width, 80, 1e-3f);
  EXPECT_TRUE(DrewFigures(FiguresBox(), "50/100"));

  Hit(*eel, 10);
  EXPECT_EQ(display->shownEnemy(), &eel->gameObject());
  Frame();
  EXPECT_NEAR(DrawnRect("enemy/bar")->width, 1.6f * 75, 1e-3f);
  EXPECT_TRUE(DrewFigures(FiguresBox(), "30/40"));

  // The shark hurt some other way does not take the display back; only a hit does.
  shark->health = 20;
  Frame();
  EXPECT_TRUE(DrewFigures(FiguresBox(), "30/40"));

  // A kill empties the bar; the display stays up for its seconds, then goes.
  Hit(*eel, 100);
  ASSERT_TRUE(eel->dead);
  Frame();
  EXPECT_FALSE(DrawnRect("enemy/bar").has_value());
  EXPECT_TRUE(DrewFigures(FiguresBox(), "0/40"));
  StepSeconds(display->showSeconds);
  Frame();
  EXPECT_FALSE(DrawnRect("enemy/frame").has_value());
  EXPECT_EQ(display->shownEnemy(), nullptr);
}

TEST_F(EnemyHealthDisplayTest, AnEnemyWithoutStatusIsRefusedAndTheShownOneStays) {
  StatusC* shark = Character("Shark", "Enemy", 100, {0, 0, 0});
  display->ShowEnemy(shark->gameObject());
  GameObject* rock = Make("Rock");
  display->ShowEnemy(*rock);
  EXPECT_TRUE(logs.Contains("has no StatusC", LogLevel::Warning));
  EXPECT_EQ(display->shownEnemy(), &shark->gameObject());

  // Removed while shown: drawn empty until the display times out.
  world().DestroyImmediate(&shark->gameObject());
  Frame();
  EXPECT_TRUE(DrewFigures(FiguresBox(), "0/100"));
}

}  // namespace
}  // namespace tf::game::test
