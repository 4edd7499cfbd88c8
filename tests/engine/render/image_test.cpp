// PNG encoding and decoding, procedural texture recipes, and the texture library's fallbacks.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/render/bitmap.h"
#include "engine/render/procedural_texture.h"
#include "engine/render/texture_library.h"
#include "tests/support/temp_dir.h"

namespace tf::test {
namespace {

// Exercises PNG round trips, texture recipes and library lookups on small images whose pixels can
// be predicted. Round trips compare whole pixel buffers, while recipes are sampled at a few places
// that tell one layout from another. Failure paths are held to a contract: a false result or a
// fallback texture, together with a reason in the error string or the log. The log is captured
// with its echo switched off, so expected errors stay out of the test output.
Bitmap Pattern(int w, int h) {
  Bitmap img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel(x, y, {x / float(w), y / float(h), float((x * 7 + y * 3) % 5) / 4.0f, float((x + y) % 3) / 2.0f});
  // Red and green follow position, while blue repeats over 5 steps and alpha over 3, so swapped
  // rows, columns or channels show up. Alpha takes the values 0, 0.5 and 1, which also covers
  // colour stored under fully clear pixels.
  return img;
}

TEST(Png, RoundTripKeepsEveryPixelAndFlipReversesRows) {
  const Bitmap original = Pattern(37, 21);  // odd sizes catch row-stride mistakes
  const std::vector<uint8_t> png = EncodePng(original);
  // A PNG file opens with an 8 byte signature whose second byte is 'P'. The size is asserted first
  // because the next check indexes into the buffer.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  Bitmap decoded;
  ASSERT_TRUE(DecodeImage(png, decoded));
  EXPECT_EQ(decoded.width, 37);
  EXPECT_EQ(decoded.height, 21);
  EXPECT_EQ(decoded.pixels, original.pixels);

  Bitmap flipped = original;
  flipped.FlipVertically();
  // With 21 rows, row 0 trades places with row 20 and the middle row, 10, stays where it is.
  EXPECT_EQ(flipped.GetPixel(5, 0), original.GetPixel(5, 20));
  EXPECT_EQ(flipped.GetPixel(5, 10), original.GetPixel(5, 10));
}

TEST(Png, FilesRoundTripAndBadInputIsReported) {
  TempDir dir;
  const Bitmap original = Pattern(16, 9);
  ASSERT_TRUE(SavePng(original, dir / "shot.png"));
  Bitmap loaded;
  ASSERT_TRUE(LoadImageFile(dir / "shot.png", loaded));
  EXPECT_EQ(loaded.pixels, original.pixels);

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load below reads it.
  std::ofstream(dir / "broken.png") << "not an image";
  log::Capture logs;
  log::SetEcho(false);
  Bitmap bad;
  EXPECT_FALSE(LoadImageFile(dir / "broken.png", bad));
  EXPECT_FALSE(LoadImageFile(dir / "absent.png", bad));
  // Both a file that cannot be decoded and one that does not exist must be logged by name, so a
  // content mistake can be traced.
  EXPECT_TRUE(logs.Contains("broken.png", LogLevel::Error));
  EXPECT_TRUE(logs.Contains("absent.png", LogLevel::Error));
  std::string error;
  const uint8_t junk[] = {1, 2, 3};
  // Decoding from memory has no file name to log, so the reason comes back through the optional
  // error string.
  EXPECT_FALSE(DecodeImage(junk, bad, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(EncodePng(Bitmap()).empty());
}

// Reads a pixel counted from the bottom, the way recipes are described.
Color Bottom(const Bitmap& img, int x, int y) { return img.GetPixel(x, img.height - 1 - y); }

TEST(ProceduralTexture, RecipesDrawTheirPatterns) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  Bitmap img;
  ASSERT_TRUE(MakeProceduralImage("checker(#ff0000, #0000ff, 4)", img, nullptr));
  EXPECT_EQ(Bottom(img, 0, 0), red);
  // Four cells across 64 pixels are 16 pixels each. One cell to the right the colour changes, and
  // one further up it changes back, since the cell numbers add up to 0, 1 and 2.
  EXPECT_EQ(Bottom(img, 16, 0), blue);
  EXPECT_EQ(Bottom(img, 16, 16), red);
  ASSERT_TRUE(MakeProceduralImage("stripes(#ff0000,#0000ff,2)", img, nullptr));
  // Two bands of 32 rows, counted from the bottom: row 10 is in the first and row 40 in the
  // second. The differing x values show that the bands run across.
  EXPECT_EQ(Bottom(img, 60, 10), red);
  EXPECT_EQ(Bottom(img, 0, 40), blue);
  ASSERT_TRUE(MakeProceduralImage("gradient(#ffffff, #000000)", img, nullptr));
  // The first colour of a gradient is at the top, so the bottom row is black and row 63 white.
  EXPECT_LT(Bottom(img, 0, 0).r, 0.01f);
  EXPECT_GT(Bottom(img, 0, 63).r, 0.99f);
  ASSERT_TRUE(MakeProceduralImage("panel(#ffffff80, #000000, 12, 2)", img, nullptr));
  EXPECT_EQ(img.GetPixel(0, 0).a, 0) << "rounded corners are clear";
  // The fill keeps the alpha of its colour: hex 80 is 128, so 128 / 255 = 0.502.
  EXPECT_NEAR(img.GetPixel(32, 32).a, 128 / 255.0f, 0.01f);
  EXPECT_EQ(img.GetPixel(32, 0).r, 0) << "the border is drawn at the edge";
  ASSERT_TRUE(MakeProceduralImage("spots(#000000, #ffffff, 6, 6)", img, nullptr));
  int bright = 0;
  // Pixels are four bytes each, so this looks at the red byte alone, which is enough for white
  // spots on black. The bounds accept a pattern that is neither empty nor covers half of the 4096
  // pixels.
  for (size_t i = 0; i < img.pixels.size(); i += 4) bright += img.pixels[i] > 128;
  EXPECT_GT(bright, 100);
  EXPECT_LT(bright, 64 * 64 / 2);
  Bitmap again;
  ASSERT_TRUE(MakeProceduralImage("spots(#000000, #ffffff, 6, 6)", again, nullptr));
  EXPECT_EQ(again.pixels, img.pixels) << "seeded, so every run looks the same";
}

TEST(ProceduralTexture, ShapesPaintInOrderWithOutlinesOnAClearGround) {
  Bitmap img;
  std::string error;
  ASSERT_TRUE(MakeProceduralImage("shapes(100, 80, ellipse 30 40 20 20 #ff0000 #0000ff 4, rect 60 10 30 20 5 #00ff00, "
                                  "line 0 75 100 75 4 #ffffff, tri 60 50 90 50 75 70 #ffff00, glow 15 10 10 10 #000000)",
                                  img, &error)) << error;
  EXPECT_EQ(img.width, 100);
  EXPECT_EQ(img.height, 80);
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1}, white{1, 1, 1, 1}, yellow{1, 1, 0, 1};
  EXPECT_EQ(Bottom(img, 30, 40), red) << "the ellipse's middle has its fill";
  // 18 pixels above the centre of a circle of radius 20 falls within its 4 pixel outline.
  EXPECT_EQ(Bottom(img, 30, 58), blue) << "its rim has the outline colour";
  EXPECT_EQ(Bottom(img, 30, 65).a, 0) << "outside every shape the ground stays clear";
  EXPECT_EQ(Bottom(img, 75, 20), green);
  EXPECT_EQ(Bottom(img, 60, 10).a, 0) << "the rect's rounded corner is clear";
  EXPECT_EQ(Bottom(img, 50, 75), white) << "the line";
  EXPECT_EQ(Bottom(img, 75, 55), yellow) << "the triangle";
  EXPECT_NEAR(Bottom(img, 15, 10).a, 1.0f, 0.05f) << "a glow is full in its middle";
  EXPECT_LT(Bottom(img, 15, 18).a, 0.3f) << "and fades towards its rim";
  // Offset 14 and 13 from the ellipse's centre, or 14.5 and 13.5 at the middle of the pixel, which
  // is 19.8 away. The rim at 20 cuts through this pixel, so it is only partly covered.
  const float edge = Bottom(img, 44, 53).a;
  EXPECT_GT(edge, 0.0f) << "edges are soft, not cut";
  EXPECT_LT(edge, 1.0f);

  // A later shape covers an earlier one; a see-through one mixes with it.
  ASSERT_TRUE(MakeProceduralImage("shapes(8, 8, rect 0 0 8 8 0 #ff0000, rect 0 0 8 8 0 #0000ff80)", img, &error)) << error;
  const Color mixed = Bottom(img, 4, 4);
  // Alpha hex 80 is 0.502, so blue over red gives about 0.498 red and 0.502 blue, and the opaque
  // ground keeps the result opaque.
  EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
  EXPECT_NEAR(mixed.b, 0.5f, 0.02f);
  EXPECT_EQ(mixed.a, 1.0f);
}

TEST(ProceduralTexture, MalformedRecipesFailWithAReason) {
  const char* bad[] = {"checker(#ff0000)", "solid(red)", "nosuch(#fff)", "stripes(#fff,#000,x)", "solid(#12345)",
                       "shapes(0, 10)", "shapes(5000, 10)", "shapes(10, 10, blob 1 2 3 #fff)", "shapes(10, 10, ellipse 1 2 #fff)",
                       "shapes(10, 10, ellipse 1 2 3 4)", "shapes(10, 10, line 1 2 3 4 x #fff)", "shapes(10, 10, rect 1 1 4 4 1 #ff)"};
  for (const char* recipe : bad) {
    // A new image and error string for each recipe, so a reason left by an earlier one cannot
    // satisfy the check.
    Bitmap img;
    std::string error;
    EXPECT_FALSE(MakeProceduralImage(recipe, img, &error)) << recipe;
    EXPECT_FALSE(error.empty()) << recipe;
  }
}

TEST(TextureLibrary, MissingOrBrokenTexturesGetMagentaWithOneLogLine) {
  TempDir dir;
  std::filesystem::create_directories(dir / "textures");
  SavePng(Bitmap(2, 3, {0, 1, 0, 1}), dir / "textures" / "leaf.png");
  TextureLibrary lib;
  lib.SetContentRoot(dir.Path());
  log::Capture logs;
  log::SetEcho(false);

  const auto leaf = lib.Get("leaf");
  EXPECT_FALSE(leaf->isFallback);
  EXPECT_EQ(leaf->width(), 2);
  EXPECT_EQ(leaf->image().GetPixel(1, 2), (Color{0, 1, 0, 1}));
  EXPECT_EQ(lib.Get("leaf.png")->height(), 3);

  const auto missing = lib.Get("no_such_texture");
  EXPECT_TRUE(missing->isFallback);
  EXPECT_EQ(missing->image().GetPixel(0, 0), (Color{1, 0, 1, 1}));
  // The fallback is remembered under the name and the same texture comes back, which is what keeps
  // the log to one line.
  EXPECT_EQ(lib.Get("no_such_texture"), missing);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1) << "asked twice, logged once";
  EXPECT_TRUE(logs.Contains("no_such_texture", LogLevel::Error));

  EXPECT_TRUE(lib.Get("checker(#fff, nope)")->isFallback);
  // A recipe that cannot be parsed takes the same road as a missing file and adds one error of its
  // own.
  EXPECT_EQ(logs.Count(LogLevel::Error), 2);

  const auto made = lib.Get("solid(#336699)");
  EXPECT_FALSE(made->isFallback);
  EXPECT_EQ(lib.Get("solid(#336699)"), made) << "recipes are generated once";
  EXPECT_EQ(lib.Get(""), TextureLibrary::White());

  auto runtime = Texture::Create(Bitmap(1, 1, {0, 0, 0, 1}));
  // A texture made at run time can be looked up by name like a file, and the lookup returns that
  // very object.
  lib.Register("avatar", runtime);
  EXPECT_EQ(lib.Get("avatar"), runtime);
}

}  // namespace
}  // namespace tf::test
