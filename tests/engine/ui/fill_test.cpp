// Image geometry: radial and linear fills, nine-slicing, and draw-list batching.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

SpriteInfo Unit() {
  SpriteInfo s;
  s.texture = 3;
  s.uv = {0, 0, 1, 1};
  return s;
}

// Sum of the triangles' areas and of their angles at the fan centre (every triangle of a radial
// fill has the rect's centre as its first vertex).
struct FanMeasure {
  double area = 0;
  double angleDeg = 0;
  double minAngle = 1e9, maxAngle = -1e9;  // directions of the outer vertices, unwrapped
};

FanMeasure Measure(const DrawList& list, Vec2 center) {
  FanMeasure m;
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec2 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
    m.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    EXPECT_NEAR(a.x, center.x, 1e-3);
    EXPECT_NEAR(a.y, center.y, 1e-3);
    const Vec2 db = b - center, dc = c - center;
    m.angleDeg += std::abs(std::atan2(db.x * dc.y - db.y * dc.x, glm::dot(db, dc))) * math::kRad2Deg;
  }
  return m;
}

TEST(ImageFill, RadialCoversTheFilledAngleFromItsOrigin) {
  const Rect rect{100, 100, 200, 200};
  struct Case {
    int origin;
    float amount;
    bool clockwise;
    Vec2 firstEdge;  // where the fill starts on the rect's edge
    Vec2 lastEdge;   // where it ends
  };
  const Case cases[] = {
      {0, 0.25f, true, {200, 100}, {100, 200}},    // bottom, clockwise: to the left edge
      {0, 0.25f, false, {200, 100}, {300, 200}},   // counter-clockwise: to the right edge
      {1, 0.125f, true, {300, 200}, {300, 100}},   // right, an eighth: to the bottom-right corner
      {2, 0.5f, true, {200, 300}, {200, 100}},     // top, half: to the bottom
      {3, 0.625f, true, {100, 200}, {300, 100}},   // left, five eighths: over the top to the bottom-right
  };
  for (const Case& c : cases) {
    DrawList list;
    ui::ImageShape shape;
    shape.fillMethod = FillMethod::Radial360;
    shape.fillOrigin = c.origin;
    shape.fillAmount = c.amount;
    shape.fillClockwise = c.clockwise;
    ui::EmitImage(list, rect, Unit(), shape, {});
    const FanMeasure m = Measure(list, rect.center());
    // On a square, eighths starting at an edge's middle cut areas in the same proportion.
    EXPECT_NEAR(m.angleDeg, c.amount * 360, 0.01) << c.origin << " " << c.amount;
    EXPECT_NEAR(m.area, c.amount * 200 * 200, 0.5) << c.origin << " " << c.amount;
    const auto& v = list.vertices();
    EXPECT_NEAR(v[1].position.x, c.firstEdge.x, 1e-3);
    EXPECT_NEAR(v[1].position.y, c.firstEdge.y, 1e-3);
    EXPECT_NEAR(v.back().position.x, c.lastEdge.x, 1e-3);
    EXPECT_NEAR(v.back().position.y, c.lastEdge.y, 1e-3);
    // UVs follow positions: the texture does not stretch, it is cut.
    for (const UiVertex& vx : v) {
      EXPECT_NEAR(vx.uv.x, (vx.position.x - 100) / 200, 1e-4);
      EXPECT_NEAR(vx.uv.y, 1 - (vx.position.y - 100) / 200, 1e-4);
    }
  }
}

TEST(ImageFill, EmptyFullAndOutOfRangeAmounts) {
  const Rect rect{0, 0, 100, 50};
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    ui::ImageShape shape;
    shape.fillMethod = method;
    DrawList list;
    shape.fillAmount = 0;
    ui::EmitImage(list, rect, Unit(), shape, {});
    EXPECT_EQ(list.TriangleCount(), 0u);
    shape.fillAmount = 1.5f;  // clamps to full
    ui::EmitImage(list, rect, Unit(), shape, {});
    ASSERT_EQ(list.TriangleCount(), 2u);
    EXPECT_EQ(list.vertices()[0].position, Vec2(0, 0));
    EXPECT_EQ(list.vertices()[2].position, Vec2(100, 50));
  }
}

