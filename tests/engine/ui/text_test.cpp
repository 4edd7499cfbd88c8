// Text layout: wrapping, alignment offsets, glyph counts, truncation, UTF-8, and the fallback font.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

// Checks text from decoded bytes to placed glyphs and finally to the vertices a Text component
// yields. The fixture lays strings out directly with TextLayout; Run refills the shared glyph
// list, which MinX and MaxY then measure, so they describe the latest run. Expected widths and
// heights are computed from the same font face the layout uses, which keeps the checks independent
// of the font installed. The component tests go through a canvas and a step instead, covering the
// fallback font, canvas scaling and best fit.
class TextLayoutTest : public ::testing::Test {
 protected:
  float Width(std::string_view s, int px = 20) {
    FontFace& face = fonts.Face(FontStyle::Normal, static_cast<float>(px));
    std::vector<uint32_t> cps;
    DecodeUtf8(s, cps);
    float w = 0;
    // The width is the plain sum of the advances, the same measure that the layout's reported line
    // width is compared with.
    for (uint32_t c : cps) w += face.Glyph(c).advance;
    return w;
  }
  TextLayoutInfo Run(std::string_view text, Rect rect, TextSettings s = {}) {
    return layout.Layout(fonts, text, rect, s, glyphs);
  }
  static TextSettings Size(float px, TextAnchor a = TextAnchor::UpperLeft) {
    TextSettings s;
    s.pixelSize = px;
    s.alignment = a;
    return s;
  }
  float MinX() const {
    // Starts beyond any real position, so with no glyphs placed the result is 1e9; call it only
    // after a run that placed some.
    float m = 1e9f;
    for (const auto& g : glyphs) m = std::min(m, g.rect.x);
    return m;
  }
  float MaxY() const {
    float m = -1e9f;
    // With y growing upward, a glyph's top edge is its y plus its height.
    for (const auto& g : glyphs) m = std::max(m, g.rect.y + g.rect.height);
    return m;
  }

  UiTextures textures;
  // The font library is built from textures, so textures must stay declared above it: members are
  // built in declaration order and destroyed in reverse.
  FontLibrary fonts{textures};
  TextLayout layout;
  std::vector<PlacedGlyph> glyphs;
};

TEST_F(TextLayoutTest, TheSystemFontLoads) { EXPECT_FALSE(fonts.UsesFallback(FontStyle::Normal)); }

TEST_F(TextLayoutTest, WrapsAtBlanksWithinTheWidth) {
  const float twoWords = Width("aaa bbb");
  // The extra unit keeps rounding from pushing "bbb" onto the next line, while "ccc" still does
  // not fit.
  const Rect rect{0, 0, twoWords + 1, 200};
  const TextLayoutInfo info = Run("aaa bbb ccc", rect, Size(20));
  EXPECT_EQ(info.lineCount, 2);
  EXPECT_EQ(info.glyphCount, 9);
  // The reported width is that of the widest line, without the blank where it was broken.
  EXPECT_NEAR(info.width, twoWords, 0.01);
  // "ccc" starts the second line at the left edge, one line height lower.
  const FontMetrics& m = fonts.Face(FontStyle::Normal, 20).metrics();
  const PlacedGlyph& firstA = glyphs[0];
  // Blanks place no glyph, so three a's and three b's come first and index 6 is the first c.
  const PlacedGlyph& firstC = glyphs[6];
  EXPECT_NEAR(firstC.rect.x, firstA.rect.x, 0.01);
  EXPECT_NEAR(firstA.rect.y - firstC.rect.y, std::round(m.LineHeight()), 1.01);

  // Without wrapping it is one line running past the rect.
  TextSettings flat = Size(20);
  flat.horizontal = HorizontalWrap::Overflow;
  const TextLayoutInfo one = Run("aaa bbb ccc", rect, flat);
  EXPECT_EQ(one.lineCount, 1);
  EXPECT_FALSE(one.fits);
}

