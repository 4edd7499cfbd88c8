/*
 * Drives the event uploader once per frame from the stored settings, and offers consent withdrawal
 * and a text listing of the queue. Consent, endpoint and identifier are read afresh from the
 * settings, so no copy here can go stale.
 */
#include "game/analytics/analytics_upload.h"

#include <ostream>

#include "engine/core/world.h"
#include "engine/platform/web_client.h"
#include "game/shell/settings_keys.h"
#include "packages/analytics/upload_format.h"

namespace tf::game {

void AnalyticsUploadSystem::EndFrame(World& world) {
  const Settings settings = Settings::Of(world);
  // Consent goes in before the poll and the due check, so both already work with this frame's
  // answer.
  uploader_.SetAgreed(settings.Get(keys::Policy) == keys::PolicyAgreed);
  const double now = world.time().unscaledTime();
  uploader_.Poll(now);
  // The texts are read only when a batch is due, and the identifier only when there is an
  // endpoint, so waiting without one allocates nothing either.
  if (!uploader_.Due(now)) return;
  analytics::UploadTarget target{settings.Get(keys::AnalyticsEndpoint), {}};
  // With no endpoint the identifier stays empty, but Send is still called.
  if (!target.endpoint.empty()) target.appId = settings.Get(keys::AppId);
  uploader_.Send(now, world.Service<platform::WebClient>(), target);
}

AnalyticsUploadSystem* AnalyticsUploadSystem::Of(World& world) { return world.GetSystem<AnalyticsUploadSystem>(); }

// Without an installed system only the setting is reset, and no queue is touched.
void WithdrawAnalyticsConsent(World& world) {
  if (AnalyticsUploadSystem* system = AnalyticsUploadSystem::Of(world)) system->uploader().Withdraw();
  Settings::Of(world).Set(keys::Policy, keys::Policy.fallback);
}

AnalyticsUploadState ReadAnalyticsUploadState(const Settings& settings) {
  return {settings.Get(keys::Policy) == keys::PolicyAgreed, settings.Get(keys::AnalyticsEndpoint),
          settings.Get(keys::AppId)};
}

// The last branch needs no test of its own: with an endpoint set, on() can be false only because
// the player has not agreed.
void WriteAnalyticsDump(std::ostream& out, const AnalyticsUploadState& state, const analytics::EventQueue& queue) {
  if (state.on()) out << "upload: on, to " << state.endpoint << " as " << state.appId << "\n";
  else if (state.endpoint.empty() && !state.agreed)
    out << "upload: off (no endpoint set; the player has not agreed)\n";
  else if (state.endpoint.empty()) out << "upload: off (no endpoint set)\n";
  else out << "upload: off until the player agrees (would go to " << state.endpoint << ")\n";
  out << "queued: " << queue.size() << (queue.size() == 1 ? " event" : " events") << " (at most "
      << queue.capacity() << ")\n";
  // Asking for as many events as the queue holds lists them all.
  for (const analytics::QueuedEvent& e : queue.Oldest(queue.size()))
    out << "#" << e.id << "  " << analytics::FormatUtcMilliseconds(e.timeMs) << "  "
        << analytics::DescribeUploadEvent(e.object) << "\n";
}

}  // namespace tf::game
