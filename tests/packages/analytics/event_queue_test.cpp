// The upload queue: order and ids, the upload objects it keeps, removal of an acknowledged
// batch, the cap under many events, a restart, and files it cannot use.

#include "packages/analytics/event_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace tf::analytics {
namespace {

// The number is in both the name and the parameter: Numbered(3) is "e3" with n = 3. Tests can tell
// from the names alone which events are left.
Event Numbered(int n) { return Event{"e" + std::to_string(n), {{"n", n}}, ""}; }

std::vector<std::string> Names(const EventQueue& queue) {
  std::vector<std::string> names;
  // Asking for one more than the queue holds fetches everything and also shows that a limit above
  // the size returns just what is there.
  for (const QueuedEvent& e : queue.Oldest(queue.size() + 1))
    names.push_back(nlohmann::json::parse(e.object).at("name").get<std::string>());
  return names;
}

// Both ends are included: NameRange(16, 25) gives ten names. A last below first gives an empty
// list.
std::vector<std::string> NameRange(int first, int last) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) names.push_back("e" + std::to_string(n));
  return names;
}

TEST(EventQueue, KeepsEventsOldestFirstAndRemovesAnAcknowledgedBatch) {
  EventQueue queue;
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.IsPersistent()) << "memory until opened";
  for (int n = 1; n <= 5; ++n) queue.Push(Numbered(n), 1000 + n);
  queue.Push(Event{"level_success", {{"level_name", "Level0"}, {"Score", 120}}, "GamePlay"}, 2000);
  ASSERT_EQ(queue.size(), 6u);

  const std::vector<QueuedEvent> batch = queue.Oldest(3);
  ASSERT_EQ(batch.size(), 3u);
  // Ids rise in the order of pushing. RemoveThrough depends on this, as it takes a single id as
  // the boundary between acknowledged and waiting events.
  EXPECT_LT(batch[0].id, batch[1].id);
  EXPECT_LT(batch[1].id, batch[2].id);
  EXPECT_EQ(batch[0].timeMs, 1001);
  EXPECT_EQ(nlohmann::json::parse(batch[2].object).at("name"), "e3");

  // Removes this id and everything older: of the six events e1 to e3 go, and e4, e5 and
  // level_success stay.
  queue.RemoveThrough(batch.back().id);
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"e4", "e5", "level_success"}));
  const QueuedEvent last = queue.Oldest(3).back();
  EXPECT_EQ(last.timeMs, 2000);
  const nlohmann::json object = nlohmann::json::parse(last.object);
  EXPECT_EQ(object.at("screen"), "GamePlay");
  // Compared as parsed objects, so key order plays no part, but the number 120 must not have
  // turned into the text "120".
  EXPECT_EQ(object.at("params"), nlohmann::json::parse(R"({"level_name":"Level0","Score":120})"));

  // Removing through an id already gone, or one below every id, changes nothing.
  queue.RemoveThrough(batch.front().id);
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_TRUE(queue.Clear());
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(queue.Oldest(10).empty());
}

TEST(EventQueue, IdsAreNeverReusedSoALateAcknowledgementCannotRemoveNewerEvents) {
  EventQueue queue;
  queue.Push(Numbered(1), 0);
  queue.Push(Numbered(2), 0);
  // This is the id of e2. If ids started over after Clear, e3 would get a low id and the late
  // RemoveThrough would delete an event that was never sent.
  const std::int64_t sentThrough = queue.Oldest(2).back().id;
  ASSERT_TRUE(queue.Clear());
  queue.Push(Numbered(3), 0);
  EXPECT_GT(queue.Oldest(1).front().id, sentThrough);
  queue.RemoveThrough(sentThrough);
  EXPECT_EQ(Names(queue), std::vector<std::string>{"e3"});
}

