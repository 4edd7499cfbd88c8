#pragma once
// Runs the UI of a world: lays out every active canvas, hit-tests the pointer (topmost first:
// higher canvas sorting order, then later siblings over earlier ones), fires button clicks, and
// builds the frame's draw list (world-space canvases farthest first, then screen canvases in
// sorting order, then the overlay). World-space canvases are projected through the main camera
// and never take the pointer.
//
// The input layer feeds it with SetScreenSize and SetPointer before BeforeUpdate; the world's
// pointer dispatch, which runs after it in BeforeUpdate, asks PressTakenByUi() / PointerOverUi()
// so that a press on the UI never reaches a world collider.

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/overlay.h"
#include "engine/core/rect.h"
#include "engine/ui/ui_resources.h"

namespace tf {

class Button;
class Camera;
class Canvas;
class Component;
class GameObject;
class Image;
class Text;
class World;

/// The pointer as the input layer sees it this frame.
struct UiPointer {
  /// Window pixels, origin at the bottom-left.
  Vec2 position{-1, -1};
  /// The primary button or a touch is down.
  bool held = false;
  /// It went down / up during this frame.
  bool pressed = false;
  bool released = false;
  /// A mouse that hovers (touches do not highlight what they pass).
  bool hovers = true;
};

/// Which source drew which vertices of the draw list (tests and debugging).
struct DrawnElement {
  const Component* source = nullptr;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
};

class UiSystem final : public EngineSystem {
 public:
  /// Before the world's pointer dispatch, which reads what the UI took.
  static constexpr int kOrder = -100;

  UiSystem();
  ~UiSystem() override;

  /// The world's UI system, added on first use.
  static UiSystem& Of(World& world);

  int Order() const override { return kOrder; }
  void BeginFrame(World& world) override;
  void BeforeUpdate(World& world) override;
  void Render(World& world) override;

  // --- Input ------------------------------------------------------------------------------------

  void SetScreenSize(Vec2 pixels);
  Vec2 screenSize() const { return screen_; }
  /// The pointer for this frame; pressed/released count once (they are cleared after use).
  void SetPointer(const UiPointer& pointer);
  const UiPointer& pointer() const { return pointer_; }

  /// The player's UI scale: window pixels per reference unit for every screen canvas, in place of
  /// each canvas's own scaling with the screen size; 0 (the default) goes back to that. A scale
  /// larger than that automatic one is held to it, so the reference layout always fits the
  /// window and no screen is cut off. Layout and hit tests both use it, so presses land where the
  /// widgets are drawn.
  void SetScaleOverride(float pixelsPerUnit);
  float scaleOverride() const { return scaleOverride_; }
  /// Window pixels per reference unit the screen canvas `canvas` is laid out at.
  float ScreenScale(const Canvas& canvas) const;
  /// The same for an overlay drawn to a layout `referenceHeight` units high (scaled with the
  /// window's height, `screenHeight` pixels), so HUD overlays follow the player's UI scale too.
  float OverlayScale(float screenHeight, float referenceHeight) const;

  /// Whether a point (window pixels, bottom-left origin) is over a UI element that takes the pointer.
  bool PointerOverUi(Vec2 windowPoint) const;
  /// Whether the current press began on the UI: true from that press to its release frame
  /// inclusive; world pointer handlers skip the press while this holds.
  bool PressTakenByUi() const { return pressTakenByUi_; }
  /// Button clicks so far (by the pointer or by `Button::Click`): what a press sound follows.
  uint64_t clickCount() const { return clicks_; }
  void CountClick() { ++clicks_; }

  // --- Output -----------------------------------------------------------------------------------

  /// This frame's geometry (valid after Render until the next one).
  const DrawList& drawList() const { return drawList_; }
  /// Textures the draw list's batches refer to.
  const UiTextures& textures() const { return resources_->textures; }
  const std::vector<DrawnElement>& drawnElements() const { return drawn_; }
  /// The vertices one component drew this frame (empty when it drew nothing).
  std::vector<UiVertex> VerticesOf(const Component& source) const;

  FontLibrary& fonts() { return resources_->fonts; }
  const UiSprites& sprites() const { return resources_->sprites; }
  Overlay& overlay() { return overlay_; }

  /// Lays out and hit-tests now (BeforeUpdate does this each frame; tests may call it directly).
  void Layout(World& world);

 private:
  struct HitEntry {
    Rect rect;
    Button* button = nullptr;  // the nearest enclosing button, valid only during the pointer step
  };
  /// A canvas to lay out this frame; world-space ones carry their projection.
  struct CanvasEntry {
    Canvas* canvas = nullptr;
    bool inWorld = false;
    Vec2 anchor{0};    // window pixels of the canvas object's position (world space)
    float depth = 0;   // distance in front of the camera (world space)
    float scale = 1;   // window pixels per reference unit (world space)
    float alpha = 1;   // the edge fade (world space)
    Rect rect;         // window pixels (world space)
  };
  struct Walk;
  void CollectCanvases(World& world);
  bool ProjectWorldCanvas(World& world, const Camera& camera, CanvasEntry& entry) const;
  void WalkCanvas(const CanvasEntry& entry, Walk& walk);
  void WalkNode(GameObject& object, const Rect& parentLocal, Vec2 offset, Vec2 scale, Button* button, bool isRoot,
                Walk& walk);
  /// Whether a world canvas's rect meets a screen widget of the last layout.
  bool UnderScreenUi(const Rect& rect) const;
  void DrawImage(Image& image, const Rect& rect, float unitsToPixels, float alpha);
  void DrawText(Text& text, const Rect& rect, float unitsToPixels, float alpha);
  const HitEntry* HitTest(Vec2 point) const;
  void UpdateButtonStates(World& world);

  std::unique_ptr<UiResources> resources_;
  Overlay overlay_;
  DrawList drawList_;
  std::vector<DrawnElement> drawn_;
  std::vector<CanvasEntry> canvases_;
  std::vector<HitEntry> hits_;

  Vec2 screen_{1280, 720};
  float scaleOverride_ = 0;
  UiPointer pointer_;
  Ref<Button> pressed_;
  Ref<Button> hovered_;
  bool pressTakenByUi_ = false;
  uint64_t stamp_ = 0;
  uint64_t clicks_ = 0;
};

}  // namespace tf
