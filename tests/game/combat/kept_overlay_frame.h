#pragma once
// What the immediate-mode overlay drew in one frame, kept for a test to look at: the window rect
// of the quads drawn with a texture, and whether a label was laid out among them.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/rect.h"
#include "engine/core/world.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui_system.h"

namespace tf::test {

class KeptOverlayFrame {
 public:
  /// Keeps what the world's overlay holds now (call after the frame's step).
  void Keep(World& world) {
    const Overlay& gui = Overlay::Of(world);
    commands = gui.CommandCount();
    vertices = gui.drawList().vertices();
    indices = gui.drawList().indices();
    batches = gui.drawList().batches();
  }

  /// The window rect covered by the quads drawn with `texture`, or nothing when none was.
  std::optional<Rect> DrawnRect(UiSystem& ui, const std::string& texture) const {
    std::optional<Vec2> lo, hi;
    for (const UiBatch& b : batches) {
      if (ui.textures().Get(b.texture).name != texture) continue;
      for (uint32_t i = 0; i < b.indexCount; ++i) {
        const Vec2 p = vertices[indices[b.firstIndex + i]].position;
        lo = lo ? glm::min(*lo, p) : p;
        hi = hi ? glm::max(*hi, p) : p;
      }
    }
    if (!lo) return std::nullopt;
    return Rect{lo->x, lo->y, hi->x - lo->x, hi->y - lo->y};
  }

  /// Whether the kept frame holds the glyphs of `text` laid into `rect` with `style` (their
  /// colours too when `sameColour`). Lays the label out on the overlay, so call it between frames.
  bool HasLabel(World& world, UiSystem& ui, const GuiRect& rect, const std::string& text, const GuiStyle& style,
                bool sameColour) const {
    Overlay& gui = Overlay::Of(world);
    gui.BeginFrame(ui.screenSize());
    gui.Label(rect, text, style);
    const std::vector<UiVertex>& want = gui.drawList().vertices();
    if (want.empty()) return false;
    auto same = [sameColour](const UiVertex& a, const UiVertex& b) {
      return a.position == b.position && a.uv == b.uv && (!sameColour || a.color == b.color);
    };
    return std::search(vertices.begin(), vertices.end(), want.begin(), want.end(), same) != vertices.end();
  }

  int commands = 0;
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
};

}  // namespace tf::test
