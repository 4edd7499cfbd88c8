// Skill casts: the cast sequence, mana cost and its reduction, the slot keys, the named message,
// silence and a missing skill clip, and the game's hit-object templates taking the attacker's values.

#include <gtest/gtest.h>

#include "engine/core/component_registration.h"
#include "game/combat/skill_offer.h"
#include "game/creatures/ai_friend.h"
#include "tests/game/combat/attack_fixture.h"

namespace tf::game {

/// Counts the named message a skill slot sends.
class SkillCueProbe : public Component {
  TF_COMPONENT(SkillCueProbe, Component)
 public:
  int cues = 0;
  void OnSkillCue() { ++cues; }
  // Registers the method under its name, which is how a slot's sendMsg text can reach it.
  static void Describe(ClassBuilder<SkillCueProbe>& b) { b.Message("OnSkillCue", &SkillCueProbe::OnSkillCue); }
};
TF_REGISTER_COMPONENT(SkillCueProbe);

namespace {

using test::AttackFixture;
using test::SceneOptions;

constexpr double kFrame = tf::test::WorldFixture::kFrameTime;

class AttackSkillTest : public AttackFixture {
 protected:
  // Also waits for nextFire to pass, since the cast flag alone does not say that the next cast is
  // allowed. The comparison is strict, so the time must be past and not just reached.
  void WaitUntilIdle() {
    ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
    ASSERT_TRUE(StepUntil([&] { return Now() > attack->nextFire; }));
  }
  TemplateRef ContentTemplate(const std::string& name) {
    // Pairs the name with the template from the world's scene source. Tests assert the result
    // before using it, so a template that does not load fails there and not in the middle of a
    // cast.
    return TemplateRef{name, world().sceneSource()->Template(world(), name)};
  }
};

TEST(AttackSkillCost, ReductionInWholeNumbers) {
  struct Case {
    int32_t cost, reduce, expected;
  };
  // Rounding cuts the remaining cost, not the discount: 10 less 25 % is 7.5 and gives 7, where
  // cutting the discount to 2 would give 8. Likewise 40 less 33 % is 26.8 and gives 26. A negative
  // reduction leaves the cost alone, and one above 100 stops at 0.
  const Case cases[] = {{10, 25, 7}, {10, 0, 10}, {10, -5, 10}, {10, 100, 0}, {10, 150, 0},
                        {7, 50, 3},  {40, 33, 26}, {0, 25, 0}};
  for (const Case& k : cases)
    EXPECT_EQ(AttackTriggerC::ReducedCost(k.cost, k.reduce), k.expected) << k.cost << " less " << k.reduce << " %";
}

TEST_F(AttackSkillTest, CastSequenceFromFire2) {
  Load();
  TapFire2();
  // Read after the single frame in which the cast began, so the times below count from that frame.
  const double began = Now();
  EXPECT_TRUE(attack->isCasting);
  EXPECT_FALSE(motor->canControl);  // slot 0 is Immobile
  EXPECT_FLOAT_EQ(status->mana, 90);
  EXPECT_TRUE(camera->lockOn);
  // nextFire is set when the cast starts, so its 0.3 s run out before the hit is released at 0.5
  // s.
  EXPECT_NEAR(attack->nextFire, began + 0.3, 1e-5);
  ASSERT_TRUE(attack->castEff);
  EXPECT_EQ(attack->castEff->transform().parent(), player);
  EXPECT_EQ(voice->clip.name, "roar");
  EXPECT_TRUE(voice->isPlaying());
  auto* anim = player->GetComponent<Animation>();
  EXPECT_TRUE(anim->IsPlaying("spin"));
  EXPECT_EQ(anim->State("spin")->layer, AttackTriggerC::kSkillLayer);
  EXPECT_EQ(HitCount(), 0);

  // Keeps its own reference, because the controller clears castEff at the release and the old
  // effect could not be checked otherwise.
  ObjectRef effect = attack->castEff;
  ASSERT_TRUE(StepUntil([&] { return HitCount() != 0; }));
  ASSERT_EQ(HitCount(), 1);
  // The hit may not come before the 0.5 s cast time and may come at most one frame after it; the
  // tiny extra covers rounding.
  EXPECT_GE(Now() - began, 0.5 - 1e-6);
  EXPECT_LE(Now() - began, 0.5 + kFrame + 1e-6);
  EXPECT_FALSE(camera->lockOn) << "Normal aiming takes the lock-on off at the release";
  EXPECT_TRUE(!effect || effect->IsDestroyRequested()) << "the cast effect goes at the release";
  EXPECT_FALSE(attack->castEff);
  EXPECT_EQ(Hits()[0]->playerAttack, 30) << "a magic hit carries the magic attack";
  // The release does not end the cast: the slot's skillDelay of 0.3 s still has to pass before
  // control returns.
  EXPECT_TRUE(attack->isCasting);

  const double released = Now();
  ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
  EXPECT_NEAR(Now() - released, 0.3, kFrame + 1e-6);
  EXPECT_TRUE(motor->canControl);
}

TEST_F(AttackSkillTest, ManaCostAfterReduction) {
  struct Case {
    int32_t reduce;
    float startMana;
    float expectedMana;
  };
  // At 25 % the cost of 10 becomes 7, so 100 leaves 93 and 50 leaves 43. At 100 % or more the cast
  // is free but still happens.
  const Case cases[] = {{0, 100, 90}, {25, 100, 93}, {100, 100, 100}, {150, 100, 100}, {25, 50, 43}};
  Load();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.reduce);
    // Comes before the mana is set, so the last cast is over and the new one can start on the tap.
    WaitUntilIdle();
    status->hiddenStatus.mpReduce = k.reduce;
    status->mana = k.startMana;
    TapFire2();
    EXPECT_FLOAT_EQ(status->mana, k.expectedMana);
    EXPECT_TRUE(attack->isCasting);
  }
}

