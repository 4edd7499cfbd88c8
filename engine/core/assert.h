#pragma once
// TF_ASSERT(cond, message) guards programmer errors: a broken internal invariant, an index out of an
// engine-owned array, a handle or routine used against its contract. Debug and sanitizer builds stop
// at the first failure with the condition, the message and its place, so the fault is found where it
// happens; release builds log it once per call site and carry on, so one bug does not end a session.
// Bad data from files or the network is never asserted on: it gets a log line and a safe fallback.
//
// `cond` is evaluated in every build; `message` (anything a std::string_view takes) only on failure.

#include <string>
#include <string_view>

// A translation unit may define TF_ASSERT_STOPS itself (the tests compile the release branch so).
#ifndef TF_ASSERT_STOPS
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define TF_ASSERT_STOPS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_ASSERT_STOPS 1
#endif
#endif
#ifndef TF_ASSERT_STOPS
#define TF_ASSERT_STOPS 0
#endif
#endif

namespace tf::detail {
/// "assertion failed: <cond> (<message>) at <file>:<line> in <function>".
std::string AssertionText(const char* cond, std::string_view message, const char* file, int line,
                          const char* function);
/// Writes the text to stderr and aborts.
[[noreturn]] void AssertionStop(const char* cond, std::string_view message, const char* file, int line,
                                const char* function);
/// Writes the text as an error line to the engine log.
void AssertionLog(const char* cond, std::string_view message, const char* file, int line, const char* function);
}  // namespace tf::detail

#if TF_ASSERT_STOPS
#define TF_ASSERT(cond, message)                                                       \
  do {                                                                                 \
    if (!(cond)) [[unlikely]]                                                          \
      ::tf::detail::AssertionStop(#cond, (message), __FILE__, __LINE__, __func__);     \
  } while (0)
#else
#define TF_ASSERT(cond, message)                                                       \
  do {                                                                                 \
    if (!(cond)) [[unlikely]] {                                                        \
      static bool tfAssertionLogged = false; /* once per call site */                  \
      if (!tfAssertionLogged) {                                                        \
        tfAssertionLogged = true;                                                      \
        ::tf::detail::AssertionLog(#cond, (message), __FILE__, __LINE__, __func__);    \
      }                                                                                \
    }                                                                                  \
  } while (0)
#endif
