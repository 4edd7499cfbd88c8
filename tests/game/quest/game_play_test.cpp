// The player's trigger handler: checkpoints (plain and chained), meals, rescued friends, freed
// dolphins and the water line, with a real trigger volume on the player swimming into things;
// and the small level pieces around it (destructible props, fire sources).

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/props_destroyer.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/patrolling_ai.h"
#include "game/creatures/spawn_system.h"
#include "game/quest/active_next_cp.h"
#include "game/quest/burn_objects.h"
#include "game/quest/game_play.h"
#include "packages/popuptext/popup_text.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// Twelve quests so the special indices exist: 3 eats (fish may be eaten), 5 eats without that
// permission, 4 is the chained-checkpoint quest, 9 rescues friends, 11 frees dolphins.
std::string QuestTable() {
  // Builds the quests as a JSON array, putting a comma before each entry but the first. Entry 3
  // becomes {"Level": "Levels/Level3", "Objective": "q", "EatsInLevel": 2, "eatFish": true}.
  // Indices 4, 9 and 11 keep the default of two checkpoints; they are special by their index
  // alone.
  std::string table = "[";
  for (int i = 0; i < 12; ++i) {
    std::string targets = R"("CheckPointsInLevel": 2)";
    if (i == 3) targets = R"("EatsInLevel": 2, "eatFish": true)";
    if (i == 5) targets = R"("EatsInLevel": 2)";
    table += std::string(i ? "," : "") + R"({"Level": "Levels/Level)" + std::to_string(i) + R"(", "Objective": "q", )" +
             targets + "}";
  }
  return table + "]";
}

// Runs a small quest scene with a real trigger volume on the player. Play must come first in a
// test, since it loads the scene and fills in player and handler; the tests then place objects,
// run a frame where components need to start, and move the player into them.
class PlayerTriggers : public QuestFixture {
 public:
  /// Plays quest `index` with the handler on a trigger volume at the player's head.
  void Play(int index) {
    Settings::Of(world()).Set(keys::Tutorial, 1);
    // The stored level counts from one while the table counts from zero, so quest index 4 is
    // stored as level 5.
    Settings::Of(world()).Set(keys::CurrentLevel, index + 1);
    LoadQuestScene(QuestTable(), std::vector<std::vector<std::string>>(12));
    player = FindAny("Player");
    // A child of the player, so the trigger volume goes wherever the player is placed. The
    // kinematic body lets it report overlaps without being pushed by physics.
    GameObject* mouth = Make("Mouth", player);
    mouth->AddComponent<SphereCollider>()->isTrigger = true;
    mouth->AddComponent<Rigidbody>()->isKinematic = true;
    handler = mouth->AddComponent<GamePlay>();
    handler->Player = player;
    handler->FoodInMouth = mouth;
    // The effect objects start switched off, so a test that later finds one active knows that it
    // was turned on during play.
    auto hidden = [this](const char* name) {
      GameObject* o = Make(name);
      o->SetActive(false);
      return o;
    };
    handler->BloodEffect = hidden("Blood");
    handler->HitParticles = hidden("Flash");
    handler->OtherCam = hidden("CloseUp");
    handler->UnderWaterEffect = hidden("UnderWater");
    handler->OutWaterEffect = hidden("OutWater");
    FinishBriefing();
    quest->StartGame();
    Step(2);
  }
  /// A static trigger volume the player can swim into, 10 units ahead.
  GameObject* Volume(const std::string& name, const std::string& tag, GameObject* parent = nullptr) {
    GameObject* o = Make(name, parent);
    o->SetTag(tag);
    o->transform().SetPosition({0, 0, 10});
    o->AddComponent<BoxCollider>()->isTrigger = true;
    return o;
  }
  // Places the player on the target in one jump instead of swimming the way, then runs two frames
  // for the overlap to be noticed and handled.
  void SwimInto(const GameObject& target) {
    player->transform().SetPosition(target.transform().position());
    Step(2);
  }
  void SwimAway() {
    // Far from the volumes at z = 10, so the overlap ends and the next SwimInto is a new entry.
    player->transform().SetPosition({0, 0, -30});
    Step(2);
  }
  bool ShownNow(const char* name) { return world().Find(name) != nullptr; }  // Find sees active objects only
  size_t CountNamed(const std::string& name) {
    size_t n = 0;
    // Looks at root objects only and skips those already waiting to be destroyed. A copy placed
    // under a parent would not be counted.
    for (GameObject* r : world().Roots()) n += r->name() == name && !r->IsDestroyRequested();
    return n;
  }

