#pragma once
// Stand-in for the mobile analytics service's client library: the dependency check the service
// asks for before use, named events with text and integer parameters, and the current screen.
// Every event is kept in memory (a run logs a handful per quest); given a folder, each is also
// appended to analytics.jsonl there (see event_log_file.h), and, given an upload queue, queued
// there with the time it was logged for the uploader (event_uploader.h). Main loop only; not
// thread-safe.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packages/analytics/analytics_event.h"
#include "packages/analytics/event_log_file.h"

namespace tf::analytics {

class EventQueue;

/// Milliseconds since 1970-01-01 UTC now (the system clock).
std::int64_t SystemTimeMs();

/// Outcome of the dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableMissing,
  UnavailableUpdateRequired,
  UnavailableOther,
};

/// Readable name of a status, for log lines ("Available", "UnavailableMissing"...).
const char* DependencyStatusName(DependencyStatus status);

/// A dependency check in flight. Its completion flag is atomic so a client that finishes the
/// check elsewhere may set it; readers poll it from the main loop.
class DependencyCheck {
 public:
  bool IsCompleted() const { return completed_.load(std::memory_order_acquire); }
  /// The outcome; UnavailableOther until the check has completed.
  DependencyStatus Result() const { return IsCompleted() ? result_ : DependencyStatus::UnavailableOther; }

 private:
  friend class AnalyticsClient;
  void Complete(DependencyStatus status) {
    result_ = status;
    completed_.store(true, std::memory_order_release);
  }
  DependencyStatus result_ = DependencyStatus::UnavailableOther;
  std::atomic<bool> completed_{false};
};

class AnalyticsClient {
 public:
  /// The events file inside the folder given to OpenLog.
  static constexpr std::string_view kLogFileName = "analytics.jsonl";

  /// Memory only until OpenLog.
  AnalyticsClient() = default;
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  /// Appends later events to `folder`/analytics.jsonl; false (logged once) when the file cannot
  /// be opened, and events then stay in memory only.
  bool OpenLog(const std::filesystem::path& folder);
  bool IsLogOpen() const { return file_.IsOpen(); }
  /// The file events go to ("" when memory only).
  std::filesystem::path logPath() const { return file_.IsOpen() ? file_.path() : std::filesystem::path(); }

  /// Later events are also queued for upload in `queue` (null: none); the queue must outlive
  /// the client or be unset first.
  void SetUploadQueue(EventQueue* queue) { queue_ = queue; }
  EventQueue* uploadQueue() const { return queue_; }
  /// The clock that stamps queued events (SystemTimeMs unless set; tests fix it).
  void SetClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

  /// Starts the check of the platform dependencies. It completes with the configured status at
  /// once, or when CompleteHeldChecks runs while checks are held.
  std::shared_ptr<const DependencyCheck> CheckAndFixDependenciesAsync();

  /// Logs an event without parameters.
  void LogEvent(std::string_view name);
  /// Logs an event with one text parameter.
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);
  /// Logs an event with one integer parameter.
  void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value);
  /// Logs an event with its parameters in the order given.
  void LogEvent(std::string_view name, std::vector<Parameter> parameters);
  /// Sets the current screen; later events carry it.
  void SetCurrentScreen(std::string_view screenName);
  const std::string& currentScreen() const { return screen_; }

  /// Every event logged so far, oldest first.
  const std::vector<Event>& events() const { return events_; }

  // Stand-in controls: there are no platform dependencies here, so the check reports what it is
  // told (Available by default), now or when released.
  /// The status later checks complete with.
  void SetDependencyStatus(DependencyStatus status) { status_ = status; }
  /// While on, checks stay pending until CompleteHeldChecks.
  void SetHoldDependencyChecks(bool hold) { hold_ = hold; }
  /// Completes every pending check with the configured status.
  void CompleteHeldChecks();

 private:
  void Record(Event event);

  std::vector<Event> events_;
  std::string screen_;
  EventLogFile file_;
  EventQueue* queue_ = nullptr;
  std::function<std::int64_t()> clock_ = SystemTimeMs;
  DependencyStatus status_ = DependencyStatus::Available;
  bool hold_ = false;
  std::vector<std::shared_ptr<DependencyCheck>> held_;
};

}  // namespace tf::analytics
