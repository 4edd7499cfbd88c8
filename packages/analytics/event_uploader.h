#pragma once
// Sends the queued events to the analytics endpoint in batches, once the player has agreed.
//
// - Nothing is sent before agreement; events logged before it wait in the queue and go after.
// - One batch in flight at a time: the oldest `batchSize` events as one POST (upload_format.h).
//   A batch leaves the queue only on a 2xx reply, so a crash or a lost reply between the send
//   and the acknowledgement means the batch is sent again, never that it is lost.
// - Any other outcome (no connection, a timeout, a 5xx, a 4xx) keeps the batch and retries after
//   a delay that doubles with each failure in a row, from `firstRetrySeconds` up to
//   `longestRetrySeconds`, each scaled by a seeded random factor so many devices do not retry
//   in step. A 2xx resets the delay.
// - Without a web client, an endpoint or a network the uploader looks again after
//   `idleCheckSeconds`; that is no failure and does not lengthen the delay.
// - Withdrawing agreement stops uploads and deletes the queue (on disk too); the reply of a
//   batch still in flight is ignored.
//
// The HTTP work runs off the main thread inside the web client; everything here runs on the
// main loop, driven by the caller's clock (seconds; the app passes unscaled game time).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/platform/web_client.h"
#include "packages/analytics/event_queue.h"

namespace tf::analytics {

struct UploadSettings {
  std::size_t batchSize = 50;
  double firstRetrySeconds = 5;
  double longestRetrySeconds = 600;
  /// Each retry delay is scaled by a factor drawn from [1 - jitter, 1 + jitter], then capped.
  float jitter = 0.2f;
  double idleCheckSeconds = 30;
};

/// Where a batch goes and which application it speaks for; read by the caller when one is due.
struct UploadTarget {
  std::string endpoint;  // "" = no upload
  std::string appId;
};

class EventUploader {
 public:
  /// `seed` feeds the uploader's own random source (the game's draws stay as they are).
  explicit EventUploader(EventQueue& queue, UploadSettings settings = {}, std::uint64_t seed = 1);
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  /// Whether the player has agreed. A change from agreed to not agreed withdraws (see Withdraw);
  /// the first call only sets the state.
  void SetAgreed(bool agreed);
  bool agreed() const { return agreed_; }
  /// Stops uploads and deletes every queued event, the file's too (retried on later Polls when
  /// the file refuses the delete). Later events queue again and wait for a new agreement.
  void Withdraw();

  /// Picks up the reply of the batch in flight: a 2xx removes the batch, anything else schedules
  /// a retry.
  void Poll(double now);
  /// Whether a batch should be sent now: agreed, none in flight, events queued, delay passed.
  bool Due(double now) const;
  /// Sends the next batch to `target.endpoint` through `web` (may be null: no web).
  void Send(double now, platform::WebClient* web, const UploadTarget& target);

  bool inFlight() const { return inFlight_ != nullptr; }
  /// Failed sends in a row (0 after a 2xx).
  int failures() const { return failures_; }
  /// When the next batch may go (seconds on the caller's clock).
  double nextAttemptAt() const { return nextAttemptAt_; }
  const UploadSettings& settings() const { return settings_; }

 private:
  void ScheduleRetry(double now, const std::string& why);

  EventQueue& queue_;
  UploadSettings settings_;
  Random random_;
  bool agreed_ = false;
  bool agreementKnown_ = false;
  bool clearOwed_ = false;
  std::shared_ptr<const platform::WebRequest> inFlight_;
  std::int64_t batchLastId_ = 0;
  std::size_t batchCount_ = 0;
  int failures_ = 0;
  double nextAttemptAt_ = 0;
};

}  // namespace tf::analytics
