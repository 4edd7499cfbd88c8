// The HUD's counter icons are procedural: each recipe must fill its shape's telling parts and
// leave its holes and surroundings clear, so a broken recipe (blank, solid or misplaced) shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

class HudIcons : public UiFixture {
 protected:
  /// The icon's alpha at a point in its own pixels (64x64, y up from the bottom-left).
  int AlphaAt(const std::string& name, Vec2 p) {
    const SpriteInfo* s = ui().sprites().FindBuiltIn(name);
    if (!s) return -1;
    const UiImage& page = *ui().textures().Get(s->texture).image;
    const int x = static_cast<int>(s->uv.u0 * page.width + p.x);
    const int row = static_cast<int>(s->uv.v0 * page.height + (s->size.y - 1 - p.y));
    return page.rgba[(static_cast<size_t>(row) * page.width + x) * 4 + 3];
  }
};

TEST_F(HudIcons, EachIconFillsItsShapeAndLeavesItsHolesClear) {
  struct Case {
    const char* name;
    std::vector<Vec2> filled, clear;
  };
  const Case cases[] = {
      {"ui/icon/fang", {{32, 50}, {30, 20}}, {{56, 10}, {8, 30}, {32, 62}}},
      {"ui/icon/coin", {{46, 32}, {32, 58}}, {{32, 32}, {53, 32}, {4, 4}}},     // the struck bar and the groove
      {"ui/icon/clock", {{57, 32}, {32, 44}, {40, 32}}, {{22, 22}, {4, 4}}},   // rim and hands, empty face
      {"ui/icon/fish", {{38, 32}, {8, 32}}, {{50, 35}, {8, 58}, {38, 52}}},    // body and tail, the eye
      {"ui/icon/target", {{32, 32}, {32, 56}}, {{32, 48}, {2, 2}}},           // bull's-eye and ring
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(ui().sprites().FindBuiltIn(c.name), nullptr);
    for (Vec2 p : c.filled) EXPECT_EQ(AlphaAt(c.name, p), 255) << "filled at " << p.x << "," << p.y;
    for (Vec2 p : c.clear) EXPECT_EQ(AlphaAt(c.name, p), 0) << "clear at " << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace tf::test
