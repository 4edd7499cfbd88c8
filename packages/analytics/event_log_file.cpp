/*
 * Encodes an event as one JSON line and appends it to the open log. The stream's open state
 * doubles as the on/off switch: a failed write closes it, and later Append calls then return
 * without a word.
 */
#include "packages/analytics/event_log_file.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace tf::analytics {
namespace {

std::string Reason() {
  // The streams set errno on Linux; without it the reason is still worth a line.
  return errno != 0 ? std::strerror(errno) : "unknown error";
}

}  // namespace

std::string EncodeEventLine(const Event& event) {
  // The ordered variant keeps keys as inserted, so a bare "level_start" gives
  // {"event":"level_start"}.
  nlohmann::ordered_json line;
  line["event"] = event.name;
  if (!event.parameters.empty()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Parameter& p : event.parameters) {
      nlohmann::ordered_json entry;
      entry["name"] = p.name;
      if (const auto* text = std::get_if<std::string>(&p.value)) entry["value"] = *text;
      else entry["value"] = std::get<std::int64_t>(p.value);
      list.push_back(std::move(entry));
    }
    line["parameters"] = std::move(list);
  }
  if (!event.screen.empty()) line["screen"] = event.screen;
  // Replacement instead of an exception for text that is not valid UTF-8.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool EventLogFile::Open(const std::filesystem::path& file) {
  // Opening a stream that is already open fails, so a second Open needs this.
  out_.close();
  path_ = file;
  // Cleared so that Reason cannot report an error left by some earlier call.
  errno = 0;
  out_.open(file, std::ios::out | std::ios::app | std::ios::binary);
  if (!out_.is_open()) {
    log::Error("analytics: cannot open '" + file.string() + "' (" + Reason() +
               "); events are kept in memory only this run");
    return false;
  }
  return true;
}

void EventLogFile::Append(const Event& event) {
  if (!out_.is_open()) return;
  errno = 0;
  out_ << EncodeEventLine(event) << '\n';
  // Pushes the line out of the process's buffer now, and lets a write error show in the check
  // below.
  out_.flush();
  if (!out_) {
    log::Error("analytics: cannot write to '" + path_.string() + "' (" + Reason() +
               "); later events are kept in memory only");
    out_.close();
  }
}

}  // namespace tf::analytics
