#pragma once
// The baby-care stage's buttons: play, the social page, the rating panel and a screenshot kept
// in the data folder. Screenshots are named by local time, "yyyy-MM-dd-HHmmss.png"; a second one
// within the same second gets "-2" (then "-3", ...) before ".png" rather than replacing the first.

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
struct Bitmap;
}

namespace tf::game {

/// "yyyy-MM-dd-HHmmss" of a local time (24-hour clock).
std::string ScreenshotStamp(const std::tm& local);
/// The first free file name in `folder` for a screenshot taken at `local`.
std::filesystem::path FreeScreenshotPath(const std::filesystem::path& folder, const std::tm& local);

class GUIManager : public Component {
  TF_COMPONENT(GUIManager, Component)
 public:
  /// The rating panel, hidden until the restart button shows it.
  ObjectRef RatePanel;

  /// Takes the picture of this frame; by default the render system's capture. Tests and tools
  /// put their own here (false: no picture this time).
  std::function<bool(World&, const std::function<void(const Bitmap&)>&)> capture;
  /// The local time a screenshot is named by; by default the system clock.
  std::function<std::tm()> localTime;

  static void Describe(ClassBuilder<GUIManager>& b);

  void PlayButtonMouseDown();
  void FBLikeButtonMouseDown();
  void RestartButtonMouseDown();
  void ShareButtonMouseDown();

  /// Where the last screenshot went (empty before one was saved).
  const std::filesystem::path& lastScreenshot() const { return lastScreenshot_; }

 private:
  Routine ShareScreenshot();
  void Save(const Bitmap& picture);

  std::filesystem::path lastScreenshot_;
};

}  // namespace tf::game
