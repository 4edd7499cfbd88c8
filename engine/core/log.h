#pragma once
// The engine log: one process-wide sink with levels. Tests capture it to assert on lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// One line as it reached the log.
struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {

/// Writes one line; lines below the minimum level are dropped.
void Write(LogLevel level, std::string_view text);
inline void Debug(std::string_view t) { Write(LogLevel::Debug, t); }
inline void Info(std::string_view t) { Write(LogLevel::Info, t); }
inline void Warning(std::string_view t) { Write(LogLevel::Warning, t); }
inline void Error(std::string_view t) { Write(LogLevel::Error, t); }

/// Lines below this level are dropped (default Info).
void SetMinimumLevel(LogLevel level);
/// Whether stderr echo is on (default on); tests turn it off while capturing.
void SetEcho(bool on);
const char* LevelName(LogLevel level);

/// Collects every line written while alive (nesting allowed; the innermost sees them too).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  /// Whether some line contains `fragment` (at `level` or above).
  bool Contains(std::string_view fragment, LogLevel atLeast = LogLevel::Debug) const;
  /// Number of lines at `level` or above.
  int Count(LogLevel atLeast) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  Capture* outer_;
  bool echoWas_;
};

}  // namespace log
}  // namespace tf
