// The damage rules of the character status: defence, element effectiveness, dodge, immortality,
// auto-guard draws and the minimum of 1.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "game/combat/status.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Drives one character's status through single hits and compares the text each hit returns with
// the health it costs. MakeCharacter builds the character and runs its start-up; a test then sets
// the defence, guard or state fields directly and calls OnDamage or OnMagicDamage. Guard draws
// come from the world's shared random generator, so the tests that depend on them seed it after
// start-up and replay it with a second Random.
class StatusDamageTest : public test::WorldFixture {
 protected:
  StatusC* MakeCharacter(const std::string& name, int32_t health = 1000) {
    StatusC* s = Make(name)->AddComponent<StatusC>();
    // Both are set before the step because start-up cuts health down to maxHealth.
    s->maxHealth = s->health = health;
    Step();  // start-up
    return s;
  }
};

// Defence is subtracted first, then the element rate applies, then the minimum of 1. Fire at 150 %
// gives (30 - 10) * 1.5 = 30, and fire at 50 % against defence 25 gives 5 * 0.5 = 2.5, cut to 2.
// At 0 % the result is still 1, so the minimum must come last.
TEST_F(StatusDamageTest, HitsFollowTheRulesInOrder) {
  struct Case {
    const char* what;
    int32_t amount;
    int32_t def, addDef, buffDef;
    int32_t mdef;
    Elementala element;
    int32_t fireEffective;
    bool dodge, immortal, dead, magic;
    std::string text;
    // Kept apart from the text because a hit on the dead shows 30 but takes nothing.
    int32_t lost;
  };
  const Case cases[] = {
      {"defence takes its share", 30, 10, 0, 0, 0, Elementala::Normal, 100, false, false, false, false, "20", 20},
      {"a hit one above defence", 30, 29, 0, 0, 0, Elementala::Normal, 100, false, false, false, false, "1", 1},
      {"defence above the hit still costs 1", 30, 40, 0, 0, 0, Elementala::Normal, 100, false, false, false, false, "1", 1},
      {"defence, extra and buff all count", 30, 4, 3, 3, 0, Elementala::Normal, 100, false, false, false, false, "20", 20},
      {"fire at 150 %", 30, 10, 0, 0, 0, Elementala::Fire, 150, false, false, false, false, "30", 30},
      {"fire at 0 %", 30, 10, 0, 0, 0, Elementala::Fire, 0, false, false, false, false, "1", 1},
      {"fire rate leaves other elements alone", 30, 10, 0, 0, 0, Elementala::Normal, 150, false, false, false, false, "20", 20},
      {"percentages truncate", 30, 25, 0, 0, 0, Elementala::Fire, 50, false, false, false, false, "2", 2},
      {"dodge wins over immortality", 30, 0, 0, 0, 0, Elementala::Normal, 100, true, true, false, false, "Evaded", 0},
      {"immortal", 30, 0, 0, 0, 0, Elementala::Normal, 100, false, true, false, false, "Invulnerable", 0},
      {"the dead show the hit unchanged", 30, 10, 0, 0, 0, Elementala::Normal, 100, true, true, true, false, "30", 0},
      {"magic uses magic defence", 30, 100, 0, 0, 10, Elementala::Normal, 100, false, false, false, true, "20", 20},
      {"magic ignores physical defence", 30, 10, 0, 0, 0, Elementala::Normal, 100, false, false, false, true, "30", 30},
      {"magic with fire", 30, 0, 0, 0, 10, Elementala::Fire, 150, false, false, false, true, "30", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusC* s = MakeCharacter(c.what);
    s->def = c.def;
    s->addDef = c.addDef;
    s->buffDef = c.buffDef;
    s->mdef = c.mdef;
    // The element's value is the index into the list. Every row sets the fire rate, so a Normal
    // hit beside a rate of 150 shows that the rate stays with its own element.
    s->elementEffective[static_cast<size_t>(Elementala::Fire)].effective = c.fireEffective;
    s->dodge = c.dodge;
    s->immortal = c.immortal;
    // Set by hand with health still at 1000, so no death step runs. The row that also sets dodge
    // and immortal shows that the dead check comes before both.
    s->dead = c.dead;
    const std::string text = c.magic ? s->OnMagicDamage(c.amount, c.element) : s->OnDamage(c.amount, c.element);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(s->health, 1000 - c.lost);
  }
}

TEST_F(StatusDamageTest, MagicBuffsAndExtrasAddToMagicDefence) {
  StatusC* s = MakeCharacter("Mage");
  s->mdef = 4;
  s->addMdef = 3;
  s->buffMdef = 3;
  // A decoy: if physical defence counted here, the hit would fall to the minimum of 1. Magic
  // defence gives 30 - (4 + 3 + 3) = 20.
  s->def = 100;
  EXPECT_EQ(s->OnMagicDamage(30, Elementala::Ice), "20");
}

TEST_F(StatusDamageTest, DefaultsGiveEveryElementFullEffect) {
  StatusC* s = MakeCharacter("Plain");
  // Asserted, since the loop below indexes five entries.
  ASSERT_EQ(s->elementEffective.size(), 5u);
  const char* names[] = {"Normal", "Fire", "Ice", "Earth", "Lightning"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s->elementEffective[i].elementName, names[i]);
    EXPECT_EQ(s->elementEffective[i].effective, 100);
  }
}