TEST(ImageFill, LinearFillsCutPositionAndUvTogether) {
  const Rect rect{10, 20, 200, 100};
  struct Case {
    FillMethod method;
    int origin;
    Rect part;
    UvRect uv;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, {10, 20, 80, 100}, {0, 0, 0.4f, 1}},
      {FillMethod::Horizontal, 1, {130, 20, 80, 100}, {0.6f, 0, 1, 1}},
      {FillMethod::Vertical, 0, {10, 20, 200, 40}, {0, 0.6f, 1, 1}},  // bottom rows of the image
      {FillMethod::Vertical, 1, {10, 80, 200, 40}, {0, 0, 1, 0.4f}},
  };
  for (const Case& c : cases) {
    DrawList list;
    ui::ImageShape shape;
    shape.fillMethod = c.method;
    shape.fillOrigin = c.origin;
    shape.fillAmount = 0.4f;
    ui::EmitImage(list, rect, Unit(), shape, {});
    ASSERT_EQ(list.vertices().size(), 4u);
    const UiVertex& bl = list.vertices()[0];
    const UiVertex& tr = list.vertices()[2];
    EXPECT_NEAR(bl.position.x, c.part.x, 1e-3);
    EXPECT_NEAR(bl.position.y, c.part.y, 1e-3);
    EXPECT_NEAR(tr.position.x, c.part.x + c.part.width, 1e-3);
    EXPECT_NEAR(tr.position.y, c.part.y + c.part.height, 1e-3);
    EXPECT_NEAR(bl.uv.x, c.uv.u0, 1e-4);
    EXPECT_NEAR(bl.uv.y, c.uv.v1, 1e-4);
    EXPECT_NEAR(tr.uv.x, c.uv.u1, 1e-4);
    EXPECT_NEAR(tr.uv.y, c.uv.v0, 1e-4);
  }
}

TEST(ImageSlice, CornersKeepTheirSizeAndShrinkInSmallRects) {
  SpriteInfo s = Unit();
  s.size = {64, 64};
  s.border = Vec4(16);
  ui::ImageShape shape;
  shape.type = ImageType::Sliced;
  shape.borderScale = 1.5f;
  DrawList list;
  ui::EmitImage(list, {0, 0, 300, 100}, s, shape, {});
  ASSERT_EQ(list.vertices().size(), 9u * 4);
  // The bottom-left cell: 24 pixels (16 sprite pixels at 1.5) showing the sprite's corner quarter.
  EXPECT_EQ(list.vertices()[2].position, Vec2(24, 24));
  EXPECT_NEAR(list.vertices()[2].uv.x, 0.25f, 1e-5);
  EXPECT_NEAR(list.vertices()[2].uv.y, 0.75f, 1e-5);
  DrawList small;
  ui::EmitImage(small, {0, 0, 30, 30}, s, shape, {});
  EXPECT_EQ(small.vertices().size(), 4u * 4) << "no middle row or column left";
  EXPECT_EQ(small.vertices()[2].position, Vec2(15, 15));
}

class UiBatching : public UiFixture {};

TEST_F(UiBatching, SpritesAndTextShareOneAtlasBatchUntilAnAssetTextureIntervenes) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeBox("Panel", &canvas->gameObject(), {0, 0, 600, 400});
  panel->AddComponent<Image>()->SetSprite("ui/rounded");
  MakeBox("Icon", panel, {10, 10, 64, 64})->AddComponent<Image>()->SetSprite("ui/icon/star");
  auto* label = MakeBox("Label", panel, {100, 10, 300, 40})->AddComponent<Text>();
  label->text = "Score 100";
  auto* bar = MakeBox("Bar", panel, {10, 100, 200, 20})->AddComponent<Image>();
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.5f;
  Step();
  ASSERT_EQ(ui().drawList().batches().size(), 1u);
  EXPECT_EQ(ui().textures().Get(ui().drawList().batches()[0].texture).image != nullptr, true);

  MakeBox("Portrait", panel, {400, 100, 100, 100})->AddComponent<Image>()->SetSprite("portraits/hero");
  MakeBox("After", panel, {400, 300, 10, 10})->AddComponent<Image>();
  Step();
  const auto& batches = ui().drawList().batches();
  ASSERT_EQ(batches.size(), 3u);
  const UiTexture& portrait = ui().textures().Get(batches[1].texture);
  EXPECT_EQ(portrait.name, "portraits/hero");
  EXPECT_EQ(portrait.image, nullptr) << "asset textures are the renderer's to load";
  uint32_t total = 0;
  for (const UiBatch& b : batches) {
    EXPECT_EQ(b.firstIndex, total);
    total += b.indexCount;
  }
  EXPECT_EQ(total, ui().drawList().indices().size());
}

}  // namespace
}  // namespace tf::test
