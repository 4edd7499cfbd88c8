/*
 * Builds the vertex list and the draw batches side by side. Each quad adds four vertices and
 * counts towards the last batch, so the batches cover the vertices in order without gaps. Scissor
 * changes take effect only when the next quad arrives.
 */
#include "engine/render/quad_batcher.h"

#include "engine/render/texture_library.h"

namespace tf {

void QuadBatcher::Clear() {
  vertices_.clear();
  batches_.clear();
  scissor_ = false;
}

void QuadBatcher::SetScissor(const Rect& rect) {
  scissor_ = true;
  scissorRect_ = rect;
}

void QuadBatcher::ClearScissor() { scissor_ = false; }

// Looks only at the last batch: joining an earlier one would draw the quad beneath later ones.
// Textures are matched by pointer, and a full batch or a different scissor starts a new one.
int QuadBatcher::SlotFor(const Texture* texture) {
  const auto fitsCurrent = [&]() {
    if (batches_.empty()) return false;
    const QuadBatch& b = batches_.back();
    return b.scissor == scissor_ && (!scissor_ || b.scissorRect == scissorRect_);
  };
  if (fitsCurrent()) {
    QuadBatch& b = batches_.back();
    for (int i = 0; i < b.textureCount; ++i)
      if (b.textures[i] == texture) return i;
    if (b.textureCount < QuadBatch::kMaxTextures) {
      b.textures[b.textureCount] = texture;
      return b.textureCount++;
    }
  }
  QuadBatch b;
  b.firstQuad = static_cast<uint32_t>(vertices_.size() / 4);
  b.textures[0] = texture;
  b.textureCount = 1;
  b.scissor = scissor_;
  b.scissorRect = scissorRect_;
  batches_.push_back(b);
  return 0;
}

void QuadBatcher::AddQuad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, const Texture* texture,
                          const Color& color) {
  if (!texture) texture = TextureLibrary::White().get();
  const float slot = static_cast<float>(SlotFor(texture));
  const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (int i = 0; i < 4; ++i) {
    QuadVertex v;
    v.position = corners[i];
    v.uv = uvs[i];
    for (int k = 0; k < 4; ++k) v.color[k] = rgba[k];
    v.textureSlot = slot;
    vertices_.push_back(v);
  }
  // Relies on SlotFor above, which leaves the quad's batch last.
  ++batches_.back().quadCount;
}

}  // namespace tf
