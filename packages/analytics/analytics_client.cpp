/*
 * Turns each LogEvent call into an Event and passes it to Record, which adds the current screen
 * and hands it to the log file, the upload queue if one is set, and the in-memory list. Dependency
 * checks take a separate path: they complete at once, or wait in held_ until released.
 */
#include "packages/analytics/analytics_client.h"

#include <chrono>
#include <utility>

#include "engine/core/log.h"
#include "packages/analytics/event_queue.h"

namespace tf::analytics {

std::int64_t SystemTimeMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enum.
  return "UnavailableOther";
}

bool AnalyticsClient::OpenLog(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kLogFileName;
  if (!file_.Open(file)) return false;
  log::Info("analytics: events go to '" + file.string() + "'");
  return true;
}

std::shared_ptr<const DependencyCheck> AnalyticsClient::CheckAndFixDependenciesAsync() {
  auto check = std::make_shared<DependencyCheck>();
  // The client and the caller share the check, so completing it later is seen by whoever polls it.
  if (hold_) held_.push_back(check);
  else check->Complete(status_);
  return check;
}

void AnalyticsClient::CompleteHeldChecks() {
  // held_ is emptied before the loop, so each check completes once; all get the status set at
  // release time, not at request time.
  for (const std::shared_ptr<DependencyCheck>& check : std::exchange(held_, {})) check->Complete(status_);
}

void AnalyticsClient::LogEvent(std::string_view name) { Record(Event{std::string(name), {}, {}}); }

void AnalyticsClient::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
  Record(Event{std::string(name), {Parameter(parameter, value)}, {}});
}

void AnalyticsClient::LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
  Record(Event{std::string(name), {Parameter(parameter, value)}, {}});
}

void AnalyticsClient::LogEvent(std::string_view name, std::vector<Parameter> parameters) {
  Record(Event{std::string(name), std::move(parameters), {}});
}

void AnalyticsClient::SetCurrentScreen(std::string_view screenName) { screen_.assign(screenName); }

void AnalyticsClient::Record(Event event) {
  if (event.name.empty()) {
    log::Warning("analytics: an event without a name was dropped");
    return;
  }
  // Must come before Append and Push, which both take the event with its screen; the move into
  // events_ comes last because it empties the event.
  event.screen = screen_;
  file_.Append(event);
  if (queue_) queue_->Push(event, clock_());
  events_.push_back(std::move(event));
}

}  // namespace tf::analytics
