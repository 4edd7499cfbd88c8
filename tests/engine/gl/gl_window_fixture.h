#pragma once
// One real window per test program (Xvfb and Mesa's software rasteriser), and a fresh world with a
// GL render system for each test. Tests skip only when no window can be opened at all.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/window.h"
#include "engine/render/render_system.h"

namespace tf::test {

class GlWindowTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Keeps Mesa's driver mapped after the GL library unloads it at exit, so the leak checker can
    // name it and apply the driver suppressions (mesa_lsan.supp) to what it keeps until exit.
    dlopen("swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    log::SetEcho(false);
    std::string error;
    window_ = Window::Create({}, &error).release();
    if (!window_) skipReason_ = error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no display: " << skipReason_;
    std::string error;
    auto renderer = GlRenderer::Create(*window_, &error);
    ASSERT_NE(renderer, nullptr) << error;
    world_ = std::make_unique<World>(7);
    system_ = &world_->AddSystem<RenderSystem>(std::move(renderer));
  }
  void TearDown() override { world_.reset(); }

  inline static Window* window_ = nullptr;
  inline static std::string skipReason_;
  std::unique_ptr<World> world_;
  RenderSystem* system_ = nullptr;
};

}  // namespace tf::test
