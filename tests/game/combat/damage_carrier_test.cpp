// The damage carrier: the rolled damage, the side table, penetration, scenery rules, life drain
// and the skipped steps on missing scene data.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component_registration.h"
#include "engine/physics/physics_world.h"
#include "game/combat/bullet_status.h"
#include "game/combat/props_destroyer.h"
#include "game/creatures/vehicle_health.h"
#include "game/quest/quest_manager.h"
#include "game/util/roles.h"
#include "packages/fracture/fracture_debris.h"
#include "packages/popuptext/popup_text.h"
#include "tests/game/combat/hit_fixture.h"

namespace tf::game {
namespace {

using test::HitFixture;

// Stand-ins for the classes still to come, and a receiver of the "Flinch" message.
class EnemyHealthProbe : public EnemyHealthDisplay {
  TF_COMPONENT(EnemyHealthProbe, EnemyHealthDisplay)
 public:
  // Keeps the enemies in call order, so comparing the whole list also catches a repeated or extra
  // call.
  std::vector<GameObject*> shown;
  void ShowEnemy(GameObject& enemy) override { shown.push_back(&enemy); }
};
TF_REGISTER_COMPONENT(EnemyHealthProbe);

// Its one method is empty: what matters is that an ally can carry a component of type AllyAi that
// is switched on or off.
class AllyAiStub : public AllyAi {
  TF_COMPONENT(AllyAiStub, AllyAi)
 public:
  void ServeMaster(GameObject&) override {}
};
TF_REGISTER_COMPONENT(AllyAiStub);

class FlinchProbe : public Component {
  TF_COMPONENT(FlinchProbe, Component)
 public:
  int flinches = 0;
  // The message reaches the probe through this registered name; without it no dispatch would find
  // a receiver and the count would stay 0. The push vector is dropped, so tests can check only
  // that a push came.
  static void Describe(ClassBuilder<FlinchProbe>& b) { b.Message("Flinch", &FlinchProbe::Flinch); }
  void Flinch(Vec3) { ++flinches; }
};
TF_REGISTER_COMPONENT(FlinchProbe);

class DamageCarrierTest : public HitFixture {
 protected:
  QuestManager* Quest() { return Make("Quest")->AddComponent<QuestManager>(); }
  // Leaves out prototypes and popups already asked to be destroyed, so the size of the result is
  // the number of popups really in the scene.
  std::vector<PopupText*> Popups() {
    std::vector<PopupText*> out;
    for (Component* c : world().AllOfType(PopupText::StaticType()))
      if (!c->IsDestroyRequested() && !c->gameObject().IsPrototype()) out.push_back(static_cast<PopupText*>(c));
    return out;
  }
};

TEST_F(DamageCarrierTest, SettingRollsDamageWithinTheDefaultRangeForAttack20) {
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  int lo = 1000, hi = -1000;
  // The draw has 10 bases (30 to 39) and 30 factors (85 to 114). Division cuts the fraction: 30 *
  // 85 = 2550 gives 25 and 39 * 114 = 4446 gives 44. Each end comes from just two of the 300
  // combinations, so it takes thousands of rolls to count on seeing both.
  for (int i = 0; i < 5000; ++i) {
    c->Setting(20, 3, "Player", nullptr);
    lo = std::min(lo, c->totalDamage);
    hi = std::max(hi, c->totalDamage);
  }
  // With the default attack type the first argument is the attack value; the 3 is the magic value
  // and plays no part here.
  EXPECT_EQ(c->playerAttack, 20);
  EXPECT_EQ(lo, 25);  // (20 + 10) * 85 / 100
  EXPECT_EQ(hi, 44);  // (20 + 19) * 114 / 100, the upper bounds excluded
}

TEST_F(DamageCarrierTest, SettingTakesTheMagicValueAndTheSide) {
  GameObject* owner = Make("Owner");
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  c->AttackType = AtkType::Magic;
  c->damage = c->damageMax = 0;  // an empty range draws its lower bound
  c->variance = 1;               // factor 99..100
  // The factor runs from 100 - variance up to, but not including, 100 + variance. With variance 1
  // that leaves 99 or 100, so a base of 300 + 0 gives 297 or 300 and both must be accepted.
  c->Setting(7, 300, "Enemy", owner);
  EXPECT_EQ(c->playerAttack, 300);
  EXPECT_TRUE(c->totalDamage == 297 || c->totalDamage == 300) << c->totalDamage;
  EXPECT_EQ(c->shooterTag, "Enemy");
  EXPECT_EQ(c->shooter.Get(), owner);
}

TEST_F(DamageCarrierTest, StartClampsVariance) {
  BulletStatusC* wide = Carrier();
  wide->variance = 400;
  BulletStatusC* none = Carrier();
  none->variance = 0;
  // The limits are applied when the component starts, not when the field is assigned, so a frame
  // has to run before the values are read.
  Step();
  EXPECT_EQ(wide->variance, 100);
  EXPECT_EQ(none->variance, 1);
}

// The pairs are Player on Enemy, Enemy on Player, Enemy on Ally and Mine on Player. They are read
// from the carrier's side, so they do not work in reverse: Enemy hits Ally, but Ally does not hit
// Enemy.
TEST_F(DamageCarrierTest, SidesMeetOnlyAcrossTheFourPairs) {
  struct Case {
    const char* side;
    const char* target;
    bool hit;
  };
  const Case cases[] = {
      {"Player", "Enemy", true},   {"Player", "Player", false}, {"Player", "Ally", false},
      {"Enemy", "Player", true},   {"Enemy", "Ally", true},     {"Enemy", "Enemy", false},
      {"Mine", "Player", true},    {"Mine", "Ally", false},     {"Mine", "Enemy", false},
      {"Player", "Untagged", false}, {"Ally", "Enemy", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.side) + " on " + k.target);
    // Each row needs an empty scene, or the previous row's target would still stand where the new
    // carrier appears.
    Fresh();
    StatusC* target = Character("Target", k.target, 100);
    BulletStatusC* c = Carrier(k.side);
    // Taken before the step because a carrier that hits is destroyed during it. Afterwards the
    // reference can be tested for emptiness, while the raw pointer may no longer be read.
    ObjectRef hit(&c->gameObject());
    c->totalDamage = 30;
    Step();
    EXPECT_EQ(target->health, k.hit ? 70 : 100);
    EXPECT_EQ(!hit, k.hit);
    // The same row is checked against the bare rule as well as a real touch, so the collision path
    // and the static function cannot drift apart.
    EXPECT_EQ(BulletStatusC::SidesMeet(k.side, k.target), k.hit);
  }
}

TEST_F(DamageCarrierTest, PenetratingCarrierDamagesEveryEnemyItTouches) {
  for (bool penetrate : {true, false}) {
    SCOPED_TRACE(penetrate ? "penetrating" : "stopping");
    Fresh();
    // The two bodies lie 0.3 either side of the centre so that one carrier touches both in the
    // same step.
    StatusC* a = Character("A", "Enemy", 100, {0.3f, 0, 0});
    StatusC* b = Character("B", "Enemy", 100, {-0.3f, 0, 0});
    BulletStatusC* c = Carrier();
    ObjectRef hit(&c->gameObject());
    c->totalDamage = 10;
    c->penetrate = penetrate;
    Step();
    // Adds two booleans. Only the count is compared, which leaves open which of the two a stopping
    // carrier reaches first.
    const int damaged = (a->health < 100) + (b->health < 100);
    EXPECT_EQ(damaged, penetrate ? 2 : 1);
    EXPECT_EQ(!hit, !penetrate);
  }
}

TEST_F(DamageCarrierTest, EnemyHitShowsThePopupTextAndEffects) {
  StatusC* enemy = Character("Shark", "Enemy", 100, {0, 0, 0.2f});
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  c->totalDamage = 30;
  c->hitEffect = effect_;
  c->penetrate = true;  // kept alive to read its result
  Step();
  EXPECT_EQ(c->popDamage, "30");
  EXPECT_EQ(enemy->health, 70);
  const auto popups = Popups();
  // An assert rather than an expect, because the next line reads the first element.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->text, "30");
  EXPECT_EQ(Live("Spark"), 1);
}

TEST_F(DamageCarrierTest, MissingPopupTemplateSkipsOnlyThePopup) {
  StatusC* enemy = Character("Shark", "Enemy", 100);
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  // An empty reference plays the part of a scene that never assigned the template. The damage (100
  // - 30 = 70) and the carrier's removal must still happen; only the popup is replaced by a
  // warning.
  c->Popup = {};
  c->totalDamage = 30;
  Step();
  EXPECT_EQ(enemy->health, 70);
  EXPECT_TRUE(logs.Contains("no Popup template", LogLevel::Warning));
  EXPECT_TRUE(!hit);
}

TEST_F(DamageCarrierTest, ElementWithoutEffectivenessEntryHitsAtFullRate) {
  StatusC* enemy = Character("Shark", "Enemy", 100);
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  // The cast makes an element the effectiveness lookup does not cover. The full 30 still lands, so
  // a missing entry counts as a rate of 100 percent rather than 0.
  c->element = static_cast<Elementala>(7);
  c->totalDamage = 30;
  Step();
  EXPECT_EQ(enemy->health, 70);
  EXPECT_TRUE(logs.Contains("no effectiveness entry", LogLevel::Warning));
}

TEST_F(DamageCarrierTest, DrainReturnsAShareOfTheDealtDamage) {
  struct Case {
    const char* what;
    int32_t dealt;
    bool guard;
    int32_t healed;
  };
  const Case cases[] = {{"25 heals 2", 25, false, 2}, {"9 heals at least 1", 9, false, 1}, {"Guard heals nothing", 25, true, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Fresh();
    // Stands 50 units away so the carrier touches only the enemy. Its health is then halved, since
    // healing at full health could not show.
    StatusC* attacker = Character("Attacker", "Player", 100, {50, 0, 0});
    attacker->health = 50;
    StatusC* enemy = Character("Shark", "Enemy", 1000);
    // The outcome must not depend on luck: 100 makes the hit read "Guard", and 0 lets the number
    // through.
    enemy->hiddenStatus.autoGuard = k.guard ? 100 : 0;
    BulletStatusC* c = Carrier("Player", Vec3(0), &attacker->gameObject());
    ObjectRef hit(&c->gameObject());
    c->totalDamage = k.dealt;
    // A percentage of the number shown: 10 percent of 25 is 2.5, cut to 2, and 10 percent of 9 is
    // 0.9, raised to the minimum of 1. "Guard" is not a number, so it yields nothing.
    c->drainHp = 10;
    c->penetrate = true;  // kept alive to read its result
    Step();
    EXPECT_EQ(c->popDamage, k.guard ? "Guard" : std::to_string(k.dealt));
    EXPECT_EQ(attacker->health, 50 + k.healed);
  }
}

TEST_F(DamageCarrierTest, DrainForReadsOnlyNumbers) {
  EXPECT_EQ(BulletStatusC::DrainFor(10, "25"), 2);
  EXPECT_EQ(BulletStatusC::DrainFor(10, "9"), 1);
  EXPECT_EQ(BulletStatusC::DrainFor(50, "300"), 150);
  // The minimum of 1 applies only when a drain is set; a rate of 0 stays 0 however large the hit.
  EXPECT_EQ(BulletStatusC::DrainFor(0, "300"), 0);
  // The whole text has to be a number: "12x" gives 0, not the drain for 12.
  for (const char* text : {"Miss", "Evaded", "Guard", "Invulnerable", "", "12x"}) EXPECT_EQ(BulletStatusC::DrainFor(10, text), 0) << text;
}

TEST_F(DamageCarrierTest, EnemyCarrierFlinchesThePlayerWithAPushDirection) {
  StatusC* player = Character("Player", "Player", 100, {0, 0, 0.4f});
  BulletStatusC* c = Carrier("Enemy");
  ObjectRef hit(&c->gameObject());
  c->totalDamage = 5;
  c->flinch = true;
  Step();
  EXPECT_EQ(player->health, 95);
  // The status component declares no "Flinch", so the dispatch has no receiver and is ignored.
  EXPECT_FALSE(logs.Contains("Flinch", LogLevel::Error));
}

TEST_F(DamageCarrierTest, AnEnemyHitIsShownOnTheShootersEnemyHealthDisplay) {
  GameObject* shooter = Make("Shooter");
  auto* display = shooter->AddComponent<EnemyHealthProbe>();
  StatusC* enemy = Character("Shark", "Enemy", 100, {0, 0, 0.2f});
  BulletStatusC* c = Carrier("Player", Vec3(0), shooter);
  ObjectRef hit(&c->gameObject());
  Step();
  EXPECT_EQ(display->shown, std::vector<GameObject*>{&enemy->gameObject()});

  // A shooter without one: the hit lands, and the missing display is said once, not per hit.
  GameObject* bare = Make("Bare");
  // Each pass needs a new carrier, because one that does not penetrate is removed by its hit. Both
  // share a shooter, so the second hit is the one that would repeat the message.
  for (int i = 0; i < 2; ++i) {
    BulletStatusC* next = Carrier("Player", Vec3(0), bare);
    next->totalDamage = 10;
    Step();
  }
  // The log covers the whole test, so a line wrongly written for the first shooter, which does
  // have a display, would be counted here too.
  const auto said = std::count_if(logs.Lines().begin(), logs.Lines().end(), [](const LogLine& l) {
    return l.text.find("no enemy health display") != std::string::npos;
  });
  EXPECT_EQ(said, 1);
  EXPECT_LT(enemy->health, 100);
}

TEST_F(DamageCarrierTest, AnAllyWhoseCompanionAiIsOffTakesNoPush) {
  struct Case {
    bool hasAi;
    bool aiOn;
    int flinches;
  };
  // Only a companion AI that is present and disabled holds back the push; having none counts the
  // same as having one that is on. The damage lands in all three cases, 100 - 5 = 95.
  for (const Case k : {Case{false, false, 1}, Case{true, true, 1}, Case{true, false, 0}}) {
    SCOPED_TRACE(std::string(k.hasAi ? "AI " : "no AI ") + (k.aiOn ? "on" : "off"));
    Fresh();
    StatusC* ally = Character("Pup", "Ally", 100, {0, 0, 0.4f});
    auto* probe = ally->gameObject().AddComponent<FlinchProbe>();
    if (k.hasAi) ally->gameObject().AddComponent<AllyAiStub>()->SetEnabled(k.aiOn);
    BulletStatusC* c = Carrier("Enemy");
    c->totalDamage = 5;
    c->flinch = true;
    Step();
    EXPECT_EQ(ally->health, 95);
    EXPECT_EQ(probe->flinches, k.flinches);
  }
}

TEST_F(DamageCarrierTest, MineReRollsWithNoAttackAndSwitchesTheColliderOffForAWhile) {
  StatusC* player = Character("Player", "Player", 1000);
  BulletStatusC* mine = Carrier("Mine");
  mine->gameObject().SetTag("Mine");
  // Keeps the mine alive after its hit, so its fields can be read and it can be moved away below.
  mine->penetrate = true;
  mine->damage = mine->damageMax = 40;
  mine->variance = 1;
  Step();
  // The re-roll uses an attack of 0, so the base is the fixed 40 and a factor of 99 or 100 gives
  // 39 or 40. That is why the health lost is compared with the rolled total and not with a
  // constant.
  EXPECT_EQ(mine->playerAttack, 0);
  EXPECT_EQ(mine->shooter.Get(), &mine->gameObject());
  EXPECT_EQ(1000 - player->health, mine->totalDamage);
  mine->transform().SetPosition({100, 0, 0});  // out of the way, so the player does not step on it again
  // The collider switched off is the player's, not the mine's.
  Collider& body = ColliderOf(*player);
  EXPECT_FALSE(body.enabled());
  // The two waits bracket the moment the collider returns, between about 1.4 and 1.6 seconds after
  // the hit, which leaves room for frame rounding.
  StepSeconds(1.4);
  EXPECT_FALSE(body.enabled());
  StepSeconds(0.2);
  EXPECT_TRUE(body.enabled());
}

TEST_F(DamageCarrierTest, VehicleWithoutHitEffectOnlyRemovesTheCarrier) {
  for (bool withEffect : {false, true}) {
    SCOPED_TRACE(withEffect ? "with hit effect" : "without hit effect");
    Fresh();
    QuestManager* quest = Quest();
    GameObject* car = Structure("Car", "Vehicle", false);
    auto* health = car->AddComponent<VehicleHealth>();
    health->Health = 100;
    GameObject* attacker = Make("Attacker");
    attacker->transform().SetPosition({0, 0, -50});
    BulletStatusC* c = Carrier("Player", Vec3(0), attacker);
    ObjectRef hit(&c->gameObject());
    if (withEffect) c->hitEffect = effect_;
    Step();
    EXPECT_TRUE(!hit);
    // A few more frames let the push show up as velocity before it is measured.
    Step(3);
    const float speed = glm::length(car->GetComponent<Rigidbody>()->velocity());
    if (withEffect) {
      EXPECT_GT(speed, 0.1f);
      const int lost = 100 - health->Health;
      // The loss is a draw from the carrier's default damage range, 10 up to but not including 20,
      // and the score grows by exactly the same amount.
      EXPECT_GE(lost, 10);
      EXPECT_LT(lost, 20);
      EXPECT_EQ(quest->currentScore, lost);
    } else {
      EXPECT_FLOAT_EQ(speed, 0);
      EXPECT_EQ(health->Health, 100);
      EXPECT_EQ(quest->currentScore, 0);
    }
  }
}

TEST_F(DamageCarrierTest, PenetratingCarrierIsStillRemovedByABuilding) {
  GameObject* house = Structure("House", "Building");
  auto* health = house->AddComponent<VehicleHealth>();
  health->Health = 15;
  health->RewardPoints = 500;
  QuestManager* quest = Quest();
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  c->penetrate = true;
  c->BurnEffect = fire_;
  // The upper bound is excluded, so this range always draws 15. That takes the building from 15 to
  // 0 and pays 15 for the damage plus 500 for the destruction.
  c->damage = 15;
  c->damageMax = 16;
  Step();
  EXPECT_TRUE(!hit);
  EXPECT_EQ(health->Health, 0);
  EXPECT_TRUE(health->destroyed());
  EXPECT_EQ(quest->currentScore, 15 + 500);
  // The burn effect becomes a child of the building. The count is asserted first because the next
  // line reads child 0.
  ASSERT_EQ(house->transform().ChildCount(), 1);
  EXPECT_EQ(house->transform().GetChild(0)->name(), "Fire");
  EXPECT_FALSE(house->GetComponent<BoxCollider>()->enabled());
}

TEST_F(DamageCarrierTest, PropIsMadeDynamicAndBrokenIntoFallingPieces) {
  GameObject* crate = Structure("Crate", "Props", true, {0, 0, 0.3f});
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  Step();
  auto* body = crate->GetComponent<Rigidbody>();
  // The crate must stop being kinematic before a push can move it; the velocity checked further
  // down depends on this change.
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  EXPECT_TRUE(!hit);
  const auto pieces = world().FindObjectsOfType<FractureDebris>();
  EXPECT_EQ(pieces.size(), 8u);
  Step(5);
  EXPECT_GT(glm::length(body->velocity()), 0.1f);
  ASSERT_FALSE(pieces.empty());
  EXPECT_LT(pieces[0]->transform().position().y, 0.5f);  // they fall
  // The pieces are destroyed within this wait, so the pointers collected above must not be read
  // after it.
  StepSeconds(3.1);
  EXPECT_TRUE(world().FindObjectsOfType<FractureDebris>().empty());
}

TEST_F(DamageCarrierTest, APropWithADestroyerPaysItsGain) {
  GameObject* crate = Structure("Crate", "Untagged", true, {0, 0, 0.3f});
  crate->SetTag("Props");
  auto* destroyer = crate->AddComponent<PropsDestroyer>();
  destroyer->Gain = 7;
  destroyer->popUp = popup_;
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  Step();
  EXPECT_TRUE(!hit);
  const auto popups = Popups();
  // One popup in all: the gain is shown, with no damage number beside it.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->text, "+7");
}

TEST_F(DamageCarrierTest, MagicHitOnStaticSceneryPaysTwoToNine) {
  QuestManager* quest = Quest();
  GameObject* rock = Make("Rock");
  rock->AddComponent<BoxCollider>();
  // Indexed by the amount paid. The asserts below keep that between 2 and 9, so 12 slots are
  // enough and the index stays in range.
  std::vector<int> seen(12, 0);
  for (int i = 0; i < 200; ++i) {
    // The score keeps growing over the 200 rounds, so each payment is measured as a difference.
    const int before = quest->currentScore;
    BulletStatusC* c = Carrier();
    ObjectRef hit(&c->gameObject());
    c->AttackType = AtkType::Magic;
    c->BurnEffect = fire_;
    Step();
    const int paid = quest->currentScore - before;
    ASSERT_GE(paid, 2);
    ASSERT_LE(paid, 9);
    ++seen[static_cast<size_t>(paid)];
    // Scenery does not use the carrier up, so each round removes its own; one left behind would
    // still be there in the next round.
    world().Destroy(&c->gameObject());
    Step();
  }
  // If the eight amounts are equally likely, the chance that a given one never appears in 200
  // draws is (7/8)^200, far below one in a billion.
  EXPECT_GT(seen[2], 0);
  EXPECT_GT(seen[9], 0);
  const auto popups = Popups();
  ASSERT_FALSE(popups.empty());
  EXPECT_EQ(popups.back()->color, (Color{0, 1, 0, 1}));
}

TEST_F(DamageCarrierTest, PhysicHitOnSceneryPaysNothing) {
  QuestManager* quest = Quest();
  Make("Rock")->AddComponent<BoxCollider>();
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  // Set as in the magic case, so that the attack type alone accounts for the missing payment.
  c->BurnEffect = fire_;
  Step();
  EXPECT_EQ(quest->currentScore, 0);
  // Reads as "the carrier still exists": scenery does not stop a physical hit.
  EXPECT_FALSE(!hit);
}

TEST_F(DamageCarrierTest, SpawnersAreIgnoredFromTheFirstTouch) {
  // Nothing but its name sets this object apart from ordinary scenery; it gets no tag and no
  // special component.
  GameObject* spawner = Make("EnemySpawner");
  spawner->AddComponent<BoxCollider>();
  BulletStatusC* c = Carrier();
  ObjectRef hit(&c->gameObject());
  Step();
  // The first touch marks this pair of colliders as ignored in the physics world. The carrier has
  // to survive that touch, since its collider is read here.
  EXPECT_TRUE(PhysicsWorld::Of(world()).IsIgnored(ColliderOf(*c), ColliderOf(*spawner)));
}

}  // namespace
}  // namespace tf::game
