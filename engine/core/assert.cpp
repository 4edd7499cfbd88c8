/*
 * Builds one line of text for a failed assertion, then either prints it to stderr and ends the
 * process or passes it to the engine log and returns.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace tf::detail {

std::string AssertionText(const char* cond, std::string_view message, const char* file, int line,
                          const char* function) {
  std::string text = "assertion failed: ";
  text += cond;
  text += " (";
  text += message;
  text += ") at ";
  text += file;
  text += ':';
  text += std::to_string(line);
  text += " in ";
  text += function;
  return text;
}

void AssertionStop(const char* cond, std::string_view message, const char* file, int line, const char* function) {
  // Straight to stderr: the log may be captured or muted, and the process ends here.
  const std::string text = AssertionText(cond, message, file, line, function);
  std::fprintf(stderr, "%s\n", text.c_str());
  // Flushed by hand because abort() need not flush open streams.
  std::fflush(stderr);
  std::abort();
}

void AssertionLog(const char* cond, std::string_view message, const char* file, int line, const char* function) {
  // Control returns to the caller, so the code after the check runs with its condition false.
  log::Error(AssertionText(cond, message, file, line, function));
}

}  // namespace tf::detail
