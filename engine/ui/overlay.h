#pragma once
// The immediate-mode overlay for OnGUI: labels, boxes and textures at rectangles in GUI pixels
// (origin at the top-left of the window, y down). Commands of a frame draw after the canvases and
// are cleared at the start of the next frame. Components reach it with Overlay::Of(world()).

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

namespace tf {

class World;
struct UiResources;

/// A rectangle in GUI pixels: x right, y down from the window's top-left corner.
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

/// How a label or box looks; loadable from scene data as a record.
struct GuiStyle {
  /// 0 uses Overlay::kDefaultFontSize.
  int fontSize = 0;
  FontStyle fontStyle = FontStyle::Normal;
  Color textColor{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
  /// Drawn under the text when set (a built-in sprite or a texture name), tinted by backgroundColor.
  AssetRef background;
  Color backgroundColor{1, 1, 1, 1};
  /// Space inside the rect around the text: left, right, top, bottom.
  Vec4 padding{0};

  static void Describe(RecordBuilder<GuiStyle>& b);
};

class Overlay {
 public:
  static constexpr int kDefaultFontSize = 14;

  explicit Overlay(UiResources& resources);

  /// The overlay of a world's UI (adds the UI system when missing).
  static Overlay& Of(World& world);

  void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});
  void DrawTexture(const GuiRect& rect, std::string_view texture, const Color& color = {});
  void DrawTexture(const GuiRect& rect, const AssetRef& texture, const Color& color = {}) {
    DrawTexture(rect, std::string_view(texture.name), color);
  }
  /// A dark rounded box with centred text; `style` replaces the look when given.
  void Box(const GuiRect& rect, std::string_view text = {}, const GuiStyle* style = nullptr);

  /// GUI pixels to window pixels for this frame's commands (1 by default, reset every frame).
  void SetScale(float scale) { scale_ = scale > 0 ? scale : 1; }
  float scale() const { return scale_; }

  /// A GUI rect in window pixels (origin bottom-left) on the current screen.
  Rect ToWindow(const GuiRect& rect) const { return ToWindow(rect, screen_.y, scale_); }
  static Rect ToWindow(const GuiRect& rect, float screenHeight, float scale);

  /// This frame's overlay geometry.
  const DrawList& drawList() const { return list_; }
  /// Commands recorded this frame.
  int CommandCount() const { return commands_; }

  /// Starts a frame on a screen of `screenPixels` (the UI system calls this).
  void BeginFrame(Vec2 screenPixels);

 private:
  void Text(const Rect& rect, std::string_view text, const GuiStyle& style);

  UiResources& resources_;
  DrawList list_;
  Vec2 screen_{1280, 720};
  float scale_ = 1;
  int commands_ = 0;
};

}  // namespace tf