  GameObject* player = nullptr;
  GamePlay* handler = nullptr;
};

TEST_F(PlayerTriggers, ACheckpointCountsOncePaysAndHides) {
  Play(0);
  GameObject* cp = Volume("Buoy", "CheckPoint");
  const int32_t before = quest->currentScore;
  SwimInto(*cp);
  EXPECT_EQ(quest->checkPoints, 1);
  EXPECT_FALSE(cp->activeSelf()) << "reached checkpoints disappear";
  // The reward varies within a range, so the two checks bound it at 20 and 49 instead of naming
  // one figure.
  EXPECT_GE(quest->currentScore - before, 20);
  EXPECT_LE(quest->currentScore - before, 49);
  EXPECT_TRUE(ShownNow("Flash"));
  StepSeconds(1.6);
  EXPECT_FALSE(ShownNow("Flash")) << "the flash lasts a second";

  cp->SetActive(true);  // even shown again, its switched-off volume never counts twice
  SwimAway();
  SwimInto(*cp);
  EXPECT_EQ(quest->checkPoints, 1);
}

TEST_F(PlayerTriggers, CheckpointsWaitForTheStartAndStopAtAFailureOrAnOffer) {
  Play(0);
  // Each setter puts its block on with true and takes it off with false. The first one is
  // inverted, because OkPressed must be false for the quest to count as not started.
  struct Case {
    const char* what;
    void (*set)(QuestManager&, bool on);
  } cases[] = {
      {"before the start", [](QuestManager& q, bool on) { q.OkPressed = !on; }},
      {"after a failure", [](QuestManager& q, bool on) { q.Failed = on; }},
      {"while the revive offer shows", [](QuestManager& q, bool on) { SetShown(q.RevivePanel, on); }},
      {"while the extra-time offer shows", [](QuestManager& q, bool on) { SetShown(q.ResetTimePnl, on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(*quest, true);
    GameObject* cp = Volume("Buoy", "CheckPoint");
    SwimInto(*cp);
    EXPECT_EQ(quest->checkPoints, 0);
    EXPECT_TRUE(cp->activeSelf());
    // No frame runs between lifting the block and moving the player off, so the still overlapping
    // buoy gets no chance to count.
    c.set(*quest, false);
    SwimAway();
    // The next case puts its buoy at the same place; a leftover one would be entered together with
    // it.
    world().DestroyImmediate(cp);
  }
}

TEST_F(PlayerTriggers, AChainedCheckpointRevealsTheNextOneAndCompletesTheQuest) {
  Play(4);
  GameObject* first = Volume("Buoy 1", "Untagged");
  GameObject* second = Volume("Buoy 2", "Untagged");
  // Ten units past the first buoy, so reaching the first does not touch the second as well.
  second->transform().SetPosition({0, 0, 20});
  second->SetActive(false);
  auto* link = first->AddComponent<ActiveNextCP>();
  link->NextCheckPoint = second;
  // This link has no next checkpoint and so ends the chain.
  second->AddComponent<ActiveNextCP>();
  Step(1);
  EXPECT_EQ(first->tag(), "CheckPoint") << "chain links tag themselves";
  SwimInto(*first);
  EXPECT_EQ(quest->checkPoints, 1);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf()) << "the chain shows its next checkpoint";
  // The second buoy was hidden until now, so its link needs this frame to start and tag it as a
  // checkpoint before the player arrives.
  Step(1);
  SwimInto(*second);
  EXPECT_EQ(quest->checkPoints, 2);
  StepSeconds(5);
  EXPECT_TRUE(quest->isCompleted) << "two checkpoints of two";
}

class Meals : public PlayerTriggers {
 public:
  // Has no trigger volume of its own: its character controller is what the player's trigger meets.
  // The patrol script starts enabled, so the tests can see whether a bite switches it off.
  GameObject* Fish(const std::string& name) {
    GameObject* fish = Make(name);
    fish->SetTag("Fish");
    fish->transform().SetPosition({0, 0, 10});
    fish->AddComponent<CharacterController>();
    fish->AddComponent<PatrollingAiC>();
    return fish;
  }
};

TEST_F(Meals, AFishIsHeldInTheMouthShrunkThenRemovedAndCountsAfterTheCloseUp) {
  Play(3);
  GameObject* fish = Fish("Sardine");
  // The reference turns false once the fish is destroyed, which makes the later check possible.
  // The plain fish pointer must not be used after the wait.
  const ObjectRef meal = fish;
  Step(1);
  SwimInto(*fish);
  ASSERT_TRUE(meal);
  EXPECT_TRUE(fish->transform().IsChildOf(*player)) << "held in the mouth";
  EXPECT_NEAR(fish->transform().localScale().x, 0.1f, 1e-4f);
  EXPECT_FALSE(fish->GetComponent<PatrollingAiC>()->enabled());
  EXPECT_FALSE(fish->GetComponent<CharacterController>()->enabled());
  EXPECT_TRUE(ShownNow("Blood"));
  EXPECT_TRUE(ShownNow("CloseUp")) << "the meal is watched close up";
  EXPECT_FALSE(Shown("Main Camera"));
  // The bite alone does not count yet; the count follows when the close-up ends.
  EXPECT_EQ(quest->eatCount, 0);
  StepSeconds(4.6);
  EXPECT_FALSE(meal) << "gone 4.5 s after the bite";
  EXPECT_EQ(quest->eatCount, 1) << "counted when the blood and the pause after it are over";
  EXPECT_FALSE(ShownNow("CloseUp"));
  EXPECT_TRUE(Shown("Main Camera"));
}

TEST_F(Meals, WithoutThePermissionToEatFishNothingHappens) {
  Play(5);
  GameObject* fish = Fish("Sardine");
  Step(1);
  SwimInto(*fish);
  // Longer than the 4.6 seconds within which a permitted meal is counted, so a late count would
  // show up here too.
  StepSeconds(5);
  EXPECT_FALSE(fish->transform().IsChildOf(*player));
  EXPECT_TRUE(fish->GetComponent<PatrollingAiC>()->enabled());
  EXPECT_EQ(quest->eatCount, 0);
}

TEST_F(PlayerTriggers, AFriendIsRescuedOnceButAlwaysPays) {
  Play(9);
  GameObject* pup = Make("Pup");
  pup->transform().SetPosition({0, 0, 10});
  pup->AddComponent<CharacterController>();
  auto* follower = pup->AddComponent<FollowPlayer>();
  follower->master = player;
  // Starts switched off, so that finding it enabled later proves the rescue did it.
  follower->SetEnabled(false);
  pup->SetTag("Friend");
  Step(1);
  SwimInto(*pup);
  EXPECT_EQ(quest->checkPoints, 1);
  EXPECT_TRUE(follower->enabled()) << "it follows from now on";
  // Taken after the first rescue, so the range below measures the second meeting alone: it pays 30
  // to 49 again while the count stays at 1.
  const int32_t paid = quest->currentScore;
  SwimAway();
  SwimInto(*pup);
  EXPECT_EQ(quest->checkPoints, 1);
  EXPECT_GE(quest->currentScore - paid, 30);
  EXPECT_LE(quest->currentScore - paid, 49);
}

TEST_F(PlayerTriggers, AFreedDolphinSwimsOffFastAndLongAndCountsOnce) {
  Play(11);
  GameObject* dolphin = Make("Dolphin 1");
  dolphin->transform().SetPosition({0, 0, 10});
  dolphin->AddComponent<CharacterController>();
  GameObject* net = Make("Net");
  auto* patrol = dolphin->AddComponent<PatrollingAiC>();
  // The net is the patrol's target at first; freeing the dolphin must hide it and switch the
  // patrol on.
  patrol->Target = net;
  patrol->SetEnabled(false);
  Step(1);
  SwimInto(*dolphin);
  EXPECT_EQ(quest->checkPoints, 1);
  EXPECT_TRUE(patrol->enabled());
  EXPECT_FLOAT_EQ(patrol->moveDuration, 25);
  EXPECT_FLOAT_EQ(patrol->runSpeed, 5);
  EXPECT_FALSE(net->activeSelf());
  SwimAway();
  SwimInto(*dolphin);
  EXPECT_EQ(quest->checkPoints, 1);
}

TEST_F(PlayerTriggers, TheWaterLineSwapsTheEffectsAndEmptiesAndRefillsTheSchool) {
  Play(0);
  scenes().AddTemplateFromString("school_fish", R"({"object": {"name": "Fish", "tag": "Fish",
    "components": [{"type": "CharacterController", "height": 0.6}]}})");
  GameObject* spawner = Make("School");
  spawner->AddComponent<BoxCollider>()->size = {200, 200, 200};
  auto* school = spawner->AddComponent<SpawnSystem>();
  school->enemyPrefab = {TemplateRef{"school_fish", scenes().Template(world(), "school_fish")}};
  school->SpawnerTag = "Fish";
  school->maxEnemies = 3;
  school->useTerrain = false;
  struct Step_ {
    float y;
    bool underWater;
  } path[] = {{50, true}, {59.5f, true}, {60.5f, false}, {59.5f, false}, {59, true}};
  // Height 59.5 appears twice with different results. Coming up from 50 the player still counts as
  // under water there; coming down from 60.5 the player still counts as out, and is under again at
  // 59. The gap between the two limits keeps the effects from flickering at the surface.
  for (const Step_& s : path) {
    player->transform().SetPosition({0, s.y, -30});
    // Long enough at each height for the school to fill up to its three fish or to be emptied.
    StepSeconds(2.5);
    EXPECT_EQ(ShownNow("UnderWater"), s.underWater) << "at height " << s.y;
    EXPECT_EQ(ShownNow("OutWater"), !s.underWater) << "at height " << s.y;
    EXPECT_EQ(world().AllWithTag("Fish").size(), s.underWater ? 3u : 0u) << "at height " << s.y;
  }
}

