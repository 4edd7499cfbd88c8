// The rewarded-video event: screens subscribe and unsubscribe while it is being raised (a grant
// closes its own offer, which unsubscribes it and sometimes another screen), so a raise calls
// exactly the handlers subscribed when it began and still subscribed when their turn comes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "game/ads/rewarded_event.h"

namespace tf::game {
namespace {

class RewardedEvent : public ::testing::Test {
 protected:
  World world{1};
  RewardedVideoEvent& event = RewardedVideoEvent::Of(world);
  std::string calls;
};

TEST_F(RewardedEvent, ChangesDuringARaiseTakeEffectForTheNextOne) {
  RewardedVideoEvent::Id b = 0;
  const RewardedVideoEvent::Id a = event.Subscribe([&] {
    calls += 'a';
    event.Unsubscribe(b);  // removes a screen whose turn has not come yet
    event.Subscribe([&] { calls += 'l'; });
  });
  b = event.Subscribe([&] { calls += 'b'; });
  RewardedVideoEvent::Id self = 0;
  self = event.Subscribe([&] {
    calls += 's';
    event.Unsubscribe(self);  // a one-shot offer
  });

  event.Raise();
  EXPECT_EQ(calls, "as") << "b was removed before its turn; the late one joins the next raise";
  calls.clear();
  event.Unsubscribe(a);
  event.Raise();
  EXPECT_EQ(calls, "l");
  EXPECT_EQ(event.HandlerCount(), 1u);
  event.Unsubscribe(0);  // no subscription: nothing happens
  event.Unsubscribe(12345);
  EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST_F(RewardedEvent, EachWorldHasItsOwn) {
  World other{2};
  event.Subscribe([&] { calls += 'x'; });
  RewardedVideoEvent::Of(other).Raise();
  EXPECT_EQ(calls, "");
}

}  // namespace
}  // namespace tf::game
