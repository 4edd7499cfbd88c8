#pragma once
// Draws the UI's draw list (canvases and the overlay) after the cameras, through the render system's
// renderer and its 2D batcher, so every back end draws the UI without code of its own: atlas pages
// become textures (whose version grows whenever a page changes, so the back end uploads again) and
// asset textures resolve by name.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/canvas2d.h"

namespace tf {

class Texture;

class UiDrawSystem final : public EngineSystem {
 public:
  /// After the render system draws the cameras.
  static constexpr int kOrder = 1100;
  int Order() const override { return kOrder; }
  void Render(World& world) override;

  /// Quads handed to the batcher in the last frame (each UI triangle is one quad).
  size_t lastQuadCount() const { return lastQuads_; }

 private:
  struct PageTexture {
    std::shared_ptr<Texture> texture;
    uint64_t version = ~0ull;
  };
  const Texture* TextureFor(World& world, uint32_t key);

  Canvas2D canvas_;
  std::unordered_map<uint32_t, PageTexture> pages_;
  size_t lastQuads_ = 0;
};

}  // namespace tf
