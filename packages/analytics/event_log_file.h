#pragma once
// The analytics client's file sink: one JSON object per line, appended, so a run adds to what the
// earlier runs left and a line cut short by a killed process spoils only itself.
//
// A line: {"event":"level_success","parameters":[{"name":"level_name","value":"Level0"},
// {"name":"Score","value":120}],"screen":"GamePlay"}; a text value is a JSON string, a whole
// number a JSON number; "parameters" and "screen" are left out when empty.

#include <filesystem>
#include <fstream>
#include <string>

#include "packages/analytics/analytics_event.h"

namespace tf::analytics {

/// The JSON line of one event, without the line end.
std::string EncodeEventLine(const Event& event);

/// An append-only JSON-lines file of events. A file that cannot be opened or written is logged
/// once and closed; the caller keeps its events in memory then.
class EventLogFile {
 public:
  /// Opens `file` for appending (creating it); false, logged, when it cannot be opened.
  bool Open(const std::filesystem::path& file);
  bool IsOpen() const { return out_.is_open(); }
  const std::filesystem::path& path() const { return path_; }
  /// Writes one line and flushes it; a failed write is logged and closes the file.
  void Append(const Event& event);

 private:
  std::ofstream out_;
  std::filesystem::path path_;
};

}  // namespace tf::analytics
