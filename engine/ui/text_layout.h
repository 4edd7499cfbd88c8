#pragma once
// Places the glyphs of a text inside a rectangle: word wrapping, line spacing, nine alignments,
// truncation of lines that do not fit. Pure layout: it reads fonts and writes glyph quads.

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/font.h"

namespace tf {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };

/// How to set one text, in window pixels.
struct TextSettings {
  FontStyle style = FontStyle::Normal;
  float pixelSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrap horizontal = HorizontalWrap::Wrap;
  VerticalWrap vertical = VerticalWrap::Overflow;
  float lineSpacing = 1;
};

/// One glyph quad ready for the draw list.
struct PlacedGlyph {
  Rect rect;
  UvRect uv;
  UiTextureKey texture = 0;
};

/// What a layout produced.
struct TextLayoutInfo {
  int lineCount = 0;      // lines shown (after truncation)
  int glyphCount = 0;     // visible glyphs placed
  float width = 0;        // widest shown line
  float height = 0;       // from the first line's ascent to the last line's descent
  bool fits = true;       // everything fits the rect (no line dropped or running past an edge)
};

class TextLayout {
 public:
  /// Lays `utf8` out in `rect`; `out` is cleared and filled with glyph quads.
  TextLayoutInfo Layout(FontLibrary& fonts, std::string_view utf8, const Rect& rect,
                        const TextSettings& settings, std::vector<PlacedGlyph>& out);

 private:
  struct Line {
    size_t begin = 0, end = 0;  // code point range, trailing blanks excluded
    float width = 0;
  };
  std::vector<uint32_t> codepoints_;
  std::vector<Line> lines_;
};

/// Decodes UTF-8 into code points (malformed bytes become U+FFFD); `out` is cleared first.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace tf

TF_ENUM_NAMES(tf::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");
TF_ENUM_NAMES(tf::HorizontalWrap, "Wrap", "Overflow");
TF_ENUM_NAMES(tf::VerticalWrap, "Truncate", "Overflow");

namespace tf {
/// Appends glyph quads to a draw list in one colour.
void EmitGlyphs(DrawList& out, const std::vector<PlacedGlyph>& glyphs, Rgba8 color);
}  // namespace tf
