#pragma once
// Textures: an image plus sampling options, shared by materials, sprites and the 2D batcher.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_resource.h"
#include "engine/render/bitmap.h"

namespace tf {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

class Texture final : public RenderResource {
 public:
  /// A texture over `image` (rows top-down; uv (0,0) is the image's bottom-left corner).
  static std::shared_ptr<Texture> Create(Bitmap image, std::string name = {});
  /// A texture a back end draws into (RenderSystem::RenderToTexture): `width` x `height`, clamped,
  /// mipmapped. Its CPU pixels stay transparent, since only the back end draws into it; a back end
  /// without render targets (headless) shows those.
  static std::shared_ptr<Texture> CreateRenderTarget(int width, int height, std::string name = {});

  const std::string& name() const { return name_; }
  const Bitmap& image() const { return image_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  /// Replaces the pixels (font atlases, downloaded images); the renderer uploads again.
  void SetImage(Bitmap image);
  /// Copies new pixels of the same size over the image in place (no allocation: an atlas that
  /// gains a glyph is uploaded again without a new buffer); the renderer uploads again.
  void UpdatePixels(const std::vector<uint8_t>& rgba);
  /// Whether a back end draws this texture's pixels (its CPU image is never uploaded).
  bool isRenderTarget() const { return renderTarget_; }

  /// The mean of the image's texels as stored (colours as they look), what the last level of a
  /// box-filtered mipmap chain holds. Computed on first use after the pixels change (a font atlas
  /// that gains glyphs in place is never summarised unless a mesh draws with it).
  const Color& meanColor() const;
  /// Mipmap levels of the image: 1 for a 1x1 image, 7 for 64x64 (the larger side decides).
  int levelCount() const;
  /// How far the colour (red, green, blue; 0..1) of any texel of level `level` or of any level
  /// after it strays from the mean: 0 for a plain image, and 0 at the last level. A level past the
  /// last reads as 0; a render target (drawn by the back end, its CPU image blank) reads as 1 at
  /// every level, since its content is unknown here.
  float DeviationFromLevel(int level) const;

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;
  /// True for the magenta stand-in of a texture that could not be loaded.
  bool isFallback = false;

 private:
  Texture(Bitmap image, std::string name) : name_(std::move(name)), image_(std::move(image)) {}
  /// Computes the mean colour and the levels' deviations from the image, once per change of pixels.
  void Summarise() const;

  std::string name_;
  Bitmap image_;
  bool renderTarget_ = false;
  mutable bool summarised_ = false;
  mutable Color mean_{1, 1, 1, 1};
  mutable std::vector<float> deviationFrom_;  // per level: the largest deviation at that level or after
};

}  // namespace tf