TEST_F(AttackSkillTest, TooLittleManaWaitsOneFrameThenCastsIntoDebt) {
  Load();
  // Less than the cost of 10. The first frame refuses the cast, yet the next one makes it although
  // the button is already up, and 4 - 10 leaves -6.
  status->mana = 4;
  TapFire2();
  EXPECT_FLOAT_EQ(status->mana, 4);
  EXPECT_FALSE(attack->isCasting);
  Step();
  EXPECT_FLOAT_EQ(status->mana, -6);
  EXPECT_TRUE(attack->isCasting);
}

TEST_F(AttackSkillTest, SlotKeysSelectOnlySlotsWithAHitObject) {
  Load();
  struct Case {
    Key key;
    int32_t expected;
  };
  // Slot 2 has no hit object, so key 3 leaves slot 1 selected. The last entry picks slot 1 again
  // for the cast below.
  const Case cases[] = {{Key::Alpha2, 1}, {Key::Alpha3, 1}, {Key::Alpha1, 0}, {Key::Alpha2, 1}};
  for (const Case& k : cases) {
    HoldKey(k.key, true);
    Step();
    // Let go for a frame so that the next press goes down afresh; key 2 is used twice.
    HoldKey(k.key, false);
    Step();
    EXPECT_EQ(attack->skillEquip, k.expected) << KeyName(k.key);
  }
  TapFire2();
  EXPECT_FLOAT_EQ(status->mana, 60) << "slot 1 costs 40";
  EXPECT_TRUE(motor->canControl) << "slot 1 walks free";
  HoldKey(Key::Alpha1, true);  // ignored while casting
  Step();
  EXPECT_EQ(attack->skillEquip, 1);
}

