// Hit objects and damage pop-ups come from pools: one reused after its attacker died, or after a
// life of its own, behaves exactly as a new one.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "packages/popuptext/popup_text.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Two attackers, each with an enemy right in front (a bite settles at its attacker's z).
constexpr const char* kArena = R"({"objects": [
  {"name": "Owner1", "tag": "Player", "position": [10, 0, 0], "components": [
    {"type": "StatusC", "maxHealth": 500, "health": 400}]},
  {"name": "Shark1", "tag": "Enemy", "position": [10, 0, 0.5], "components": [
    {"type": "BoxCollider"}, {"type": "StatusC", "maxHealth": 1000, "health": 1000}]},
  {"name": "Owner2", "tag": "Player", "position": [-10, 0, 0], "components": [
    {"type": "StatusC", "maxHealth": 500, "health": 400}]},
  {"name": "Shark2", "tag": "Enemy", "position": [-10, 0, 0.5], "components": [
    {"type": "BoxCollider"}, {"type": "StatusC", "maxHealth": 1000, "health": 1000}]}
]})";

class HitPoolTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    LoadJson(kArena, "arena");
    ASSERT_TRUE(scenes().errors().empty());
    bite_ = scenes().Template(world(), "hit_bite");
    popup_ = scenes().Template(world(), "damage_popup");
    ASSERT_TRUE(bite_ && popup_);
    Step();
  }
  BulletStatusC* Bite(GameObject* attacker) {
    GameObject* o = world().InstantiatePooled(*bite_, attacker->transform().position(), Quat(1, 0, 0, 0));
    auto* carrier = o->GetComponent<BulletStatusC>();
    carrier->Setting(20, 20, "Player", attacker);
    return carrier;
  }
  int32_t Health(const char* name) { return world().Find(name)->GetComponent<StatusC>()->health; }
  // The live pop-ups (not prototypes, not on their way out).
  std::vector<PopupText*> Popups() {
    std::vector<PopupText*> out;
    for (PopupText* p : world().FindObjectsOfType<PopupText>())
      if (!p->IsDestroyRequested()) out.push_back(p);
    return out;
  }

  GameObject* bite_ = nullptr;
  GameObject* popup_ = nullptr;
};

TEST_F(HitPoolTest, ABiteReusedAfterItsAttackerDiedBehavesAsNew) {
  GameObject* owner1 = world().Find("Owner1");
  GameObject* owner2 = world().Find("Owner2");
  // First life: a bite that goes through (its field changed), tagged and renamed, touching Shark1.
  BulletStatusC* first = Bite(owner1);
  GameObject* firstObject = &first->gameObject();
  first->penetrate = true;
  firstObject->SetTag("Marked");
  Step(2);
  ASSERT_EQ(firstObject->transform().parent(), owner1) << "the bite follows its attacker";
  const int32_t shark1After = Health("Shark1");
  ASSERT_LT(shark1After, 1000);
  ASSERT_GE(PhysicsWorld::Of(world()).touchingPairCount(), 1u);
  world().Destroy(owner1);  // the attacker dies; its bite goes with it, back to the pool
  Step(1);
  EXPECT_EQ(world().PooledSpareCount(*bite_), 1u);
  EXPECT_EQ(PhysicsWorld::Of(world()).touchingPairCount(), 0u);

  // Second life, for another attacker, first out of its enemy's reach (its collider off).
  Collider* shark2 = world().Find("Shark2")->GetComponent<Collider>();
  shark2->SetEnabled(false);
  BulletStatusC* second = Bite(owner2);
  GameObject* secondObject = &second->gameObject();
  EXPECT_EQ(secondObject, firstObject) << "the spare is reused";
  EXPECT_EQ(secondObject->tag(), "Untagged");
  EXPECT_EQ(secondObject->name(), "Bite");
  EXPECT_FALSE(second->penetrate);
  EXPECT_EQ(second->shooter.Get(), owner2);
  EXPECT_EQ(secondObject->transform().parent(), nullptr) << "no parent before its own Start";
  Step(2);
  EXPECT_EQ(secondObject->transform().parent(), owner2) << "it follows its new attacker";
  EXPECT_EQ(Health("Shark1"), shark1After) << "nothing of the first life's contact is left";
  EXPECT_EQ(PhysicsWorld::Of(world()).touchingPairCount(), 0u);
  shark2->SetEnabled(true);
  Step(2);
  const int32_t lost = 1000 - Health("Shark2");
  EXPECT_GT(lost, 0) << "the new life hits its own target";
  EXPECT_EQ(Health("Shark1"), shark1After);
  EXPECT_EQ(world().PooledSpareCount(*bite_), 1u) << "not going through, it is spent on the hit and back in the pool";
  EXPECT_EQ(Health("Owner2"), 400 + std::max(1, lost * 10 / 100)) << "the drain goes to the new attacker";
  bool shown = false;
  for (PopupText* p : Popups()) shown |= p->text == std::to_string(lost);
  EXPECT_TRUE(shown) << "a pop-up shows the second hit's damage";
}

TEST_F(HitPoolTest, APopupReusedShowsTheNewTextAndLivesItsFullTime) {
  Bite(world().Find("Owner1"));  // the damage over Shark1 and the drain over its attacker
  Step(3);
  std::set<GameObject*> first;
  for (PopupText* p : Popups()) first.insert(&p->gameObject());
  ASSERT_EQ(first.size(), 2u);
  StepSeconds(1.1);  // a pop-up lasts a second
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(world().PooledSpareCount(*popup_), 2u);

  Bite(world().Find("Owner2"));
  Step(3);
  const int32_t lost = 1000 - Health("Shark2");
  ASSERT_GT(lost, 0);
  const std::set<std::string> expected{std::to_string(lost), std::to_string(std::max(1, lost * 10 / 100))};
  std::set<GameObject*> second;
  std::set<std::string> texts;
  for (PopupText* p : Popups()) {
    second.insert(&p->gameObject());
    texts.insert(p->text);
    EXPECT_LT(p->age(), 0.1f) << "its age starts again";
    EXPECT_GT(p->alpha(), 0.9f);
    EXPECT_NEAR(p->transform().position().x, -10, 0.01f) << "shown where the new hit is";
  }
  EXPECT_EQ(second, first) << "both spares are taken";
  EXPECT_EQ(texts, expected) << "with the new texts";
  StepSeconds(0.8);
  EXPECT_EQ(Popups().size(), 2u) << "they live their full second again";
  StepSeconds(0.3);
  EXPECT_TRUE(Popups().empty());
}

}  // namespace
}  // namespace tf::game
