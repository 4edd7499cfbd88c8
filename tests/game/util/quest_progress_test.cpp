// The world's quest progress slot: the last controller to wake is the one the layers below reach,
// each world has its own, and a removed controller is reached no more.

#include <gtest/gtest.h>

#include "game/util/quest_progress.h"
#include "tests/game/util/fake_quest_progress.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

class QuestProgressSlot : public test::WorldFixture {};

TEST_F(QuestProgressSlot, TheLatestToWakeIsFoundUntilItIsRemoved) {
  EXPECT_EQ(QuestProgress::Of(world()), nullptr);
  auto* first = Make("First")->AddComponent<FakeQuestProgress>();
  EXPECT_EQ(QuestProgress::Of(world()), first);
  GameObject* second = Make("Second");
  auto* later = second->AddComponent<FakeQuestProgress>();
  EXPECT_EQ(QuestProgress::Of(world()), later);
  world().Destroy(second);
  Step();
  EXPECT_EQ(QuestProgress::Of(world()), nullptr) << "a removed controller is not handed out, nor an older one";
}

TEST_F(QuestProgressSlot, AnInactiveControllerPublishesWhenItFirstWakes) {
  GameObject* holder = Make("Holder");
  holder->SetActive(false);
  holder->AddComponent<FakeQuestProgress>();
  EXPECT_EQ(QuestProgress::Of(world()), nullptr);
  holder->SetActive(true);
  EXPECT_EQ(QuestProgress::Of(world()), holder->GetComponent<QuestProgress>());
}

TEST_F(QuestProgressSlot, WorldsSideBySideKeepTheirOwn) {
  World other;
  auto* mine = Make("Mine")->AddComponent<FakeQuestProgress>();
  auto* theirs = other.CreateObject("Theirs")->AddComponent<FakeQuestProgress>();
  EXPECT_EQ(QuestProgress::Of(world()), mine);
  EXPECT_EQ(QuestProgress::Of(other), theirs);
}

}  // namespace
}  // namespace tf::game
