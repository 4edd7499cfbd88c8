// Heal limits, the summed figures, experience and level-up, and loading a character from a scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "game/combat/status.h"
#include "game/quest/game_play.h"
#include "packages/popuptext/popup_text.h"
#include "game/shell/settings_keys.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Covers how a character's figures change outside a fight: healing, the sums worked out at
// start-up, and experience. A gain adds to exp, and reaching maxExp raises the level, refills
// health and mana and writes the figures to the settings store if the world has one. The pop-up
// tests derive from the same fixture and add a GamePlay handler, whose template the character uses
// to show the gain and then the level-up lines one by one.
class StatusGrowthTest : public test::WorldFixture {
 protected:
  StatusC* MakeCharacter() {
    StatusC* s = Make("Hero")->AddComponent<StatusC>();
    s->maxHealth = 100;
    // Health and mana start below their maxima, so a heal has room to work and start-up has
    // nothing to cut.
    s->health = 40;
    s->maxMana = 100;
    s->mana = 10;
    Step();
    return s;
  }
};

TEST_F(StatusGrowthTest, HealStopsAtTheMaxima) {
  StatusC* s = MakeCharacter();
  s->Heal(30, 20);
  EXPECT_EQ(s->health, 70);
  EXPECT_FLOAT_EQ(s->mana, 30);
  // 70 + 80 would be 150 and 30 + 500 would be 530; both stop at 100.
  s->Heal(80, 500);
  EXPECT_EQ(s->health, 100);
  EXPECT_FLOAT_EQ(s->mana, 100);
}

TEST_F(StatusGrowthTest, CalculateStatusSumsAttackAndResistsAndCapsHealth) {
  StatusC* s = MakeCharacter();
  // Attack sums to 5 + 2 + 3 = 10 and, on the next line, magic attack to 7 + 1 + 11 = 19.
  s->atk = 5, s->buffAtk = 2, s->weaponAtk = 3;
  s->matk = 7, s->buffMatk = 1, s->weaponMatk = 11;
  s->addDef = 9, s->addMdef = 4;
  // Each resist has its own value, so a sum that mixed up two of them would not match.
  s->statusResist = {1, 2, 3, 4};
  s->eqResist = {10, 20, 30, 40};
  s->health = 150;
  s->mana = 120;
  s->CalculateStatus();
  EXPECT_EQ(s->addAtk, 10);
  EXPECT_EQ(s->addMatk, 19);
  EXPECT_EQ(s->addDef, 9) << "extra defence is the scene's, never computed";
  EXPECT_EQ(s->addMdef, 4);
  EXPECT_EQ(s->totalResist.poisonResist, 11);
  EXPECT_EQ(s->totalResist.silenceResist, 22);
  EXPECT_EQ(s->totalResist.webResist, 33);
  EXPECT_EQ(s->totalResist.stunResist, 44);
  EXPECT_EQ(s->health, 100);
  EXPECT_FLOAT_EQ(s->mana, 100);

  // The second pass starts below the maxima: the calculation only cuts and must not refill.
  s->health = 30;
  s->mana = 5;
  s->CalculateStatus();
  EXPECT_EQ(s->health, 30) << "health below the maximum stays";
  EXPECT_FLOAT_EQ(s->mana, 5);
}

TEST_F(StatusGrowthTest, StartUpCalculatesTheFigures) {
  GameObject* o = Make("Hero");
  StatusC* s = o->AddComponent<StatusC>();
  s->atk = 4, s->weaponAtk = 6;
  s->maxHealth = 50, s->health = 80;
  // Created before the step, because start-up looks the player up by its tag.
  GameObject* player = Make("Player");
  player->SetTag("Player");
  Step();
  EXPECT_EQ(s->addAtk, 10);
  EXPECT_EQ(s->health, 50);
  EXPECT_EQ(s->player.Get(), player);
}

