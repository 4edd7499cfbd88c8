// The level grid: buttons made by the progress manager in its two layouts, what each shows for
// the progress, and the click that starts a level.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/levels.h"
#include "game/shell/settings_keys.h"
#include "tests/game/shell/shell_fixture.h"

namespace tf::game {
namespace {

// Adds to the shell fixture a way to read a button's look as plain values, so a test compares
// numbers and flags instead of walking child objects.
class LevelGrid : public test::ShellFixture {
 protected:
  // What button n shows.
  struct Shown {
    bool locked, interactable, number, marker;
    int stars;
  };
  // Finds the children by name and copies their active flags. A missing button is recorded as a
  // failure and gives an all-false, zero-star result, so the calling test goes on without touching
  // a null pointer.
  Shown Look(int n) {
    GameObject* b = Button(n);
    EXPECT_NE(b, nullptr) << "button " << n;
    if (!b) return {};
    // The braces zero the struct; stars is summed with += below and has to start from 0.
    Shown s{};
    s.locked = b->transform().Find("Lock")->activeSelf();
    s.interactable = b->GetComponent<tf::Button>()->interactable;
    s.number = b->transform().Find("Number")->activeSelf();
    s.marker = b->transform().Find("Marker")->activeSelf();
    for (const char* star : {"Star1", "Star2", "Star3"}) s.stars += b->transform().Find(star)->activeSelf() ? 1 : 0;
    // Checked on each look, so a locked button, whose number is hidden, must still carry the right
    // text.
    EXPECT_EQ(b->transform().Find("Number")->GetComponent<Text>()->text, std::to_string(n));
    return s;
  }
};

TEST_F(LevelGrid, ZigzagPutsOddAndEvenLevelsInTheirColumns) {
  OpenLevelSelection();
  GameObject* odd = world().Find("Grid/Odd");
  GameObject* even = world().Find("Grid/Even");
  // Five levels split into 1, 3, 5 and 2, 4. The counts are asserted first because the loops below
  // index the children.
  ASSERT_EQ(odd->transform().ChildCount(), 3);
  ASSERT_EQ(even->transform().ChildCount(), 2);
  const char* oddNames[] = {"1", "3", "5"};
  const char* evenNames[] = {"2", "4"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(odd->transform().GetChild(i)->name(), oddNames[i]);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(even->transform().GetChild(i)->name(), evenNames[i]);
  for (int n = 1; n <= kLevels; ++n) EXPECT_EQ(Button(n)->transform().localScale(), Vec3(1));
}

TEST_F(LevelGrid, IconsPutEveryLevelInTheFirstContainerWithItsPicture) {
  scenes().AddSceneFromString("Pictures", test::LevelSelectionScene(kLevels, R"("icons": true)"));
  ASSERT_TRUE(world().LoadSceneNow("Pictures"));
  Step();
  GameObject* odd = world().Find("Grid/Odd");
  ASSERT_EQ(odd->transform().ChildCount(), kLevels);
  EXPECT_EQ(world().Find("Grid/Even")->transform().ChildCount(), 0);
  for (int n = 1; n <= kLevels; ++n) {
    // Level n is child n - 1, so this also fixes the order: level 1 comes first.
    GameObject* b = odd->transform().GetChild(n - 1);
    EXPECT_EQ(b->name(), std::to_string(n));
    EXPECT_EQ(b->GetComponent<Image>()->sprite.name, "pic" + std::to_string(n));
    EXPECT_FALSE(b->transform().Find("Lock")->activeSelf()) << "the number layout runs as well";
  }
}

TEST_F(LevelGrid, ShowsPadlocksStarsAndTheNewestLevel) {
  LevelManger* m = OpenLevelSelection();
  // First start: every level open, the last one is the newest.
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    const Shown s = Look(n);
    EXPECT_FALSE(s.locked);
    EXPECT_TRUE(s.interactable);
    EXPECT_TRUE(s.number);
    // The start-up unlock has opened all five levels, so the marker belongs to level 5 alone.
    EXPECT_EQ(s.marker, n == kLevels);
    EXPECT_EQ(s.stars, 0);
  }

  // Stars recorded for levels 1 to 3 appear on the next layout; none on the newest level.
  Settings settings = Settings::Of(world());
  // Three different values, so stars shown on a neighbouring button would be noticed.
  const int stars[] = {3, 1, 2};
  for (int n = 1; n <= 3; ++n) {
    // LevelCompleted takes the level to record from this key, so it has to be set before each
    // call.
    settings.Set(keys::Complete, n);
    m->LevelCompleted(stars[n - 1], n);
  }
  // Written straight into the working copy, because finishing the last level records nothing. The
  // newest level now has 3 stars that its button must not show.
  m->Stars[kLevels - 1] = 3;
  // One step for the reload that LevelCompleted asked for, one for the frame that removes the
  // reloaded scene's duplicate manager.
  Step(2);
  for (int n = 1; n <= kLevels; ++n) EXPECT_EQ(Look(n).stars, n <= 3 ? stars[n - 1] : 0) << n;

  // After a reset only level 1 is open and it carries the marker.
  m->Reset();
  // Reset reloads the scene too. The surviving manager does not repeat its start-up unlock, so
  // levels 2 to 5 stay locked.
  Step(2);
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(n);
    const Shown s = Look(n);
    EXPECT_EQ(s.locked, n > 1);
    EXPECT_EQ(s.interactable, n == 1);
    EXPECT_EQ(s.number, n == 1);
    EXPECT_EQ(s.marker, n == 1);
    EXPECT_EQ(s.stars, 0);
  }
}

TEST_F(LevelGrid, StartsWithTheTimeRunning) {
  // Stopped before the scene opens, so only the opening itself can bring the scale back to 1.
  world().time().SetTimeScale(0);
  OpenLevelSelection();
  EXPECT_EQ(world().time().timeScale(), 1);
}

TEST_F(LevelGrid, PlayStoresTheLevelAndLoadsTheRelay) {
  OpenLevelSelection();
  Button(4)->SendMessage("Play");
  Settings settings = Settings::Of(world());
  EXPECT_EQ(settings.Get(keys::CurrentLevel), 4);
  EXPECT_EQ(settings.Get(keys::Complete), 4);
  EXPECT_EQ(store.GetInt("CurrentLevel", 0), 4) << "stored in the settings store itself";
  // The load asked for by Play is carried out in the next step, not during the message.
  Step();
  EXPECT_EQ(world().activeSceneName(), "Loading");
}

TEST_F(LevelGrid, AButtonWithoutALevelOfTheProgressIsLeftAloneAndLogged) {
  LevelManger* m = OpenLevelSelection();
  // Three names that are not whole numbers, then three numbers outside 1..5.
  for (const char* name : {"Back", "3a", "", "9", "0", "-1"}) {
    SCOPED_TRACE(name);
    logs.Clear();
    // The prefab starts out locked and not interactable, so a button left alone is recognised by
    // keeping that look.
    GameObject* b = world().Instantiate(m->IconPrefab, Vec3(0), Quat(1, 0, 0, 0));
    b->SetName(name);
    Step();
    EXPECT_TRUE(b->transform().Find("Lock")->activeSelf());
    EXPECT_FALSE(b->GetComponent<tf::Button>()->interactable);
    EXPECT_GE(logs.Count(LogLevel::Error), 1);
  }
  // Play needs a number; without one nothing is stored and nothing loads.
  for (const char* name : {"Back", "3a"}) {
    GameObject* b = world().Instantiate(m->IconPrefab, Vec3(0), Quat(1, 0, 0, 0));
    b->SetName(name);
    b->SendMessage("Play");
    // No button is played earlier in this test, so the key is absent unless one of these two
    // presses stores it.
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    EXPECT_FALSE(world().HasPendingSceneLoad());
  }
}

}  // namespace
}  // namespace tf::game
