/*
 * Turns events into the JSON that is uploaded, and a stored event back into a line for people to
 * read. EncodeUploadEvent makes one object per event; EncodeUploadBody later wraps those finished
 * strings without checking them, so each must already be a complete JSON object. The ordered JSON
 * type keeps keys in the order they were inserted.
 */
#include "packages/analytics/upload_format.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

namespace tf::analytics {
namespace {

using Json = nlohmann::ordered_json;

// Replacement instead of an exception for text that is not valid UTF-8.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string EncodeUploadEvent(const Event& event, std::int64_t timeMs) {
  Json params = Json::object();
  for (const Parameter& p : event.parameters) {
    if (const auto* text = std::get_if<std::string>(&p.value)) params[p.name] = *text;
    else params[p.name] = std::get<std::int64_t>(p.value);
  }
  Json object;
  object["name"] = event.name;
  object["time"] = timeMs;
  object["screen"] = event.screen;
  object["params"] = std::move(params);
  return Dump(object);
}

std::string EncodeUploadBody(std::string_view appId, const std::vector<std::string_view>& eventObjects) {
  // The stored objects are already JSON; they are joined as they are rather than parsed again.
  std::string body = "{\"app\":" + Dump(Json(std::string(appId))) + ",\"events\":[";
  for (size_t i = 0; i < eventObjects.size(); ++i) {
    if (i > 0) body += ',';
    body += eventObjects[i];
  }
  body += "]}";
  return body;
}

std::string DescribeUploadEvent(std::string_view eventObject) {
  // The false turns parse exceptions off: bad text yields a discarded value, which is not an
  // object and so ends in the unreadable branch.
  const Json j = Json::parse(eventObject, nullptr, false);
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return "(unreadable event)";
  std::string line = j["name"].get<std::string>();
  if (j.contains("screen") && j["screen"].is_string() && !j["screen"].get<std::string>().empty())
    line += "  screen=" + j["screen"].get<std::string>();
  if (j.contains("params") && j["params"].is_object() && !j["params"].empty()) {
    // This space and the one before each name make the double gap that sets the parameters apart.
    line += " ";
    for (const auto& [name, value] : j["params"].items()) line += " " + name + "=" + Dump(value);
  }
  return line;
}

std::string FormatUtcMilliseconds(std::int64_t timeMs) {
  // Rounds down for times before 1970 too, so the milliseconds stay within 0 to 999: -1 gives
  // second -1 and 999 ms, shown as 23:59:59.999 on 1969-12-31.
  const std::time_t seconds = static_cast<std::time_t>(timeMs >= 0 ? timeMs / 1000 : (timeMs - 999) / 1000);
  const int millis = static_cast<int>(timeMs - static_cast<std::int64_t>(seconds) * 1000);
  std::tm utc{};
  if (!gmtime_r(&seconds, &utc)) return std::to_string(timeMs) + " ms";
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d UTC", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

}  // namespace tf::analytics
