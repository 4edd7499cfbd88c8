// The uploader: nothing before agreement, batches of a bounded size, removal only on a 2xx,
// retries with a doubling capped delay, the queue's bound under a dead endpoint, withdrawal,
// and the cases where nothing may be posted (no endpoint, no web client, no network).

#include "packages/analytics/event_uploader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "packages/analytics/analytics_client.h"
#include "tests/support/fake_web_client.h"
#include "tests/support/temp_dir.h"

namespace tf::analytics {
namespace {

constexpr const char* kEndpoint = "https://collect.example.com/v1/events";
constexpr double kStep = 0.125;  // seconds per simulated frame (exact in binary, so times add up exactly)

// Counts a line once however often the fragment occurs in it, and at whatever level it was logged;
// each comparison adds 0 or 1.
int LinesWith(const log::Capture& logs, std::string_view fragment) {
  int n = 0;
  for (const LogLine& line : logs.Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

// Zero jitter makes the delays exact (5, 10, 20 and so on), so tests can compare them with
// equality. A batch of 3 lets a handful of events fill several batches.
UploadSettings Exact() {
  UploadSettings s;
  s.batchSize = 3;
  s.firstRetrySeconds = 5;
  s.longestRetrySeconds = 60;
  s.jitter = 0;
  s.idleCheckSeconds = 2;
  return s;
}

// The member order matters: the queue is declared before the uploader, which takes a reference to
// it, and the log capture comes first so it also sees what their constructors log. Derived
// fixtures vary the settings or the capacity through the constructor.
class Uploader : public ::testing::Test {
 protected:
  explicit Uploader(UploadSettings settings = Exact(), std::size_t capacity = 100)
      : queue(capacity), uploader(queue, settings, 7) {}

  void Log(int count) {
    // Elements of a braced list are evaluated left to right, so the name uses the old counter and
    // n the raised one: the first event is "e0" with n = 1. The counter runs on across calls, so
    // Log(5) followed by Log(2) ends with e5 and e6.
    for (int i = 0; i < count; ++i) queue.Push(Event{"e" + std::to_string(logged_++), {{"n", logged_}}, ""}, 1000);
  }
  // One frame: the reply (when answered) arrives, then the uploader takes its turn.
  void Frame(bool deliver = true) {
    // The reply is delivered before Poll, which handles it, and Due is asked last. One frame can
    // therefore finish a batch and send the next one. With deliver false the post stays unanswered
    // and the uploader stays in flight.
    now += kStep;
    if (deliver) web.DeliverAll();
    uploader.Poll(now);
    if (uploader.Due(now)) uploader.Send(now, webPresent ? &web : nullptr, target);
  }
  void Run(double seconds, bool deliver = true) {
    // Rounds to whole frames instead of cutting off: Run(1) is 8 frames and Run(5.5) is 44.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) Frame(deliver);
  }
  void Answer(platform::WebResponse r) { web.answers[kEndpoint] = std::move(r); }
  // The event names of each post's body, checking each body's layout on the way.
  std::vector<std::vector<std::string>> Posted() const {
    // Covers the posts since the start of the test, not just the newest, which is why tests
    // compare the full list or take back().
    std::vector<std::vector<std::string>> batches;
    for (const auto& p : web.posts) {
      EXPECT_EQ(p.url, kEndpoint);
      EXPECT_EQ(p.contentType, "application/json");
      const nlohmann::json body = nlohmann::json::parse(p.body);
      EXPECT_EQ(body.at("app"), "com.tidefang.game");
      std::vector<std::string> names;
      for (const nlohmann::json& e : body.at("events")) names.push_back(e.at("name").get<std::string>());
      batches.push_back(names);
    }
    return batches;
  }

  log::Capture logs;
  EventQueue queue;
  EventUploader uploader;
  test::FakeWebClient web;
  bool webPresent = true;
  UploadTarget target{kEndpoint, "com.tidefang.game"};
  double now = 0;

 private:
  int logged_ = 0;
};

TEST_F(Uploader, NothingGoesBeforeAgreementAndWhatWasLoggedBeforeGoesAfterIt) {
  Answer(test::FakeWebClient::Text("", 200));
  uploader.SetAgreed(false);
  Log(2);
  // 960 frames, far beyond the idle check and the retry cap, so a post that was merely delayed
  // would show up too.
  Run(120);
  EXPECT_TRUE(web.posts.empty());
  EXPECT_EQ(queue.size(), 2u) << "kept for a later agreement";

  uploader.SetAgreed(true);
  // This frame sends both events at once, since a batch smaller than the limit does not wait to be
  // filled. The frame after it delivers the 200, and only then do they leave the queue.
  Frame();
  EXPECT_EQ(Posted(), (std::vector<std::vector<std::string>>{{"e0", "e1"}}));
  Frame();
  EXPECT_TRUE(queue.empty());
}

TEST_F(Uploader, BatchesAreBoundedAndOnlyOneIsInFlight) {
  Answer(test::FakeWebClient::Text("", 200));
  uploader.SetAgreed(true);
  Log(8);
  // The first frame posts and the other two must find the batch still in flight, although five
  // more events are waiting.
  for (int i = 0; i < 3; ++i) {
    Frame(false);
    EXPECT_LE(web.pending(), 1u);
  }
  EXPECT_EQ(web.posts.size(), 1u) << "the next waits for the reply";
  // Eight frames are enough because no delay follows a success: each frame acknowledges one batch
  // and sends the next, so eight events go out as 3, 3 and 2.
  Run(1);
  EXPECT_EQ(Posted(), (std::vector<std::vector<std::string>>{{"e0", "e1", "e2"}, {"e3", "e4", "e5"}, {"e6", "e7"}}));
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(uploader.failures(), 0);
}

TEST_F(Uploader, OnlyA2xxRemovesTheBatch) {
  struct Case {
    const char* name;
    platform::WebResponse reply;
    bool removed;
  };
  // The status alone decides, not the presence of an error text: a 500 with a body but no error
  // and a reply with status 0 both count as failures.
  const std::vector<Case> cases = {
      {"200", test::FakeWebClient::Text("{}", 200), true},
      {"204", test::FakeWebClient::Text("", 204), true},
      {"503", test::FakeWebClient::Failure("HTTP 503", 503), false},
      {"500 without an error text", test::FakeWebClient::Text("oops", 500), false},
      {"400", test::FakeWebClient::Failure("HTTP 400", 400), false},
      {"no connection", test::FakeWebClient::Failure("could not connect to collect.example.com", 0), false},
      {"a reply without a status", test::FakeWebClient::Text("", 0), false},
  };
  uploader.SetAgreed(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(uploader.inFlight());
    // A success case leaves two of its five events behind; clearing them gives every case the same
    // start of five.
    ASSERT_TRUE(queue.Clear());
    Log(5);
    Answer(c.reply);
    // Moves the clock to the time the uploader itself allows, while max keeps it from running
    // backwards.
    now = std::max(now, uploader.nextAttemptAt());
    uploader.Send(now, &web, target);
    ASSERT_TRUE(uploader.inFlight());
    web.DeliverAll();
    uploader.Poll(now);
    EXPECT_FALSE(uploader.inFlight());
    EXPECT_EQ(queue.size(), c.removed ? 2u : 5u);
    EXPECT_EQ(uploader.failures(), c.removed ? 0 : 1);
    if (!c.removed) {
      EXPECT_EQ(uploader.nextAttemptAt() - now, 5.0) << "the first retry delay";
      // The endpoint recovers: the retry goes at its time and the failures are forgotten.
      Answer(test::FakeWebClient::Text("", 200));
      // The retry falls due in the 40th of these 44 frames. The next one delivers its 200 and
      // sends the remaining two events, and one more acknowledges those, so the extra half second
      // is needed to empty the queue.
      Run(5.5);
      EXPECT_EQ(uploader.failures(), 0);
      EXPECT_TRUE(queue.empty());
    }
  }
}

// The time of each post while the endpoint keeps failing, then the gaps between them.
std::vector<double> Gaps(const std::vector<double>& times) {
  // Starting at index 1 gives one gap fewer than there are times, and none for an empty or
  // single-entry list.
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

TEST_F(Uploader, AFailingEndpointIsRetriedWithADoublingDelayUpToTheCap) {
  Answer(test::FakeWebClient::Failure("HTTP 503", 503));
  uploader.SetAgreed(true);
  Log(4);
  std::vector<double> postTimes;
  for (int i = 0; i < 4000; ++i) {  // 400 s
    // A frame sends at most one post, so comparing the count before and after finds each one, and
    // now is the time it was sent with.
    const size_t before = web.posts.size();
    Frame();
    if (web.posts.size() > before) postTimes.push_back(now);
  }
  // 5, 10, 20, 40, then the 60 s cap; each within a frame of its due time (the reply lands a
  // frame after the send).
  const std::vector<double> gaps = Gaps(postTimes);
  const std::vector<double> expected = {5, 10, 20, 40, 60, 60, 60, 60};
  ASSERT_GE(gaps.size(), expected.size());
  // A post at time t gets its failure at t + 0.125 and is due 5 s after that, so the first gap is
  // 5.125. Exact equality works because these times are multiples of 0.125 and add up without
  // rounding.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(gaps[i], expected[i] + kStep) << "gap " << i;
  // A failed batch stays at the head of the queue, so each retry carries the same three events and
  // e3 waits behind them.
  for (const std::vector<std::string>& batch : Posted()) EXPECT_EQ(batch, (std::vector<std::string>{"e0", "e1", "e2"}));
  EXPECT_EQ(queue.size(), 4u) << "nothing lost while failing";
  EXPECT_TRUE(logs.Contains("failed (HTTP 503)", LogLevel::Warning));

  // The endpoint recovers: the next retry succeeds and the rest follows at once.
  Answer(test::FakeWebClient::Text("", 200));
  // Just over the 60 s cap, so a retry falls inside it wherever the current wait stands, with
  // frames left over for e3 and the replies.
  Run(61);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(uploader.failures(), 0);
}

class JitteredUploader : public Uploader {
 protected:
  // Static because it runs to build the argument for the base constructor, when no member exists
  // yet. The raised cap matters: the sixth delay can reach 160 * 1.25 = 200 s, which the usual 60
  // s would cut off.
  static UploadSettings Jittered() {
    UploadSettings s = Exact();
    s.jitter = 0.25f;
    s.longestRetrySeconds = 1000;
    return s;
  }
  JitteredUploader() : Uploader(Jittered()) {}
};

TEST_F(JitteredUploader, EachDelayStaysWithinTheJitterOfItsDoublingAndFollowsTheSeed) {
  Answer(test::FakeWebClient::Failure("HTTP 502", 502));
  uploader.SetAgreed(true);
  Log(1);
  Frame();
  std::vector<double> delays;
  for (int failure = 1; failure <= 6; ++failure) {
    // Delivers the failure, and Poll raises the count and sets the next time. That time lies
    // ahead, so this frame does not post again.
    Frame();  // the failed reply
    ASSERT_EQ(uploader.failures(), failure);
    const double delay = uploader.nextAttemptAt() - now;
    // The third failure has a base of 5 * 4 = 20 s and may wait from 15 to 25 s. The tiny margin
    // in the checks absorbs floating-point rounding.
    const double base = 5 * std::pow(2.0, failure - 1);
    EXPECT_GE(delay, base * 0.75 - 1e-9);
    EXPECT_LE(delay, base * 1.25 + 1e-9);
    delays.push_back(delay);
    // Jumps over the wait instead of simulating it. The next frame is then past the due time and
    // posts, keeping its reply back for the start of the following round.
    now = uploader.nextAttemptAt();
    Frame(false);  // the retry
  }
  // The same seed gives the same delays; the jitter is drawn, not fixed.
  EventQueue otherQueue;
  // Has its own queue and web client and shares only the settings and the seed 7 with the
  // fixture's uploader, so equal delays can come only from those.
  EventUploader same(otherQueue, Jittered(), 7);
  test::FakeWebClient otherWeb;
  otherWeb.answers[kEndpoint] = test::FakeWebClient::Failure("HTTP 502", 502);
  same.SetAgreed(true);
  otherQueue.Push(Event{"e", {}, ""}, 0);
  double t = 0;
  std::vector<double> again;
  for (int failure = 1; failure <= 6; ++failure) {
    same.Send(t, &otherWeb, target);
    otherWeb.DeliverAll();
    same.Poll(t);
    again.push_back(same.nextAttemptAt() - t);
    t = same.nextAttemptAt();
  }
  ASSERT_EQ(again.size(), delays.size());
  // Compared with a tolerance because the two loops run at different clock times, the first adding
  // frame steps between failures, so subtracting now rounds differently.
  for (size_t i = 0; i < delays.size(); ++i) EXPECT_NEAR(again[i], delays[i], 1e-6) << "delay " << i;
  bool anyOffBase = false;
  // Index i holds the delay after failure i + 1, so its base is 5 * 2^i. One delay off its base is
  // enough; if the jitter were ignored, none would be.
  for (size_t i = 0; i < delays.size(); ++i) anyOffBase |= std::abs(delays[i] - 5 * std::pow(2.0, i)) > 1e-6;
  EXPECT_TRUE(anyOffBase);
}

class SmallQueueUploader : public Uploader {
 protected:
  SmallQueueUploader() : Uploader(Exact(), 50) {}
};

TEST_F(SmallQueueUploader, ADeadEndpointCannotGrowTheQueuePastItsCap) {
  Answer(test::FakeWebClient::Failure("could not connect", 0));
  uploader.SetAgreed(true);
  // One event per frame for 250 s. With none acknowledged, 2000 events less the 50 that fit gives
  // 1950 drops, all in a single run and so with one warning.
  for (int i = 0; i < 2000; ++i) {
    Log(1);
    Frame();
  }
  EXPECT_EQ(queue.size(), 50u);
  EXPECT_EQ(queue.dropped(), 1950u);
  EXPECT_EQ(LinesWith(logs, "upload queue is full"), 1);
  for (const auto& p : web.posts)
    EXPECT_LE(nlohmann::json::parse(p.body).at("events").size(), 3u);
  // Waits of 5, 10, 20, 40, 60 and 60 s leave room for seven posts in the 250 s.
  EXPECT_LT(web.posts.size(), 10u) << "backed off, not one post a frame";
}

TEST_F(Uploader, WithdrawingStopsUploadsEmptiesTheQueueAndIgnoresTheReplyInFlight) {
  Answer(test::FakeWebClient::Text("", 200));
  uploader.SetAgreed(true);
  Log(5);
  // Leaves e0 to e2 in flight while all five events are still in the queue, so the withdrawal has
  // to delete sent and unsent ones alike.
  Frame(false);
  ASSERT_TRUE(uploader.inFlight());
  uploader.SetAgreed(false);
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(uploader.inFlight());
  EXPECT_TRUE(logs.Contains("agreement withdrawn; uploads stopped, 5 events deleted", LogLevel::Info));

  Log(2);  // logged after the withdrawal: they wait for a new agreement
  // The first of these frames delivers the 200 for the abandoned batch. It must not be taken as an
  // acknowledgement, or it could remove events logged after the withdrawal.
  Run(120);
  EXPECT_EQ(web.posts.size(), 1u) << "only the batch sent before";
  EXPECT_EQ(queue.size(), 2u) << "the late 200 removed nothing";

  uploader.SetAgreed(true);
  Run(1);
  EXPECT_EQ(Posted().back(), (std::vector<std::string>{"e5", "e6"}));
}

TEST_F(Uploader, TheFirstConsentReadingIsNoWithdrawal) {
  Log(3);
  // Only a change from agreed to not agreed deletes events. A false with no earlier true, even
  // when repeated, just holds them, so a player who has not answered yet loses nothing.
  uploader.SetAgreed(false);
  uploader.SetAgreed(false);
  EXPECT_EQ(queue.size(), 3u);
}

TEST(UploaderFile, AWithdrawalEmptiesTheQueueOnDisk) {
  test::TempDir dir;
  const std::filesystem::path file = dir / std::string(EventQueue::kFileName);
  {
    EventQueue queue;
    ASSERT_TRUE(queue.Open(file));
    for (int i = 0; i < 4; ++i) queue.Push(Event{"game_start", {}, ""}, i);
    EventUploader uploader(queue, Exact());
    uploader.SetAgreed(true);
    // Called directly here rather than through SetAgreed(false). The scope then ends and releases
    // the file, so the reopened queue shows what was really stored.
    uploader.Withdraw();
  }
  EventQueue reopened;
  ASSERT_TRUE(reopened.Open(file));
  EXPECT_TRUE(reopened.empty());
}

// Runs of the game on one queue file: each run opens the queue, makes an uploader and, while
// agreed, sends what is due through `web` (replies are delivered only when `deliver` says).
class UploaderRuns : public ::testing::Test {
 protected:
  struct Run {
    // The queue is declared first and so exists when the uploader takes its reference. The file is
    // opened only afterwards, so the uploader has to work with what the queue holds at sending
    // time, not at construction.
    explicit Run(const std::filesystem::path& file) : uploader(queue, Exact()) { EXPECT_TRUE(queue.Open(file)); }
    // The same order of steps as in the other fixture: reply, Poll, then Send. The clock starts at
    // 0 in each run, so no retry time carries over from an earlier one.
    void Frames(int count, test::FakeWebClient& web, bool deliver) {
      for (int i = 0; i < count; ++i) {
        now += kStep;
        if (deliver) web.DeliverAll();
        uploader.Poll(now);
        if (uploader.Due(now)) uploader.Send(now, &web, {kEndpoint, "com.tidefang.game"});
      }
    }
    EventQueue queue;
    EventUploader uploader;
    double now = 0;
  };
  static std::vector<std::string> Names(const std::string& postBody) {
    std::vector<std::string> names;
    const nlohmann::json body = nlohmann::json::parse(postBody);
    for (const nlohmann::json& e : body.at("events")) names.push_back(e.at("name").get<std::string>());
    return names;
  }
  std::filesystem::path File() const { return dir_ / std::string(EventQueue::kFileName); }
  test::TempDir dir_;
};

TEST_F(UploaderRuns, EventsOfAnEarlierRunBeforeAgreementGoOnceAgreedInALaterRun) {
  test::FakeWebClient web;
  web.answers[kEndpoint] = test::FakeWebClient::Text("", 200);
  {
    Run first(File());
    first.uploader.SetAgreed(false);
    first.queue.Push(Event{"game_start", {}, ""}, 1);
    first.queue.Push(Event{"level_fail", {{"level_name", "LevelNo0"}, {"Score", 4}}, ""}, 2);
    first.Frames(100, web, true);
  }
  EXPECT_TRUE(web.posts.empty());
  Run second(File());
  second.uploader.SetAgreed(true);
  // The first frame posts both events, the second delivers the 200 and removes them, and the third
  // shows that nothing more is sent.
  second.Frames(3, web, true);
  ASSERT_EQ(web.posts.size(), 1u);
  EXPECT_EQ(Names(web.posts[0].body), (std::vector<std::string>{"game_start", "level_fail"}));
  EXPECT_TRUE(second.queue.empty());
}

TEST_F(UploaderRuns, ABatchSentButNotAcknowledgedBeforeTheGameStoppedIsSentAgain) {
  // Declared outside the scope because its recorded post is compared with the second run's at the
  // end.
  test::FakeWebClient lost;  // the game stops before its reply arrives
  {
    Run first(File());
    first.uploader.SetAgreed(true);
    first.queue.Push(Event{"game_start", {}, ""}, 1);
    first.Frames(2, lost, false);
    ASSERT_EQ(lost.posts.size(), 1u);
    ASSERT_TRUE(first.uploader.inFlight());
  }
  test::FakeWebClient web;
  web.answers[kEndpoint] = test::FakeWebClient::Text("", 200);
  Run second(File());
  EXPECT_EQ(second.queue.size(), 1u) << "nothing lost";
  second.uploader.SetAgreed(true);
  second.Frames(3, web, true);
  ASSERT_EQ(web.posts.size(), 1u);
  // The whole bodies must match, so a body can hold nothing that changes between runs, such as a
  // send time or an attempt count.
  EXPECT_EQ(web.posts[0].body, lost.posts[0].body) << "the same batch again";
  EXPECT_TRUE(second.queue.empty());
}

TEST_F(Uploader, NothingIsPostedWithoutAnEndpointAWebClientOrANetwork) {
  struct Case {
    const char* name;
    std::string endpoint;
    bool webPresent;
    platform::NetworkReachability reach;
  };
  const std::vector<Case> cases = {
      {"no endpoint", "", true, platform::NetworkReachability::ReachableViaLocalAreaNetwork},
      {"no web client", kEndpoint, false, platform::NetworkReachability::ReachableViaLocalAreaNetwork},
      {"no network", kEndpoint, true, platform::NetworkReachability::NotReachable},
  };
  Answer(test::FakeWebClient::Text("", 200));
  uploader.SetAgreed(true);
  Log(2);
  // Each case sets all three conditions anew and breaks just one, so nothing carries over from the
  // case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target.endpoint = c.endpoint;
    webPresent = c.webPresent;
    web.reachability = c.reach;
    // 30 s spans many idle checks of 2 s, so the uploader looks repeatedly and still must not
    // count a failure or start backing off.
    Run(30);
    EXPECT_TRUE(web.posts.empty());
    EXPECT_EQ(uploader.failures(), 0) << "nothing was tried, so nothing failed";
    EXPECT_EQ(queue.size(), 2u);
  }
  // Once everything is there, the next look (within the idle interval) sends.
  target.endpoint = kEndpoint;
  webPresent = true;
  web.reachability = platform::NetworkReachability::ReachableViaCarrierDataNetwork;
  // The last look may have come just before the conditions changed, so up to a full idle interval
  // can pass; the extra half second covers the reply that empties the queue.
  Run(Exact().idleCheckSeconds + 0.5);
  EXPECT_EQ(web.posts.size(), 1u);
  EXPECT_TRUE(queue.empty());
}

TEST(UploaderClient, TheClientQueuesEachEventWithItsTimeAndScreen) {
  EventQueue queue;
  AnalyticsClient client;
  std::int64_t clock = 1798283197000;
  // Each read returns the current value and then adds one. The queued event must carry the very
  // first value, which shows that the clock was not read for the event logged before the queue was
  // set.
  client.SetClock([&clock] { return clock++; });
  client.LogEvent("before the queue");
  client.SetUploadQueue(&queue);
  client.SetCurrentScreen("GamePlay");
  client.LogEvent("level_success", std::vector<Parameter>{{"level_name", "Level0"}, {"Score", 120}});
  client.LogEvent("");  // dropped, not queued
  // Of the three calls so far, the first came before the queue was set and the last had no name,
  // so only level_success is queued.
  ASSERT_EQ(queue.size(), 1u);
  const QueuedEvent e = queue.Oldest(1).front();
  EXPECT_EQ(e.timeMs, 1798283197000) << "stamped when logged, not before the queue was set";
  EXPECT_EQ(nlohmann::json::parse(e.object),
            nlohmann::json::parse(R"({"name":"level_success","time":1798283197000,"screen":"GamePlay",
                                      "params":{"level_name":"Level0","Score":120}})"));
  EXPECT_EQ(client.events().size(), 2u) << "still kept in memory";
  // nullptr detaches the queue, so the next event adds nothing to it.
  client.SetUploadQueue(nullptr);
  client.LogEvent("after");
  EXPECT_EQ(queue.size(), 1u);
}

}  // namespace
}  // namespace tf::analytics
