/*
 * Turns immediate drawing calls into triangles in one draw list for the current frame. BeginFrame
 * empties the list and sets the screen height that later calls need to flip their rects. Each call
 * then converts its GUI rect to window pixels and appends to the list, so later calls land after
 * earlier ones. Layout and glyph storage are borrowed from the UiResources passed in, which must
 * outlive the overlay.
 */
#include "engine/ui/overlay.h"

#include "engine/core/reflect.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace tf {

void GuiStyle::Describe(RecordBuilder<GuiStyle>& b) {
  b.Field("fontSize", &GuiStyle::fontSize)
      .Field("fontStyle", &GuiStyle::fontStyle)
      .Field("textColor", &GuiStyle::textColor)
      .Field("alignment", &GuiStyle::alignment)
      .Field("wordWrap", &GuiStyle::wordWrap)
      .Field("background", &GuiStyle::background)
      .Field("backgroundColor", &GuiStyle::backgroundColor)
      .Field("padding", &GuiStyle::padding);
}

Overlay::Overlay(UiResources& resources) : resources_(resources) {}

Overlay& Overlay::Of(World& world) { return UiSystem::Of(world).overlay(); }

void Overlay::BeginFrame(Vec2 screenPixels) {
  list_.Clear();
  screen_ = screenPixels;
  scale_ = 1;
  commands_ = 0;
}

// On a screen 720 high at scale 2, a rect at y 10 with height 20 ends at GUI y 30, so its window y
// is 720 - 60 = 660 and its height 40.
Rect Overlay::ToWindow(const GuiRect& r, float screenHeight, float scale) {
  // GUI y runs down from the top edge; window y runs up from the bottom edge.
  return {r.x * scale, screenHeight - (r.y + r.height) * scale, r.width * scale, r.height * scale};
}

void Overlay::Text(const Rect& rect, std::string_view text, const GuiStyle& style) {
  if (text.empty()) return;
  // The window rect starts at its bottom edge, so y moves up by the bottom padding, w. At scale 1,
  // padding of 4, 4, 3, 3 leaves 92 by 24 of a 100 by 30 rect.
  const Rect inner{rect.x + style.padding.x * scale_, rect.y + style.padding.w * scale_,
                        rect.width - (style.padding.x + style.padding.y) * scale_,
                        rect.height - (style.padding.z + style.padding.w) * scale_};
  TextSettings s;
  s.style = style.fontStyle;
  s.pixelSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : kDefaultFontSize) * scale_;
  s.alignment = style.alignment;
  s.horizontal = style.wordWrap ? HorizontalWrap::Wrap : HorizontalWrap::Overflow;
  s.vertical = VerticalWrap::Overflow;
  resources_.layout.Layout(resources_.fonts, text, inner, s, resources_.glyphs);
  EmitGlyphs(list_, resources_.glyphs, ToRgba8(style.textColor));
}

void Overlay::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  ++commands_;
  const Rect px = ToWindow(rect);
  // Resolve answers an empty name with solid white, so without this test a plain label would get a
  // filled rect behind it. The background goes in before the text so that the text lies on top.
  if (!style.background.Empty()) {
    const SpriteInfo sprite = resources_.sprites.Resolve(style.background.name);
    ui::ImageShape shape;
    shape.type = ImageType::Sliced;
    shape.borderScale = scale_;
    ui::EmitImage(list_, px, sprite, shape, ToRgba8(style.backgroundColor));
  }
  Text(px, text, style);
}

void Overlay::DrawTexture(const GuiRect& rect, std::string_view texture, const Color& color) {
  ++commands_;
  ui::EmitImage(list_, ToWindow(rect), resources_.sprites.Resolve(texture), {}, ToRgba8(color));
}

// A given style replaces the default entirely; the two are not merged. The work goes through
// Label, so a box counts as one command.
void Overlay::Box(const GuiRect& rect, std::string_view text, const GuiStyle* style) {
  static const GuiStyle kBox = [] {
    GuiStyle s;
    s.background.name = "ui/rounded-small";
    s.backgroundColor = {0.08f, 0.09f, 0.11f, 0.78f};
    s.alignment = TextAnchor::UpperCenter;
    s.padding = Vec4(4, 4, 3, 3);
    return s;
  }();
  Label(rect, text, style ? *style : kBox);
}

}  // namespace tf
