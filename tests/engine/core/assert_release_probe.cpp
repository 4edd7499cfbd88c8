// Compiled with the release branch of TF_ASSERT whatever the build type, so one test binary can
// check both behaviours.
#define TF_ASSERT_STOPS 0
#include "engine/core/assert.h"

#include <string>

namespace tf::test {

// Two call sites, each to be logged once however often it fails.
int ReleaseCheckedPercent(int v) {
  TF_ASSERT(v >= 0, "negative percent " + std::to_string(v));
  TF_ASSERT(v <= 100, "percent " + std::to_string(v) + " over 100");
  return v;
}

}  // namespace tf::test
