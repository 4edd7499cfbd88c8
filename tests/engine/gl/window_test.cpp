// The window without a display: creation fails with an error that names --headless, so the app
// can tell the player how to run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/gl/window.h"

namespace tf::test {
namespace {

TEST(Window, WithoutADisplayCreationFailsNamingHeadless) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  log::Capture logs;
  log::SetEcho(false);
  std::string error;
  auto window = Window::Create({}, &error);
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_TRUE(logs.Contains("--headless", LogLevel::Error));
}

}  // namespace
}  // namespace tf::test
