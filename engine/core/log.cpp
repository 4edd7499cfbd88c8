/*
 * Hands each line to the open captures, then prints it to stderr if its level and the echo switch
 * allow. Captures form a linked stack headed by gCapture, so they must be destroyed in reverse
 * order of creation.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace tf::log {
namespace {
LogLevel gMinimum = LogLevel::Info;
bool gEcho = true;
Capture* gCapture = nullptr;
}  // namespace

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Write(LogLevel level, std::string_view text) {
  // Captures see every line, so tests can assert on debug lines too.
  for (Capture* c = gCapture; c; c = c->outer_) c->lines_.push_back({level, std::string(text)});
  if (level < gMinimum || !gEcho) return;
  // A string_view need not end in a null, so its length goes in as the precision.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void SetMinimumLevel(LogLevel level) { gMinimum = level; }
void SetEcho(bool on) { gEcho = on; }

Capture::Capture() : outer_(gCapture), echoWas_(gEcho) {
  gCapture = this;
  gEcho = false;
}

// Restores the echo setting found at construction, which also undoes any SetEcho call made during
// the capture.
Capture::~Capture() {
  gCapture = outer_;
  gEcho = echoWas_;
}

bool Capture::Contains(std::string_view fragment, LogLevel atLeast) const {
  for (const LogLine& l : lines_)
    if (l.level >= atLeast && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

int Capture::Count(LogLevel atLeast) const {
  int n = 0;
  for (const LogLine& l : lines_) n += l.level >= atLeast ? 1 : 0;
  return n;
}

}  // namespace tf::log