TEST_F(PlayerTriggers, AWreckedPropPaysItsGainWithAGreenPopUpThenStopsBlocking) {
  Play(0);
  scenes().AddTemplateFromString("gain_popup", R"({"object": {"name": "Gain", "components": [{"type": "PopupText"}]}})");
  GameObject* crate = Make("Crate");
  crate->AddComponent<BoxCollider>();
  auto* prop = crate->AddComponent<PropsDestroyer>();
  prop->Gain = 35;
  prop->popUp = TemplateRef{"gain_popup", scenes().Template(world(), "gain_popup")};
  GameObject* plain = Make("Barrel");
  plain->AddComponent<CapsuleCollider>();
  plain->AddComponent<PropsDestroyer>()->Gain = 50;  // no pop-up: pays nothing
  Step(1);
  const int32_t before = quest->currentScore;
  prop->DestroyProp(1);
  plain->GetComponent<PropsDestroyer>()->DestroyProp(1);
  Step(1);
  // Exactly 35 although both props were wrecked: had the barrel paid its 50 too, the difference
  // would be 85.
  EXPECT_EQ(quest->currentScore - before, 35);
  EXPECT_EQ(crate->tag(), "Props");
  GameObject* shown = world().Find("Gain");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetComponent<PopupText>()->text, "+35");
  EXPECT_EQ(shown->GetComponent<PopupText>()->color, (Color{0, 1, 0, 1}));
  EXPECT_TRUE(crate->GetComponent<BoxCollider>()->enabled());
  // The crate still blocks one frame after it is wrecked. Both colliders, box and capsule, must be
  // off just over two seconds later.
  StepSeconds(2.1);
  EXPECT_FALSE(crate->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(plain->GetComponent<CapsuleCollider>()->enabled());
}

