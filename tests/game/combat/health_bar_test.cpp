// The creature health bar: the fill eases towards the health share by the fixed step while the
// creature is hurt and is left alone at full health; the name label; and missing parts.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/health_bar1.h"
#include "game/combat/status.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// 2.5 per second of the fixture's 1/60 s fixed step.
constexpr float kFactor = 2.5f / 60.0f;

class HealthBarTest : public test::WorldFixture {
 protected:
  struct Creature {
    StatusC* status = nullptr;
    HealthBar1* bar = nullptr;
    Image* fill = nullptr;
    Text* label = nullptr;
  };

  /// A creature with a status, a bar and its fill image; started by one frame.
  Creature MakeCreature(const std::string& name, int32_t maxHealth = 100, bool withStatus = true,
                        bool withSlider = true, bool withLabel = false) {
    Creature c;
    GameObject* body = Make(name);
    if (withStatus) {
      c.status = body->AddComponent<StatusC>();
      c.status->maxHealth = c.status->health = maxHealth;
    }
    c.bar = body->AddComponent<HealthBar1>();
    GameObject* fill = Make("Fill", body);
    c.fill = fill->AddComponent<Image>();
    c.fill->fillMethod = FillMethod::Horizontal;
    if (withSlider) c.bar->_healthSlider = c.fill;
    if (withLabel) {
      c.label = Make("Name", body)->AddComponent<Text>();
      c.bar->NameText = c.label;
    }
    Step();
    return c;
  }

  int WarningsAbout(const std::string& fragment) const {
    int n = 0;
    for (const LogLine& line : logs.Lines())
      if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(HealthBarTest, FillEasesTowardsTheHealthShareWhileHurt) {
  ASSERT_FLOAT_EQ(world().time().fixedDeltaTime(), 1.0f / 60.0f);
  struct Case {
    const char* what;
    int32_t health;  // out of 100
    float fillBefore;
    int frames;
    float want;
    float tolerance;
  };
  const Case cases[] = {
      {"full health leaves a fill set elsewhere alone", 100, 0.3f, 1, 0.3f, 0},
      {"full health, many frames", 100, 0.3f, 300, 0.3f, 0},
      {"half health: one frame moves by the factor", 50, 1.0f, 1, 1.0f - 0.5f * kFactor, 1e-6f},
      {"half health from below moves up by the factor", 50, 0.2f, 1, 0.2f + 0.3f * kFactor, 1e-6f},
      {"two frames compound", 50, 1.0f, 2, 0.5f + 0.5f * (1 - kFactor) * (1 - kFactor), 1e-6f},
      {"half health converges", 50, 1.0f, 600, 0.5f, 1e-4f},
      {"a quarter converges", 25, 1.0f, 600, 0.25f, 1e-4f},
      {"no health left runs the bar out", 0, 1.0f, 600, 0.0f, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Creature cr = MakeCreature(c.what);
    cr.fill->fillAmount = c.fillBefore;
    cr.status->health = c.health;
    Step(c.frames);
    EXPECT_NEAR(cr.fill->fillAmount, c.want, c.tolerance);
    EXPECT_EQ(cr.bar->_maxHealth, 100);
    // The current figure follows the creature only while it is hurt.
    EXPECT_EQ(cr.bar->_currentHealth, c.health);
    world().DestroyImmediate(&cr.status->gameObject());
  }
}

TEST_F(HealthBarTest, EasingUsesTheFixedStepNotTheFrameTime) {
  Creature cr = MakeCreature("Slow frames");
  cr.status->health = 50;
  Step(1, 1.0f / 20.0f);  // a long frame; the rate still comes from the 1/60 s fixed step
  EXPECT_NEAR(cr.fill->fillAmount, 1.0f - 0.5f * kFactor, 1e-6f);

  world().time().SetFixedDeltaTime(0.02f);
  const float before = cr.fill->fillAmount;
  Step();
  EXPECT_NEAR(cr.fill->fillAmount, before + (0.5f - before) * 0.02f * 2.5f, 1e-6f);
}

TEST_F(HealthBarTest, HealedBackToFullTheBarIsNoLongerTouched) {
  Creature cr = MakeCreature("Healed");
  cr.status->health = 40;
  Step(20);
  const float hurt = cr.fill->fillAmount;
  ASSERT_LT(hurt, 0.9f);
  ASSERT_GT(hurt, 0.4f);

  cr.status->Heal(1000, 0);
  ASSERT_EQ(cr.status->health, 100);
  Step(60);
  EXPECT_EQ(cr.fill->fillAmount, hurt) << "left where the last hurt frame put it";
  EXPECT_EQ(cr.bar->_currentHealth, 40);

  // Hurt again, it picks up from there.
  cr.status->health = 90;
  Step();
  EXPECT_NEAR(cr.fill->fillAmount, hurt + (0.9f - hurt) * kFactor, 1e-6f);
}

TEST_F(HealthBarTest, NameLabelShowsTheCreaturesName) {
  Creature named = MakeCreature("Spider Queen", 100, true, true, true);
  EXPECT_EQ(named.label->text, "Spider Queen");

  // A bar on a canvas under the creature names the creature, not its own object.
  GameObject* body = Make("Wolf");
  auto* status = body->AddComponent<StatusC>();
  status->maxHealth = status->health = 80;
  GameObject* canvas = Make("HealthCanvas", body);
  auto* bar = canvas->AddComponent<HealthBar1>();
  bar->_healthSlider = Make("Fill", canvas)->AddComponent<Image>();
  Text* label = Make("Name", canvas)->AddComponent<Text>();
  bar->NameText = label;
  Step();
  EXPECT_EQ(label->text, "Wolf");
  EXPECT_EQ(bar->_maxHealth, 80);

  // Without a label the bar still works and says nothing.
  Creature plain = MakeCreature("Nameless");
  plain.status->health = 50;
  Step();
  EXPECT_LT(plain.fill->fillAmount, 1.0f);
  EXPECT_EQ(WarningsAbout("HealthBar1"), 0);
}

TEST_F(HealthBarTest, MissingPartsWarnOnceAndLeaveTheBarAlone) {
  struct Case {
    const char* what;
    bool withStatus, withSlider;
    int32_t maxHealth;
    const char* says;
  };
  const Case cases[] = {
      {"no status", false, true, 100, "no StatusC"},
      {"no slider", true, false, 100, "no _healthSlider"},
      {"neither", false, false, 100, "no StatusC"},
      {"no maximum health", true, true, 0, "maxHealth is 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logs.Clear();
    Creature cr = MakeCreature(c.what, c.maxHealth, c.withStatus, c.withSlider);
    cr.fill->fillAmount = 0.8f;
    if (cr.status) cr.status->health = -5;  // hurt, so a working bar would move
    Step(30);
    EXPECT_EQ(WarningsAbout("HealthBar1 '" + std::string(c.what) + "'"), 1);
    EXPECT_TRUE(logs.Contains(c.says, LogLevel::Warning));
    EXPECT_EQ(cr.fill->fillAmount, 0.8f);
    world().DestroyImmediate(cr.fill->transform().parent());
  }
}

}  // namespace
}  // namespace tf::game