TEST_F(AttackSkillTest, SlotMessageGoesToThePlayerAndNeedsNoReceiver) {
  Load();
  // The first cast has no component to receive the message, which must neither stop the cast nor
  // log a warning.
  attack->skill[0].sendMsg = "OnSkillCue";
  TapFire2();
  EXPECT_TRUE(attack->isCasting);
  EXPECT_FALSE(logs.Contains("OnSkillCue", LogLevel::Warning));
  // Added after the first cast, so its count of 1 comes from the second one alone.
  auto* probe = player->AddComponent<SkillCueProbe>();
  WaitUntilIdle();
  TapFire2();
  EXPECT_EQ(probe->cues, 1);
  EXPECT_FLOAT_EQ(status->mana, 80);
}

TEST_F(AttackSkillTest, SilenceBlocksFire2AndSpendsTheManaOfAnUntestedCast) {
  Load();
  status->silence = true;
  TapFire2();
  EXPECT_FALSE(attack->isCasting);
  EXPECT_FLOAT_EQ(status->mana, 100);
  attack->MagicAttack(1);  // the special attack does not test the slot or silence first
  // Slot 1 costs 40, so 100 falls to 60 although silence then stops the cast.
  EXPECT_FLOAT_EQ(status->mana, 60);
  EXPECT_FALSE(attack->isCasting);
  // Long enough for a cast that had started to release its hit, so no hit means none was under
  // way.
  StepSeconds(1.0);
  EXPECT_EQ(HitCount(), 0);
}

TEST_F(AttackSkillTest, MissingSkillClipLogsAfterTheManaIsTaken) {
  Load();
  // A clip with an empty name counts as missing. The test changes the loaded slot, so the
  // fixture's scene stays as it is.
  attack->skill[0].skillAnimation.name.clear();
  TapFire2();
  EXPECT_TRUE(logs.Contains("Please assign skill animation in Skill Animation"));
  EXPECT_FLOAT_EQ(status->mana, 90);
  EXPECT_FALSE(attack->isCasting);
  StepSeconds(1.0);
  EXPECT_EQ(HitCount(), 0);
}

// Free mode's area lends slot 2 to the summoning skill: key 3 picks it, the skill button casts it,
// the companion serves the caster, a second call replaces the first, and the slot comes back.
TEST_F(AttackSkillTest, AnAreaLendsTheSummoningSkillWhileActive) {
  Load();
  player->SetTag("Player");
  GameObject* area = Make("FreeModeArea");
  // The area stays off while the offer is filled in, because switching it on is what lends the
  // skill; an earlier loan would carry an empty slot.
  area->SetActive(false);
  auto* offer = area->AddComponent<SkillOfferC>();
  offer->skill.skillName = "Summon";
  offer->skill.skillPrefab = ContentTemplate("hit_summon");
  offer->skill.skillAnimation.name = "spin";
  offer->skill.manaCost = 20;
  ASSERT_TRUE(offer->skill.skillPrefab);
  EXPECT_EQ(attack->skill[2].skillName, "Empty");
  area->SetActive(true);
  // Read without stepping a frame: the loan happens within the activation itself.
  EXPECT_EQ(attack->skill[2].skillName, "Summon");

  HoldKey(Key::Alpha3, true);
  Step();
  HoldKey(Key::Alpha3, false);
  Step();
  ASSERT_EQ(attack->skillEquip, 2);
  TapFire2();
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(attack->pet); }));
  // A reference and not a raw pointer, so it can be tested safely as empty after the first
  // companion is gone.
  ObjectRef first = attack->pet;
  Step();
  const auto* ai = first->GetComponent<AIfriendC>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->master.Get(), player);
  EXPECT_EQ(first->tag(), "Ally");
  // The lent skill's own cost of 20 is taken from 100.
  EXPECT_FLOAT_EQ(status->mana, 80);

  WaitUntilIdle();
  StepSeconds(1.0);
  TapFire2();
  // Both parts matter: the slot may be empty for a moment, and it may still hold the first
  // companion.
  ASSERT_TRUE(StepUntil([&] { return attack->pet && attack->pet.Get() != first.Get(); }));
  Step(2);
  EXPECT_FALSE(first) << "the first companion died through its death step";
  EXPECT_EQ(world().FindObjectsOfType<AIfriendC>().size(), 1u);

  area->SetActive(false);
  EXPECT_EQ(attack->skill[2].skillName, "Empty") << "the slot's own skill is back";
  for (const char* who : {"SkillOfferC", "SpawnPetC", "AIfriendC"}) EXPECT_FALSE(logs.Contains(who, LogLevel::Warning)) << who;
}