TEST(EventQueue, PastItsCapacityTheOldestAreDroppedWithOneLogLinePerRunOfDrops) {
  log::Capture logs;
  EventQueue queue(10);
  // Pushes 11 to 25 each push out the oldest event, so 15 are dropped and e16 to e25 remain. All
  // 15 form one run, hence the single warning.
  for (int n = 1; n <= 25; ++n) queue.Push(Numbered(n), n);
  EXPECT_EQ(queue.size(), 10u);
  EXPECT_EQ(queue.dropped(), 15u);
  EXPECT_EQ(Names(queue), NameRange(16, 25));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.Contains("upload queue is full (10 events)", LogLevel::Warning));

  // Uploads catch up, then the queue fills again: a new run of drops, a new line.
  queue.RemoveThrough(queue.Oldest(5).back().id);
  // Removing five leaves e21 to e25, and these five pushes bring the queue back to exactly 10
  // without a drop. Only e31 overflows it, pushing out e21 and starting a second run with its own
  // warning.
  for (int n = 26; n <= 30; ++n) queue.Push(Numbered(n), n);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1) << "full again, nothing dropped yet";
  queue.Push(Numbered(31), 31);
  EXPECT_EQ(queue.size(), 10u);
  EXPECT_EQ(Names(queue), NameRange(22, 31));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 2);
}

class EventQueueFile : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_ / std::string(EventQueue::kFileName); }
  test::TempDir dir_;
};

TEST_F(EventQueueFile, TheQueueSurvivesARestartWithRemovalsAndClearsKept) {
  {
    EventQueue queue;
    ASSERT_TRUE(queue.Open(File()));
    EXPECT_TRUE(queue.IsPersistent());
    // The times are 501 to 504, so once e1 is removed the oldest event after reopening must show
    // 502. Each queue lives in its own scope, so the file is released before the next one opens
    // it.
    for (int n = 1; n <= 4; ++n) queue.Push(Numbered(n), 500 + n);
    queue.RemoveThrough(queue.Oldest(1).front().id);
  }
  {
    EventQueue queue;
    ASSERT_TRUE(queue.Open(File()));
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(Names(queue), NameRange(2, 4));
    EXPECT_EQ(queue.Oldest(1).front().timeMs, 502);
    ASSERT_TRUE(queue.Clear());
    queue.Push(Numbered(5), 0);
  }
  EventQueue queue;
  ASSERT_TRUE(queue.Open(File()));
  EXPECT_EQ(Names(queue), std::vector<std::string>{"e5"}) << "the clear reached the file";
}

TEST_F(EventQueueFile, AFileOverASmallerCapacityIsTrimmedWhenOpened) {
  {
    EventQueue big(100);
    ASSERT_TRUE(big.Open(File()));
    for (int n = 1; n <= 30; ++n) big.Push(Numbered(n), n);
  }
  EventQueue small(8);
  // Open applies the capacity of the queue that opens the file: of 30 stored events the 22 oldest
  // go and e23 to e30 stay.
  ASSERT_TRUE(small.Open(File()));
  EXPECT_EQ(small.size(), 8u);
  EXPECT_EQ(Names(small), NameRange(23, 30));
}

TEST_F(EventQueueFile, ADamagedFileIsMovedAsideAndAFreshQueueStarts) {
  // 4096 letters are no readable queue file. Open renames it with a numbered suffix, so its bytes
  // are kept, then starts an empty queue under the original name and still returns true.
  test::WriteFileBytes(File(), std::string(4096, 'x'));
  log::Capture logs;
  EventQueue queue;
  ASSERT_TRUE(queue.Open(File()));
  EXPECT_TRUE(queue.IsPersistent());
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(std::filesystem::exists(File().string() + ".damaged-1"));
  EXPECT_TRUE(logs.Contains("is damaged", LogLevel::Warning));
  queue.Push(Numbered(1), 0);
  EXPECT_EQ(queue.size(), 1u);
}

TEST_F(EventQueueFile, AFileThatCannotBeOpenedLeavesAWorkingQueueInMemory) {
  std::filesystem::create_directory(File());  // a folder in the file's place
  log::Capture logs;
  EventQueue queue;
  // A false result means only that nothing is stored on disk. The same object goes on taking
  // events in memory, so a caller can keep using it without a second code path.
  EXPECT_FALSE(queue.Open(File()));
  EXPECT_FALSE(queue.IsPersistent());
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("in memory only", LogLevel::Error));
  for (int n = 1; n <= 3; ++n) queue.Push(Numbered(n), 0);
  EXPECT_EQ(Names(queue), NameRange(1, 3));
  EXPECT_TRUE(std::filesystem::is_directory(File())) << "left as it was";
}

}  // namespace
}  // namespace tf::analytics