TEST_F(StatusDamageTest, ElementWithoutEntryTakesFullEffectAndIsLogged) {
  StatusC* s = MakeCharacter("Short list");
  s->elementEffective.resize(2);  // Normal and Fire only
  // The last entry gets a rate that would turn 30 into 90, so falling back to it for a missing
  // element would show.
  s->elementEffective[1].effective = 300;
  EXPECT_EQ(s->OnDamage(30, Elementala::Ice), "30");
  EXPECT_TRUE(logs.Contains("no effectiveness entry for element 2", LogLevel::Warning));
  logs.Clear();
  EXPECT_EQ(s->OnDamage(30, static_cast<Elementala>(7)), "30");
  EXPECT_TRUE(logs.Contains("element 7", LogLevel::Warning));
  // A negative value must be turned away as well as one past the end of the list.
  EXPECT_EQ(s->OnDamage(30, static_cast<Elementala>(-1)), "30");
  EXPECT_EQ(s->health, 1000 - 90);
}

TEST_F(StatusDamageTest, KillingBlowEmptiesHealthOnce) {
  StatusC* s = MakeCharacter("Fragile", 15);
  EXPECT_EQ(s->OnDamage(30, Elementala::Normal), "30");
  EXPECT_EQ(s->health, 0);
  EXPECT_TRUE(s->dead);
  EXPECT_TRUE(s->enabled()) << "a physical kill leaves the status of an untagged character on";
  // A hit on the dead returns its amount and leaves health at 0 instead of taking it below.
  EXPECT_EQ(s->OnDamage(50, Elementala::Normal), "50");
  EXPECT_EQ(s->health, 0);

  StatusC* m = MakeCharacter("Fragile mage", 15);
  // Damage equal to the remaining health is already a kill.
  EXPECT_EQ(m->OnMagicDamage(15, Elementala::Normal), "15");
  EXPECT_TRUE(m->dead);
  EXPECT_FALSE(m->enabled()) << "a magic kill switches the status off";
}

TEST_F(StatusDamageTest, GuardOfHundredBlocksEveryHit) {
  StatusC* s = MakeCharacter("Wall");
  // A draw guards when it is at or below autoGuard, so 100 covers the whole range of the draw.
  s->hiddenStatus.autoGuard = 100;
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(s->OnDamage(500, Elementala::Normal), "Guard") << "hit " << i;
  EXPECT_EQ(s->health, 1000);
}

TEST_F(StatusDamageTest, GuardOfOneBlocksDrawsZeroAndOne) {
  // Enough health to outlast 10,000 hits of 1; a dead character would stop answering by the guard
  // rule.
  StatusC* s = MakeCharacter("Lucky", 1'000'000);
  s->hiddenStatus.autoGuard = 1;
  constexpr uint64_t kSeed = 4242;
  world().random().Seed(kSeed);
  Random same(kSeed);  // replays the world's draws
  int guarded = 0, drawnZero = 0, drawnOne = 0;
  for (int i = 0; i < 10'000; ++i) {
    // Must use the same range and run once per hit, or the two generators drift apart.
    const int r = same.Range(0, 100);
    drawnZero += r == 0;
    drawnOne += r == 1;
    const std::string text = s->OnDamage(1, Elementala::Normal);
    ASSERT_EQ(text, r <= 1 ? "Guard" : "1") << "draw " << r << " at hit " << i;
    guarded += text == "Guard";
  }
  // Both values have to turn up, otherwise the run could not tell "at or below" from "below".
  ASSERT_GT(drawnZero, 0);
  ASSERT_GT(drawnOne, 0);
  EXPECT_EQ(guarded, drawnZero + drawnOne);
  // Two guarding values in about a hundred give 0.02; the tolerance allows 60 hits either way.
  EXPECT_NEAR(guarded / 10'000.0, 0.02, 0.006);
}

TEST_F(StatusDamageTest, NoGuardMeansNoDraw) {
  StatusC* s = MakeCharacter("Plain");
  world().random().Seed(7);
  // Ten hits of 20 take 200 of 1000 health, so the character lives and no death draws disturb the
  // comparison.
  for (int i = 0; i < 10; ++i) s->OnDamage(20, Elementala::Normal);
  Random fresh(7);
  // Equal next values show that the ten hits took nothing from the generator.
  EXPECT_EQ(world().random().NextU32(), fresh.NextU32());
}

}  // namespace
}  // namespace tf::game