TEST_F(AttackSkillTest, ALoanWithoutAPlayerOrASlotIsRefused) {
  Load();
  struct Case {
    bool tagged;
    int32_t slot;
    const char* said;
  };
  // The fixture has three slots, 0 to 2, so slot 3 is the first one past the end.
  const Case cases[] = {{false, 2, "no player with an attack controller"}, {true, 3, "no skill slot 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    player->SetTag(c.tagged ? "Player" : "Untagged");
    GameObject* area = Make("Area");
    // Filled in while inactive, so the refusal is logged on activation with the case's slot
    // already set.
    area->SetActive(false);
    auto* offer = area->AddComponent<SkillOfferC>();
    offer->slot = c.slot;
    offer->skill.skillName = "Summon";
    area->SetActive(true);
    EXPECT_TRUE(logs.Contains(c.said, LogLevel::Warning));
    EXPECT_EQ(attack->skill[2].skillName, "Empty");
    area->SetActive(false);
    // Switching the area off after a refused loan must not write anything back into the slot.
    EXPECT_EQ(attack->skill[2].skillName, "Empty");
  }
}

TEST_F(AttackSkillTest, GameHitTemplatesTakeTheAttackersValues) {
  Load();
  attack->attackPrefab = ContentTemplate("hit_bite");
  attack->skill[0].skillPrefab = ContentTemplate("hit_blast");
  ASSERT_TRUE(attack->attackPrefab);
  ASSERT_TRUE(attack->skill[0].skillPrefab);
  // Set before the swing so that the hit can pick it up: the template's 10 plus 5 makes the 15
  // checked below.
  status->hiddenStatus.drainTouch = 5;

  HoldAttack(true);
  Step();
  HoldAttack(false);
  ASSERT_TRUE(StepUntil([&] { return HitCount() != 0; }));
  BulletStatusC* bite = Hits()[0];
  EXPECT_EQ(bite->gameObject().name(), "Bite");
  EXPECT_EQ(bite->playerAttack, 20);
  EXPECT_EQ(bite->shooterTag, "Player");
  EXPECT_EQ(bite->shooter.Get(), player);
  EXPECT_EQ(bite->drainHp, 10 + 5) << "the template's drain plus the player's drain touch";
  // Physical: (20 + 6..11) * 85..114 %.
  EXPECT_GE(bite->totalDamage, 26 * 85 / 100);
  // In whole numbers the range runs from 26 * 85 / 100 = 22 to 31 * 114 / 100 = 35, where 26 and
  // 31 are the attack of 20 plus the template's 6 and 11.
  EXPECT_LE(bite->totalDamage, 31 * 114 / 100);

  WaitUntilIdle();
  StepSeconds(1.0);
  const int before = HitCount();
  TapFire2();
  ASSERT_TRUE(StepUntil([&] { return HitCount() != before; }));
  BulletStatusC* blast = nullptr;
  // The bite may still be alive, so the blast is picked by its object name and not by its place in
  // the list.
  for (BulletStatusC* h : Hits())
    if (h->gameObject().name() == "Blast") blast = h;
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->playerAttack, 30) << "the magic attack";
  EXPECT_EQ(blast->shooterTag, "Player");
  EXPECT_EQ(blast->shooter.Get(), player);
  EXPECT_EQ(blast->drainHp, 0) << "drain touch is for melee hits only";
}

}  // namespace
}  // namespace tf::game
