#pragma once
// The game's side of the analytics upload: an engine system the app installs beside the
// uploader, so uploads run in every scene (the analytics component is in some scenes only). Each
// frame it reads the consent from the settings ("Policy": keys::PolicyAgreed means agreed; a
// cheap read from the store's memory), hands the uploader the reply of the batch in flight and,
// when a batch is due, the endpoint and application identifier from the settings and the
// world's web client (none: treated as offline).

#include <iosfwd>
#include <string>

#include "engine/core/system.h"
#include "packages/analytics/event_queue.h"
#include "packages/analytics/event_uploader.h"

namespace tf {
class World;
}

namespace tf::game {

class Settings;

class AnalyticsUploadSystem : public EngineSystem {
 public:
  explicit AnalyticsUploadSystem(analytics::EventUploader& uploader) : uploader_(uploader) {}
  /// The last thing in the frame: a button that gave or withdrew consent counts the same frame.
  int Order() const override { return 2000; }
  void EndFrame(World& world) override;

  /// The system the app installed, or null (tests, tools: nothing is uploaded).
  static AnalyticsUploadSystem* Of(World& world);
  analytics::EventUploader& uploader() { return uploader_; }

 private:
  analytics::EventUploader& uploader_;
};

/// Withdraws the player's agreement: stops uploads and deletes every queued event now (before
/// "Policy" goes back to 1, so a crash in between cannot leave events that a later agreement
/// would send). The settings screen's withdrawal button calls this.
void WithdrawAnalyticsConsent(World& world);

/// What the settings say about uploading.
struct AnalyticsUploadState {
  bool agreed = false;
  std::string endpoint;
  std::string appId;
  bool on() const { return agreed && !endpoint.empty(); }
};
AnalyticsUploadState ReadAnalyticsUploadState(const Settings& settings);

/// The readable listing of `tidefang --analytics-dump`: whether uploading is on and to where,
/// then each queued event on a line of its own with its parameters, oldest first.
void WriteAnalyticsDump(std::ostream& out, const AnalyticsUploadState& state, const analytics::EventQueue& queue);

}  // namespace tf::game