TEST_F(TextLayoutTest, LineBreaksBlanksAndLongWords) {
  TextLayoutInfo info = Run("Hi there!\nNext", {0, 0, 1000, 200}, Size(20));
  EXPECT_EQ(info.lineCount, 2);
  EXPECT_EQ(info.glyphCount, 12) << "blanks place no glyph";

  // A word wider than the rect breaks between its letters.
  info = Run("abcdefghij", {0, 0, Width("abcd") + 0.5f, 200}, Size(20));
  // About four letters fit on a line, so ten letters take three lines and none is lost.
  EXPECT_EQ(info.lineCount, 3);
  EXPECT_EQ(info.glyphCount, 10);

  EXPECT_EQ(Run("", {0, 0, 100, 100}, Size(20)).lineCount, 0);
  // A line break at the end opens an empty second line, while an empty string has no lines at all.
  EXPECT_EQ(Run("a\n", {0, 0, 100, 100}, Size(20)).lineCount, 2);
}

TEST_F(TextLayoutTest, AlignmentOffsets) {
  const Rect rect{100, 50, 300, 200};
  const float w = Width("Hello");
  Run("Hello", rect, Size(20));
  const float leftX = MinX();  // the first glyph's left bearing from the pen
  const FontMetrics& m = fonts.Face(FontStyle::Normal, 20).metrics();
  // Descent is negative below the baseline, so subtracting it adds to the ascent and gives the
  // full height of a single line.
  const float blockH = m.ascent - m.descent;
  struct Case {
    TextAnchor anchor;
    float dx;    // pen start from the rect's left edge
    float topY;  // top of the line box
  };
  // The rect spans 100..400 by 50..250, so its top is 250 and its middle 150. A centred block's
  // top is half its height above 150, and a bottom-aligned one's top is its full height above 50.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 250},
      {TextAnchor::UpperCenter, (300 - w) / 2, 250},
      {TextAnchor::UpperRight, 300 - w, 250},
      {TextAnchor::MiddleLeft, 0, 150 + blockH / 2},
      {TextAnchor::MiddleCenter, (300 - w) / 2, 150 + blockH / 2},
      {TextAnchor::LowerRight, 300 - w, 50 + blockH},
  };
  for (const Case& c : cases) {
    Run("Hello", rect, Size(20, c.anchor));
    // Subtracting leftX cancels the first glyph's bearing and the rect's left edge, leaving only
    // the shift from alignment. The tolerance of about one pixel leaves room for rounding of glyph
    // positions.
    EXPECT_NEAR(MinX() - leftX, c.dx, 1.01) << static_cast<int>(c.anchor);
    // The tallest glyph ('H', 'l') reaches close to the ascent below the line box's top.
    const float expectedTop = c.topY - m.ascent + fonts.Face(FontStyle::Normal, 20).Glyph('l').y1;
    EXPECT_NEAR(MaxY(), expectedTop, 1.01) << static_cast<int>(c.anchor);
  }
}

TEST_F(TextLayoutTest, TruncatesLinesThatDoNotFit) {
  const FontMetrics& m = fonts.Face(FontStyle::Normal, 20).metrics();
  TextSettings s = Size(20);
  s.vertical = VerticalWrap::Truncate;
  // A height of one and a half lines holds "one" but not "two", so both later lines are dropped
  // and fits reports it.
  const TextLayoutInfo info = Run("one\ntwo\nthree", {0, 0, 500, m.LineHeight() * 1.5f}, s);
  EXPECT_EQ(info.lineCount, 1);
  EXPECT_EQ(info.glyphCount, 3);
  EXPECT_FALSE(info.fits);
  s.lineSpacing = 2;
  // Spacing stretches only the distance between baselines: two lines are one gap of 2 line heights
  // plus a single ascent-to-descent box.
  EXPECT_NEAR(Run("one\ntwo", {0, 0, 500, 500}, s).height, 2 * m.LineHeight() + m.ascent - m.descent, 0.01);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  std::vector<uint32_t> cps;
  DecodeUtf8("a\xC3\xA9\xE2\x82\xAC", cps);
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
  // A lead byte with its continuation missing becomes one replacement character. The vector is
  // reused between calls, so decoding must replace its old contents.
  DecodeUtf8("\xC3", cps);
  EXPECT_EQ(cps, (std::vector<uint32_t>{0xFFFD}));
  // 0xFF is never valid in UTF-8. It alone is replaced, and decoding resumes at the next byte, so
  // the z survives.
  DecodeUtf8("\xFFz", cps);
  EXPECT_EQ(cps, (std::vector<uint32_t>{0xFFFD, 'z'}));
}