TEST_F(PlayerTriggers, AFireSourceSetsABurnableAlightOnlyOnce) {
  Play(0);
  scenes().AddTemplateFromString("fire", R"({"object": {"name": "Fire", "rotation": [0, 90, 0]}})");
  GameObject* torch = Make("Torch");
  torch->AddComponent<SphereCollider>()->isTrigger = true;
  torch->AddComponent<Rigidbody>()->isKinematic = true;
  torch->AddComponent<burnObjects>()->firePrefab = TemplateRef{"fire", scenes().Template(world(), "fire")};
  GameObject* hut = Volume("Hut", "CanBurn");
  GameObject* rock = Volume("Rock", "Untagged");
  // Five units to the side of the hut, so the torch does not reach the rock while it is at the
  // hut.
  rock->transform().SetPosition({5, 0, 10});
  Step(1);
  torch->transform().SetPosition(hut->transform().position());
  Step(2);
  EXPECT_EQ(CountNamed("Fire"), 1u);
  // The torch stays on the hut for two frames, yet one fire was made. The hut's volume has turned
  // from trigger to solid.
  EXPECT_FALSE(hut->GetComponent<BoxCollider>()->isTrigger) << "it is solid now and burns no more";
  torch->transform().SetPosition(rock->transform().position());
  Step(2);
  EXPECT_EQ(CountNamed("Fire"), 1u) << "only burnables catch fire";
}

}  // namespace
}  // namespace tf::game::test
