// A texture's mean colour and how far its mipmap levels stray from it, and the texel-footprint
// rule that decides when an object shows its texture only as that mean.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/texel_footprint.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"

namespace tf::test {
namespace {

constexpr float kPi = 3.14159265f;

// A w x h image painted by `paint(x, y)`.
template <class Paint>
std::shared_ptr<Texture> Painted(int w, int h, Paint paint) {
  Bitmap image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, paint(x, y));
  return Texture::Create(std::move(image));
}

const Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

TEST(TextureSummary, MeanAndLevelDeviationsOfKnownPatterns) {
  // 4x4 in 2x2 blocks of white and black: the first two levels keep the full contrast, the 1x1
  // last level is the mean.
  auto blocks = Painted(4, 4, [](int x, int y) { return ((x / 2 + y / 2) % 2) ? kBlack : kWhite; });
  EXPECT_NEAR(blocks->meanColor().r, 0.5f, 1e-6);
  EXPECT_NEAR(blocks->meanColor().a, 1.0f, 1e-6);
  ASSERT_EQ(blocks->levelCount(), 3);
  EXPECT_NEAR(blocks->DeviationFromLevel(0), 0.5f, 1e-6);
  EXPECT_NEAR(blocks->DeviationFromLevel(1), 0.5f, 1e-6);
  EXPECT_EQ(blocks->DeviationFromLevel(2), 0.0f);
  EXPECT_EQ(blocks->DeviationFromLevel(9), 0.0f) << "past the last level";

  // A one-texel checker is flat from its first reduction on.
  auto fine = Painted(4, 4, [](int x, int y) { return ((x + y) % 2) ? kBlack : kWhite; });
  EXPECT_NEAR(fine->DeviationFromLevel(0), 0.5f, 1e-6);
  EXPECT_NEAR(fine->DeviationFromLevel(1), 0.0f, 1e-6);

  // Colour by channel, a strip (levels by the longer side), and a bright corner that the first
  // reduction dilutes: the deviation at a level counts that level and every later one.
  auto strip = Painted(8, 2, [](int x, int) { return x == 0 ? Color{1, 0, 0, 1} : Color{0, 0, 0, 1}; });
  EXPECT_NEAR(strip->meanColor().r, 1.0f / 8, 1e-6);
  EXPECT_EQ(strip->meanColor().g, 0.0f);
  ASSERT_EQ(strip->levelCount(), 4) << "8x2, 4x1, 2x1, 1x1";
  EXPECT_NEAR(strip->DeviationFromLevel(0), 7.0f / 8, 1e-6);
  EXPECT_NEAR(strip->DeviationFromLevel(1), 0.5f - 0.125f, 1e-6) << "4x1: the red column averaged with the black one";
  EXPECT_NEAR(strip->DeviationFromLevel(2), 0.125f, 1e-6) << "2x1: 0.125 against 0";

  // Alpha does not count: an opaque surface does not show it.
  auto holes = Painted(2, 2, [](int x, int) { return Color{0.2f, 0.4f, 0.6f, x ? 0.0f : 1.0f}; });
  EXPECT_NEAR(holes->meanColor().a, 0.5f, 1e-6);
  EXPECT_NEAR(holes->DeviationFromLevel(0), 0.0f, 1e-6);
}

TEST(TextureSummary, FollowsNewPixelsAndRenderTargetsAreNeverFlat) {
  auto t = Painted(2, 2, [](int, int) { return kWhite; });
  EXPECT_NEAR(t->meanColor().g, 1.0f, 1e-6);
  Bitmap next(2, 2, kBlack);
  next.SetPixel(0, 0, kWhite);
  t->UpdatePixels(next.pixels);
  EXPECT_NEAR(t->meanColor().g, 0.25f, 1e-6);
  EXPECT_NEAR(t->DeviationFromLevel(0), 0.75f, 1e-6);
  t->SetImage(Bitmap(1, 1, {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(t->levelCount(), 1);
  EXPECT_EQ(t->DeviationFromLevel(0), 0.0f);

  auto target = Texture::CreateRenderTarget(16, 16);
  EXPECT_EQ(target->DeviationFromLevel(0), 1.0f);
  EXPECT_EQ(target->DeviationFromLevel(10), 1.0f) << "its pixels come from the back end";
}

TEST(TexelFootprint, LevelFromScreenSizeTextureSizeAndTiling) {
  struct Case {
    int side;
    float tiling, pixels, level;
  } cases[] = {
      {64, 1, 64 / kPi, 0},       // one texel per pixel around the circumference
      {64, 1, 16 / kPi, 2},       // four texels per pixel
      {64, 4, 16 / kPi, 4},       // four repeats: four times the texels
      {256, 1, 64 / kPi, 2},      // a larger texture
      {64, 1, 128 / kPi, -1},     // magnified
      {64, -2, 64 / kPi, 1},      // a mirrored tiling repeats as often
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FootprintLevel(c.side, c.tiling, c.pixels), c.level, 1e-4) << c.side << " " << c.tiling << " " << c.pixels;
}

TEST(TexelFootprint, FlatOnlyWhereTheSampledLevelCannotShowAtThatContrast) {
  TextureLibrary lib;
  // 64x64, one-texel cells: flat from level 1, i.e. at most 64 / (2 pi) = 10.2 pixels across.
  auto fine = lib.Get("checker(#ffffff,#000000,64)");
  // Four cells across: level 4 (4x4 texels) still holds a cell per texel; flat from level 5.
  auto coarse = lib.Get("checker(#ffffff,#000000,4)");
  auto plain = lib.Get("solid(#40a060)");
  struct Case {
    const char* what;
    const Texture* texture;
    float tiling, pixels, contrast;
    bool flat;
  } cases[] = {
      {"fine, 10 px", fine.get(), 1, 10, 1, true},
      {"fine, 11 px", fine.get(), 1, 11, 1, false},
      {"fine, 10 px, tiled twice", fine.get(), 2, 10, 1, true},
      {"fine, 21 px, tiled twice", fine.get(), 2, 21, 1, false},
      {"coarse, 1 px", coarse.get(), 1, 1, 1, false},
      {"coarse, 0.6 px", coarse.get(), 1, 0.6f, 1, true},
      {"coarse, 100 px, nearly all fog", coarse.get(), 1, 100, 0.03f, true},
      {"coarse, 100 px, some fog", coarse.get(), 1, 100, 0.1f, false},
      {"plain, 500 px", plain.get(), 1, 500, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowsAsMeanColor(*c.texture, c.tiling, c.pixels, c.contrast), c.flat) << c.what;

  // Without a trilinear chain the sampler reads full-size texels however small the object is.
  auto nearest = Texture::Create(fine->image());
  nearest->filter = TextureFilter::Nearest;
  auto unmipped = Texture::Create(fine->image());
  unmipped->mipmaps = false;
  auto target = Texture::CreateRenderTarget(64, 64);
  for (const Texture* t : {nearest.get(), unmipped.get(), target.get()}) EXPECT_FALSE(ShowsAsMeanColor(*t, 1, 1, 1));
  EXPECT_NEAR(plain->meanColor().g, 0xa0 / 255.0f, 1e-6);
}

TEST(TexelFootprint, ScreenContrastScalesWithColourFogAndLight) {
  EXPECT_NEAR(ScreenContrast(1, 1, 1), 1.0f, 1e-6);
  EXPECT_NEAR(ScreenContrast(0.5f, 1, 1), 0.5f, 1e-6);
  EXPECT_NEAR(ScreenContrast(1, 0.25f, 1), 0.5f, 1e-6);
  EXPECT_NEAR(ScreenContrast(1, 1, 4), 2.0f, 1e-6) << "a bright light magnifies the texture's contrast";
  EXPECT_EQ(ScreenContrast(1, 0, 1), 0.0f) << "all fog";
  EXPECT_EQ(ScreenContrast(1, -1, 1), 0.0f);

  // The bound holds against the shader's formula, sqrt(mix(fog^2, c^2 * light, v)), for a fog of
  // any colour (black is where it is reached).
  for (float fog : {0.0f, 0.4f})
  for (float v : {0.05f, 0.3f, 1.0f})
    for (float light : {0.2f, 1.0f, 1.6f})
      for (float c : {0.1f, 0.5f, 0.9f}) {
        const auto shade = [&](float x) { return std::sqrt((1 - v) * fog * fog + v * x * x * light); };
        const float slope = (shade(c + 0.01f) - shade(c)) / 0.01f;
        EXPECT_LE(slope, ScreenContrast(1, v, light) + 1e-4f) << fog << " " << v << " " << light << " " << c;
      }
}

}  // namespace
}  // namespace tf::test
