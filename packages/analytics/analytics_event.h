#pragma once
// One analytics event as the client records it: a name, its parameters in the order given and the
// screen that was current when it was logged.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tf::analytics {

/// The service's own name for the start of a level.
inline constexpr std::string_view kEventLevelStart = "level_start";
/// The service's own name for the parameter that names a level.
inline constexpr std::string_view kParameterLevelName = "level_name";

/// A parameter value: text or a whole number.
using ParameterValue = std::variant<std::string, std::int64_t>;

/// One named parameter of an event.
struct Parameter {
  std::string name;
  ParameterValue value;

  Parameter(std::string_view n, std::string_view text) : name(n), value(std::string(text)) {}
  Parameter(std::string_view n, const char* text) : name(n), value(std::string(text)) {}
  Parameter(std::string_view n, std::int64_t number) : name(n), value(number) {}
  Parameter(std::string_view n, std::int32_t number) : name(n), value(std::int64_t{number}) {}

  bool operator==(const Parameter&) const = default;
};

/// One logged event.
struct Event {
  std::string name;
  std::vector<Parameter> parameters;
  std::string screen;  // "" when no screen was set

  bool operator==(const Event&) const = default;
};

}  // namespace tf::analytics
