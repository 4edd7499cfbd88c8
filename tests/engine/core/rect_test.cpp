// Rectangles overlap only when they share area: edges that touch (neighbouring HUD widgets, a
// name plate beside a panel) do not count.

#include <gtest/gtest.h>

#include "engine/core/rect.h"

namespace tf {
namespace {

TEST(RectOverlap, SharedAreaOnlyAndTheSameBothWays) {
  const Rect a{0, 0, 10, 10};
  struct Case {
    const char* what;
    Rect b;
    bool overlaps;
  };
  const Case cases[] = {
      {"inside", {2, 2, 3, 3}, true},
      {"across a corner", {8, 8, 5, 5}, true},
      {"covering it", {-5, -5, 20, 20}, true},
      {"touching the right edge", {10, 0, 5, 10}, false},
      {"touching the top edge", {0, 10, 10, 5}, false},
      {"apart", {20, 20, 1, 1}, false},
      {"beside it, over its height", {11, -5, 2, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(a.Overlaps(c.b), c.overlaps);
    EXPECT_EQ(c.b.Overlaps(a), c.overlaps);
  }
}

}  // namespace
}  // namespace tf