class TextComponent : public UiFixture {};

TEST_F(TextComponent, MissingFontFallsBackToTheBlockFontWithALogLine) {
  // Set before the first step, so the missing file is met when the label is first laid out.
  ui().fonts().SetFontFile(FontStyle::Normal, "/nonexistent/fonts/Missing.ttf");
  Canvas* canvas = MakeCanvas("Canvas");
  auto* text = MakeBox("Label", &canvas->gameObject(), {10, 10, 400, 100})->AddComponent<Text>();
  text->text = "Still here";
  text->fontSize = 24;
  Step();
  EXPECT_TRUE(logs.Contains("Missing.ttf", LogLevel::Warning));
  EXPECT_TRUE(logs.Contains("built-in block font", LogLevel::Warning));
  EXPECT_TRUE(ui().fonts().UsesFallback(FontStyle::Normal));
  // Nine visible letters, four vertices each, all inside the label.
  const auto verts = ui().VerticesOf(*text);
  // "Still here" has ten characters, and the blank adds no quad.
  EXPECT_EQ(verts.size(), 9u * 4);
  for (const UiVertex& v : verts) {
    EXPECT_GE(v.position.x, 10);
    EXPECT_LE(v.position.y, 110);
  }
  // Glyph texels were actually drawn into the atlas page the quads sample.
  const UiImage* page = ui().textures().Get(ui().drawList().batches().back().texture).image.get();
  ASSERT_NE(page, nullptr);
  const UiVertex& v0 = verts[2];  // top-right corner: uv (u1, v0)
  const UiVertex& v1 = verts[0];  // bottom-left: uv (u0, v1)
  int inked = 0;
  // Texture v grows downward while positions grow upward, so the loop runs from the top corner's v
  // to the bottom corner's. It visits the first glyph's texels and counts those whose alpha, the
  // fourth byte, is above 128.
  for (int y = static_cast<int>(v0.uv.y * page->height); y < static_cast<int>(v1.uv.y * page->height); ++y)
    for (int x = static_cast<int>(v1.uv.x * page->width); x < static_cast<int>(v0.uv.x * page->width); ++x)
      inked += page->rgba[(static_cast<size_t>(y) * page->width + x) * 4 + 3] > 128;
  EXPECT_GT(inked, 10);
}

TEST_F(TextComponent, ScalesWithTheCanvasAndBestFitShrinksToFit) {
  SetScreen(1920, 1080);
  Canvas* canvas = MakeCanvas("Canvas");
  auto* text = MakeBox("Label", &canvas->gameObject(), {0, 0, 300, 100})->AddComponent<Text>();
  text->text = "M";
  text->fontSize = 20;
  Step();
  const auto at30 = ui().VerticesOf(*text);
  ASSERT_EQ(at30.size(), 4u);
  // Vertex 0 is the bottom-left corner and vertex 2 the top-right, so their difference is the
  // glyph's height in pixels.
  const float h30 = at30[2].position.y - at30[0].position.y;
  const GlyphInfo& m30 = ui().fonts().Face(FontStyle::Normal, 30).Glyph('M');
  EXPECT_NEAR(h30, m30.y1 - m30.y0, 0.01) << "20 reference units are 30 pixels at 1080";

  text->text = "a long sentence that cannot fit in a small box at a large size";
  text->bestFit = true;
  text->bestFitMinSize = 6;
  text->bestFitMaxSize = 60;
  Step();
  float top = 0, bottom = 1e9f;
  for (const UiVertex& v : ui().VerticesOf(*text)) {
    top = std::max(top, v.position.y);
    bottom = std::min(bottom, v.position.y);
  }
  // The label is 100 units tall, which is 150 pixels at scale 1.5, with half a pixel allowed for
  // rounding. Only the vertical extent is checked.
  EXPECT_LE(top, 150.5f);
  EXPECT_GE(bottom, -0.5f);
}

}  // namespace
}  // namespace tf::test
