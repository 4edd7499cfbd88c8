/*
 * Checks both behaviours of TF_ASSERT: stopping the process, and logging then carrying on. The
 * stopping branch runs in death tests, which skip themselves when this build does not stop. The
 * logging branch is reached through a function compiled elsewhere with stopping turned off, so it
 * is tested in any build.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/handle.h"
#include "engine/core/log.h"

namespace tf::test {
int ReleaseCheckedPercent(int v);  // assert_release_probe.cpp
}

namespace tf {
namespace {

TEST(AssertDeathTest, StopsWithConditionMessageAndPlace) {
  if (!TF_ASSERT_STOPS) GTEST_SKIP() << "this build logs failed assertions instead of stopping";
  // The threadsafe style runs the test binary again for the child process instead of only forking,
  // which matters once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int index = 7;
  EXPECT_DEATH(TF_ASSERT(index < 3, "index " + std::to_string(index) + " past the end"),
               "assertion failed: index < 3 \\(index 7 past the end\\) at [^ ]*assert_test\\.cpp:[0-9]+ in TestBody");
}

TEST(AssertTest, PassingConditionDoesNotEvaluateTheMessage) {
  int built = 0;
  auto message = [&] {
    ++built;
    return std::string("unused");
  };
  // The message is an expression with a side effect, so `built` would rise if the macro evaluated
  // it before testing the condition.
  TF_ASSERT(built == 0, message());
  EXPECT_EQ(built, 0);
}

TEST(AssertDeathTest, LifeTokenReleasedPastZeroStops) {
  if (!TF_ASSERT_STOPS) GTEST_SKIP() << "this build logs failed assertions instead of stopping";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        LifeToken token;
        token.refs = 0;  // every reference already released
        token.Release();
      },
      "refs > 0 \\(a life token released more often than it was retained\\) at [^ ]*handle\\.h:[0-9]+");
}

TEST(AssertReleaseTest, LogsOncePerCallSiteAndCarriesOn) {
  log::Capture capture;
  EXPECT_EQ(test::ReleaseCheckedPercent(-5), -5);  // carries on with the value it was given
  EXPECT_EQ(test::ReleaseCheckedPercent(-6), -6);  // same site: not logged again
  EXPECT_EQ(test::ReleaseCheckedPercent(50), 50);
  EXPECT_EQ(test::ReleaseCheckedPercent(300), 300);  // another site: logged on its own
  EXPECT_EQ(test::ReleaseCheckedPercent(400), 400);

  // Four failures at two call sites give two lines. ASSERT, because Lines()[1] is read below.
  ASSERT_EQ(capture.Count(LogLevel::Error), 2);
  const std::string& first = capture.Lines()[0].text;
  // The line keeps the value of the first failure, -5, not that of the later -6.
  EXPECT_NE(first.find("assertion failed: v >= 0 (negative percent -5) at "), std::string::npos) << first;
  EXPECT_NE(first.find("assert_release_probe.cpp:"), std::string::npos) << first;
  EXPECT_NE(first.find(" in ReleaseCheckedPercent"), std::string::npos) << first;
  const std::string& second = capture.Lines()[1].text;
  EXPECT_NE(second.find("v <= 100 (percent 300 over 100)"), std::string::npos) << second;
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
}

}  // namespace
}  // namespace tf