TEST_F(StatusGrowthTest, LevelUpCarriesTheSurplusAndStoresTheFigures) {
  // Declared before the store so that it is destroyed after it; the directory must outlive the
  // open file.
  test::TempDir dir;
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir / "settings.db"));
  world().SetService(&store);

  StatusC* s = MakeCharacter();
  // 250 passes the bar of 100 and leaves 150, which is short of the new bar of 225.
  s->gainEXP(250);
  EXPECT_EQ(s->level, 2);
  EXPECT_EQ(s->exp, 150) << "one level-up only; the surplus waits for the next gain";
  EXPECT_EQ(s->maxExp, 225);
  EXPECT_EQ(s->maxHealth, 105);
  EXPECT_EQ(s->maxMana, 105);
  // Health went in at 40, so 105 shows that a level-up refills it to the new maximum.
  EXPECT_EQ(s->health, 105);
  EXPECT_FLOAT_EQ(s->mana, 105);

  Settings settings(&store);
  EXPECT_EQ(settings.Get(keys::Level), 2);
  EXPECT_EQ(settings.Get(keys::HP), 105);
  EXPECT_EQ(settings.Get(keys::MP), 105);
  EXPECT_EQ(settings.Get(keys::Exp), 150);
  EXPECT_EQ(settings.Get(keys::MaxExp), 225);

  // 150 + 74 = 224 is one short of the bar. The single point after it meets the bar exactly, which
  // is enough to level and leaves 0.
  s->gainEXP(74);
  EXPECT_EQ(s->level, 2);
  EXPECT_EQ(s->exp, 224);
  s->gainEXP(1);
  EXPECT_EQ(s->level, 3);
  EXPECT_EQ(s->exp, 0);
  EXPECT_EQ(s->maxExp, 350);

  // The figures reached the file, not only the store's memory.
  store.Close();
  // A second store on the same path can only know what was written to disk.
  SettingsStore reread;
  ASSERT_TRUE(reread.Open(dir / "settings.db"));
  Settings again(&reread);
  EXPECT_EQ(again.Get(keys::Level), 3);
  // Two level-ups of 5 each on top of 100.
  EXPECT_EQ(again.Get(keys::HP), 110);
  EXPECT_EQ(again.Get(keys::MaxExp), 350);
  // The store is local to this test while the world belongs to the fixture, so the pointer must be
  // withdrawn before the store goes.
  world().SetService<SettingsStore>(nullptr);
}

TEST_F(StatusGrowthTest, GainBelowTheBarDoesNotLevel) {
  StatusC* s = MakeCharacter();
  // One point short of the default bar of 100.
  s->gainEXP(99);
  EXPECT_EQ(s->level, 1);
  EXPECT_EQ(s->exp, 99);
  EXPECT_EQ(s->maxHealth, 100);
}

TEST_F(StatusGrowthTest, LevelUpWithoutStoreStillLevels) {
  StatusC* s = MakeCharacter();
  // Without a store the saving is skipped with a warning, and the level-up itself must not depend
  // on it.
  s->gainEXP(100);
  EXPECT_EQ(s->level, 2);
  EXPECT_EQ(s->exp, 0);
  EXPECT_TRUE(logs.Contains("no store", LogLevel::Warning));
}

// Experience pop-ups come from the player-side trigger handler's template; they live long enough
// here that every one shown is still there to read.
class StatusPopUpTest : public StatusGrowthTest {
 protected:
  // The handler exists before any test makes its character, so the character can find it at
  // start-up.
  void SetUp() override {
    popUp = {"exp_popup", scenes().AddTemplateFromString("exp_popup", R"({"object": {
        "name": "ExpPopup", "children": [{"name": "Label", "components": [{"type": "PopupText", "duration": 60}]}]}})")};
    ASSERT_TRUE(popUp);
    handler = MakeHandler();
  }
  GamePlay* MakeHandler() {
    GamePlay* h = Make("Handler")->AddComponent<GamePlay>();
    h->PopUpsPrefab = popUp;
    return h;
  }

  struct Shown {
    std::string text;
    Color colour;
    Vec3 at;
  };
  std::vector<Shown> PopUps() {
    std::vector<Shown> out;
    for (Component* c : world().AllOfType(PopupText::StaticType())) {
      // The template's own label is a PopupText as well, so prototypes are left out along with
      // pop-ups already on their way out.
      if (c->IsDestroyRequested() || c->gameObject().IsPrototype()) continue;
      auto* label = static_cast<PopupText*>(c);
      out.push_back({label->text, label->color, label->transform().position()});
    }
    return out;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const Shown& p : PopUps()) out.push_back(p.text);
    return out;
  }

  TemplateRef popUp;
  GamePlay* handler = nullptr;
};

