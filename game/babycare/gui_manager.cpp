/*
 * Handles the stage's buttons, the longest path being the screenshot. ShareButtonMouseDown starts
 * a routine that waits for the end of the frame and asks for a capture, through the replaceable
 * hook or the render system. The picture comes back through a callback to Save, which picks a free
 * file name, encodes a PNG and writes it. Failures along the way are logged and leave
 * lastScreenshot_ as it was.
 */
#include "game/babycare/gui_manager.h"

#include <cstdio>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/open_url.h"
#include "engine/render/bitmap.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "game/babycare/sound_manager.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(GUIManager);

namespace {
// The scene the play button opens: the second of the scene list.
constexpr int kPlayScene = 1;
// More than anybody takes in one second; past it the last name is replaced.
constexpr int kMaxSameSecond = 99;

// localtime_r fills the caller's own struct, so the result does not depend on the buffer that
// localtime shares between calls.
std::tm SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The render system's picture of this frame, when this run draws one.
bool RenderCapture(World& world, const std::function<void(const Bitmap&)>& done) {
  RenderSystem* render = RenderSystem::Of(world);
  // The null renderer has no picture to give, so it is reported as false and the callback is not
  // requested.
  if (!render || dynamic_cast<NullRenderer*>(&render->renderer())) return false;
  render->RequestCapture(done);
  return true;
}
}  // namespace

std::string ScreenshotStamp(const std::tm& local) {
  char text[96];
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 print as 2025-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::filesystem::path FreeScreenshotPath(const std::filesystem::path& folder, const std::tm& local) {
  const std::string stamp = ScreenshotStamp(local);
  std::filesystem::path path = folder / (stamp + ".png");
  std::error_code ec;
  // If the plain name and "-2" exist, "-3" is returned. An error from exists lands in ec and reads
  // as not existing, which ends the search without throwing.
  for (int n = 2; n <= kMaxSameSecond && std::filesystem::exists(path, ec); ++n)
    path = folder / (stamp + "-" + std::to_string(n) + ".png");
  return path;
}

void GUIManager::Describe(ClassBuilder<GUIManager>& b) {
  b.Field("RatePanel", &GUIManager::RatePanel);
  b.Message("PlayButtonMouseDown", &GUIManager::PlayButtonMouseDown)
      .Message("FBLikeButtonMouseDown", &GUIManager::FBLikeButtonMouseDown)
      .Message("RestartButtonMouseDown", &GUIManager::RestartButtonMouseDown)
      .Message("ShareButtonMouseDown", &GUIManager::ShareButtonMouseDown);
}

void GUIManager::PlayButtonMouseDown() {
  if (SoundManager* s = SoundManager::instance(world())) s->PlayButtonSound();
  world().LoadScene(kPlayScene);
}

void GUIManager::FBLikeButtonMouseDown() {
  platform::OpenUrl(Settings::Of(world()).Get(keys::SocialPageAddress));
}

void GUIManager::RestartButtonMouseDown() {
  if (GameObject* panel = RatePanel.Get()) panel->SetActive(true);
}

void GUIManager::ShareButtonMouseDown() { StartRoutine(ShareScreenshot()); }

Routine GUIManager::ShareScreenshot() {
  // Waits until the frame has been drawn, so the capture does not catch it half done.
  co_await EndOfFrame{};
  // The callback may run after this component is gone, so it holds a Ref and checks it instead of
  // keeping a bare pointer.
  Ref<GUIManager> self(this);
  auto done = [self](const Bitmap& picture) {
    if (GUIManager* gui = self.Get()) gui->Save(picture);
  };
  const bool taken = capture ? capture(world(), done) : RenderCapture(world(), done);
  if (!taken) log::Info("screenshot: this run draws no picture; nothing saved");
}

void GUIManager::Save(const Bitmap& picture) {
  if (picture.width <= 0 || picture.height <= 0) {
    log::Warning("screenshot: the frame could not be read; nothing saved");
    return;
  }
  const DataFolder* folder = world().Service<DataFolder>();
  if (!folder || folder->path.empty()) {
    log::Warning("screenshot: no data folder in this run; nothing saved");
    return;
  }
  const std::filesystem::path path = FreeScreenshotPath(folder->path, localTime ? localTime() : SystemLocalTime());
  log::Info("screenshot: " + path.string());
  const std::vector<uint8_t> png = EncodePng(picture);
  if (const FileStatus written = WriteFileAtomic(path, png); !written) {
    log::Warning("screenshot: " + written.error);
    return;
  }
  // Set after the write has succeeded, so it does not name a file that failed to be saved.
  lastScreenshot_ = path;
}

}  // namespace tf::game
