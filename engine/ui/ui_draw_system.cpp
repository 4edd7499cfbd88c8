/*
 * Replays the UI's finished draw list through the 2D batcher. Each batch's texture key becomes a
 * texture, cached by key across frames, and each triangle of the batch becomes one quad.
 * Everything between the canvas's Begin and Flush belongs to one frame, in the order of the list's
 * batches.
 */
#include "engine/ui/ui_draw_system.h"

#include <cstring>

#include "engine/core/world.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_system.h"

namespace tf {

const Texture* UiDrawSystem::TextureFor(World& world, uint32_t key) {
  UiSystem& ui = *world.GetSystem<UiSystem>();
  const UiTexture& source = ui.textures().Get(key);
  PageTexture& page = pages_[key];
  if (!source.image) {
    // A source without an image is looked up by name and then kept; a null result is asked for
    // again next time.
    if (!page.texture) page.texture = world.State<TextureLibrary>().Get(source.name);
    return page.texture.get();
  }
  // A new entry starts at the highest 64-bit version, so a page's first use normally differs and
  // uploads.
  if (page.version != source.image->version) {
    page.version = source.image->version;
    const Texture* same = page.texture.get();
    // Pixels can be replaced in place only at equal size; a resized page takes the bitmap path
    // below, which copies the source pixels.
    if (same && same->width() == source.image->width && same->height() == source.image->height) {
      page.texture->UpdatePixels(source.image->rgba);  // in place: a glyph baked mid-play takes no memory
      return page.texture.get();
    }
    Bitmap bitmap;
    bitmap.width = source.image->width;
    bitmap.height = source.image->height;
    bitmap.pixels = source.image->rgba;
    if (page.texture) page.texture->SetImage(std::move(bitmap));
    else page.texture = Texture::Create(std::move(bitmap), "ui-atlas-" + std::to_string(key));
    page.version = source.image->version;
  }
  return page.texture.get();
}

void UiDrawSystem::Render(World& world) {
  RenderSystem* render = RenderSystem::Of(world);
  UiSystem* ui = world.GetSystem<UiSystem>();
  if (!render || !ui) return;
  const DrawList& list = ui->drawList();
  const auto& vertices = list.vertices();
  const auto& indices = list.indices();
  canvas_.Begin(render->renderer().drawableSize());
  lastQuads_ = 0;
  for (const UiBatch& batch : list.batches()) {
    const Texture* texture = TextureFor(world, batch.texture);
    // Takes three indices per step: six indices from 0 give triangles at 0 and 3, and an
    // incomplete last triple is skipped.
    for (uint32_t i = batch.firstIndex; i + 2 < batch.firstIndex + batch.indexCount; i += 3) {
      const UiVertex& a = vertices[indices[i]];
      const UiVertex& b = vertices[indices[i + 1]];
      const UiVertex& c = vertices[indices[i + 2]];
      // The UI counts v from the image's top row; the batcher from its bottom.
      auto uv = [](const UiVertex& v) { return Vec2(v.uv.x, 1.0f - v.uv.y); };
      // The first corner's colour tints the whole triangle.
      const Color colour{a.color.r / 255.0f, a.color.g / 255.0f, a.color.b / 255.0f, a.color.a / 255.0f};
      // Repeating the third corner collapses the quad's fourth side, leaving exactly the triangle.
      canvas_.DrawQuad({a.position, b.position, c.position, c.position}, {uv(a), uv(b), uv(c), uv(c)}, texture, colour);
      ++lastQuads_;
    }
  }
  canvas_.Flush(render->renderer());
}

}  // namespace tf