TEST_F(StatusPopUpTest, AGainOfExperienceShowsItsAmountInGreenAtTheCharacter) {
  StatusC* s = MakeCharacter();
  // Moved away from the origin, so a pop-up that ignored the character's position would be caught.
  s->transform().SetPosition({3, 4, 5});
  s->gainEXP(40);
  const std::vector<Shown> shown = PopUps();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "40");
  EXPECT_EQ(shown[0].colour, Color(0, 1, 0, 1));
  EXPECT_EQ(shown[0].at, Vec3(3, 4, 5));
  EXPECT_EQ(s->level, 1) << "below the bar: no level-up pop-ups follow";
  // Longer than the whole level-up series takes, so a stray one would have appeared by now.
  StepSeconds(6);
  EXPECT_EQ(Texts(), std::vector<std::string>{"40"});
}

TEST_F(StatusPopUpTest, ALevelUpShowsItsThreePopUpsOneAfterAnother) {
  StatusC* s = MakeCharacter();
  s->gainEXP(100);
  EXPECT_EQ(Texts(), std::vector<std::string>{"100"}) << "the level-up pop-ups wait their turn";
  // The first line is up within 1.6 s and the other two by 4.8 s, which shows that they are spread
  // out and keep their order.
  StepSeconds(1.6);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"100", "Level Up +1"}));
  StepSeconds(3.2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"100", "Level Up +1", "Health +5", "Stamina +2"}));
  EXPECT_EQ(s->level, 2);
}

TEST_F(StatusPopUpTest, AHandlerThatArrivesAfterTheCharacterIsStillUsed) {
  // Removes the handler that SetUp made, so the character starts up without one.
  world().Destroy(&handler->gameObject());
  Step();
  StatusC* s = MakeCharacter();
  EXPECT_FALSE(s->manager);
  s->gainEXP(10);
  EXPECT_TRUE(Texts().empty()) << "no handler, no pop-up";
  MakeHandler();
  Step();
  // The handler is looked for again at the gain. The earlier 10 points were counted without a
  // pop-up, hence 30 in the end.
  s->gainEXP(20);
  EXPECT_EQ(Texts(), std::vector<std::string>{"20"});
  EXPECT_EQ(s->exp, 30);
}

TEST_F(StatusPopUpTest, AHandlerWithoutATemplateShowsNothingButTheGainCounts) {
  handler->PopUpsPrefab = {};
  StatusC* s = MakeCharacter();
  s->gainEXP(100);
  // Waits long enough for the delayed level-up lines, which must stay away as well.
  StepSeconds(5);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(s->level, 2);
  EXPECT_EQ(s->exp, 0);
}

TEST_F(StatusGrowthTest, LoadsFromSceneJson) {
  auto roots = LoadJson(R"({"objects": [{"name": "Orca", "tag": "Enemy", "components": [{
      "type": "StatusC", "characterName": "Orca", "level": 3, "def": 5, "maxHealth": 80, "health": 80,
      "mana": 20.5, "useMecanim": true, "sendMsgWhenDead": "Sink",
      "elementEffective": [{"elementName": "Normal", "effective": 100}, {"elementName": "Fire", "effective": 50}],
      "hiddenStatus": {"autoGuard": 10, "doubleJump": true},
      "statusResist": {"stunResist": 7}}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(scenes().errors().size(), 0u);
  StatusC* s = roots[0]->GetComponent<StatusC>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->characterName, "Orca");
  EXPECT_EQ(s->level, 3);
  EXPECT_EQ(s->def, 5);
  EXPECT_FLOAT_EQ(s->mana, 20.5f);
  EXPECT_TRUE(s->useMecanim);
  EXPECT_EQ(s->sendMsgWhenDead, "Sink");
  // The list from the scene replaces the five default entries instead of being merged into them.
  ASSERT_EQ(s->elementEffective.size(), 2u);
  EXPECT_EQ(s->elementEffective[1].effective, 50);
  EXPECT_EQ(s->hiddenStatus.autoGuard, 10);
  EXPECT_TRUE(s->hiddenStatus.doubleJump);
  EXPECT_EQ(s->statusResist.stunResist, 7);
  EXPECT_EQ(s->maxExp, 100) << "fields left out keep their defaults";
}

}  // namespace
}  // namespace tf::game
