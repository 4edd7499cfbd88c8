#pragma once
// What the uploader sends: one POST per batch, a JSON body
//   {"app": "com.tidefang.game",
//    "events": [{"name": "level_success", "time": 1798282800123, "screen": "GamePlay",
//                "params": {"level_name": "Level0", "Score": 120}}, ...]}
// "time" is when the event was logged, in milliseconds since 1970-01-01 UTC; "screen" is "" when
// none was set; "params" keeps the parameters in the order they were logged (text values as JSON
// strings, whole numbers as JSON numbers; a name given twice keeps its last value). docs/analytics.md describes it for the receiving side.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packages/analytics/analytics_event.h"

namespace tf::analytics {

/// The content type of an upload body.
inline constexpr std::string_view kUploadContentType = "application/json";

/// The JSON object of one event inside "events".
std::string EncodeUploadEvent(const Event& event, std::int64_t timeMs);

/// The whole body of one batch around event objects made by EncodeUploadEvent.
std::string EncodeUploadBody(std::string_view appId, const std::vector<std::string_view>& eventObjects);

/// One event object as a readable line: `level_success  screen=GamePlay  level_name="Level0" Score=120`.
/// An object that does not parse reads as "(unreadable event)".
std::string DescribeUploadEvent(std::string_view eventObject);

/// A time in milliseconds since 1970 as "2026-12-26 11:06:37.123 UTC".
std::string FormatUtcMilliseconds(std::int64_t timeMs);

}  // namespace tf::analytics
