/*
 * Moves queued events to the endpoint one batch at a time, as a small state machine stepped by the
 * caller's clock. Send takes the oldest events, remembers their last id and count, and posts them;
 * a later Poll reads the reply and either deletes through that id or lets ScheduleRetry push
 * nextAttemptAt_ forward. Due holds Send back until that time has come and no request is out. Poll
 * has to keep being called, since it is what frees the slot after a reply and repeats a refused
 * delete.
 */
#include "packages/analytics/event_uploader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "packages/analytics/upload_format.h"

namespace tf::analytics {
namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

std::string Events(std::size_t n) { return std::to_string(n) + (n == 1 ? " event" : " events"); }

bool Acknowledged(const platform::WebResponse& r) { return r.ok() && r.status >= 200 && r.status < 300; }

}  // namespace

EventUploader::EventUploader(EventQueue& queue, UploadSettings settings, std::uint64_t seed)
    : queue_(queue), settings_(settings), random_(seed) {
  TF_ASSERT(settings_.batchSize > 0, "a batch holds at least one event");
  TF_ASSERT(settings_.firstRetrySeconds > 0 && settings_.longestRetrySeconds >= settings_.firstRetrySeconds,
            "retry delays must grow from a positive first delay");
  TF_ASSERT(settings_.jitter >= 0 && settings_.jitter < 1, "jitter is a fraction below 1");
}

void EventUploader::SetAgreed(bool agreed) {
  // A first call with false does not get here, so events left in the queue from an earlier run
  // survive until a real change from agreed to not agreed.
  if (agreementKnown_ && agreed_ && !agreed) Withdraw();
  if (agreed && !agreed_ && agreementKnown_) log::Info("analytics: agreement given; queued events will be uploaded");
  agreed_ = agreed;
  agreementKnown_ = true;
}

void EventUploader::Withdraw() {
  const std::size_t queued = queue_.size();
  inFlight_.reset();  // its reply, if any, no longer counts
  failures_ = 0;
  nextAttemptAt_ = 0;
  agreed_ = false;
  agreementKnown_ = true;
  clearOwed_ = !queue_.Clear();
  log::Info("analytics: agreement withdrawn; uploads stopped, " + Events(queued) + " deleted from the queue" +
            (clearOwed_ ? " (the file refused; retried)" : ""));
}

void EventUploader::Poll(double now) {
  if (clearOwed_) clearOwed_ = !queue_.Clear();
  if (!inFlight_ || !inFlight_->isDone()) return;
  const platform::WebResponse& reply = inFlight_->response();
  if (Acknowledged(reply)) {
    // Removal goes by id, not by count: events pushed while the request was out have larger ids
    // and stay queued.
    queue_.RemoveThrough(batchLastId_);
    log::Info("analytics: uploaded " + Events(batchCount_) + " (HTTP " + std::to_string(reply.status) + ")");
    failures_ = 0;
    nextAttemptAt_ = now;  // the rest goes on the next frame
  } else {
    ScheduleRetry(now, reply.ok() ? "HTTP " + std::to_string(reply.status) : reply.error);
  }
  // Released last, because `reply` may refer into the request this pointer holds.
  inFlight_.reset();
}

void EventUploader::ScheduleRetry(double now, const std::string& why) {
  ++failures_;
  // Doubling from the first delay; the exponent is bounded so the power never overflows.
  const double base = settings_.firstRetrySeconds * std::pow(2.0, std::min(failures_ - 1, 30));
  const double factor = 1.0 + static_cast<double>(random_.Range(-settings_.jitter, settings_.jitter));
  // With the defaults the base runs 5, 10, 20 s and so on; jitter spreads the 20 over 16 to 24.
  // Capping after the jitter keeps the limit firm: the eighth failure's 640 s lands between 512
  // and 600.
  const double delay = std::min(base * factor, settings_.longestRetrySeconds);
  nextAttemptAt_ = now + delay;
  log::Warning("analytics: upload of " + Events(batchCount_) + " failed (" + why + "); try " +
               std::to_string(failures_ + 1) + " in " + Seconds(delay));
}

bool EventUploader::Due(double now) const {
  return agreed_ && !inFlight_ && !queue_.empty() && now >= nextAttemptAt_;
}

void EventUploader::Send(double now, platform::WebClient* web, const UploadTarget& target) {
  if (!Due(now)) return;
  // Not a failure: nothing was tried, so the retry delay does not grow.
  if (target.endpoint.empty() || !web || web->Reachability() == platform::NetworkReachability::NotReachable) {
    nextAttemptAt_ = now + settings_.idleCheckSeconds;
    return;
  }
  const std::vector<QueuedEvent> batch = queue_.Oldest(settings_.batchSize);
  if (batch.empty()) return;  // the queue could not be read (logged)
  std::vector<std::string_view> objects;
  objects.reserve(batch.size());
  // The views point into the strings of `batch`, which must stay alive and unchanged until the
  // body is encoded below.
  for (const QueuedEvent& e : batch) objects.push_back(e.object);
  // Oldest returns ascending ids, so the last element bounds the whole batch.
  batchLastId_ = batch.back().id;
  batchCount_ = batch.size();
  inFlight_ = web->Post(target.endpoint, std::string(kUploadContentType), EncodeUploadBody(target.appId, objects));
}

}  // namespace tf::analytics
