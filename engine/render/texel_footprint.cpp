/*
 * Estimates which mipmap level an object of a given screen size samples, and from that whether its
 * texture can be told from its mean colour.
 */
#include "engine/render/texel_footprint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace tf {

float FootprintLevel(int textureSide, float tiling, float screenPixels) {
  // The lower bounds keep the logarithm finite for zero sizes or tiling.
  const float texels = static_cast<float>(std::max(textureSide, 1)) * std::max(std::fabs(tiling), 1e-6f);
  const float pixels = 3.14159265f * std::max(screenPixels, 1e-3f);
  return std::log2(texels / pixels);
}

bool ShowsAsMeanColor(const Texture& texture, float tiling, float screenPixels, float contrast) {
  if (texture.isRenderTarget() || !texture.mipmaps || texture.filter != TextureFilter::Linear) return false;
  // A 1024-texel side tiled once on 100 pixels gives log2(1024 / 314), about 1.7, so level 1 is
  // tested.
  const float level = FootprintLevel(std::max(texture.width(), texture.height()), tiling, screenPixels);
  // Trilinear filtering blends the level below the footprint with the next one: the lower decides.
  const int sampled = level <= 0 ? 0 : static_cast<int>(std::floor(level));
  return texture.DeviationFromLevel(sampled) * contrast <= kFlatTextureTolerance;
}

float ScreenContrast(float colorScale, float fogVisibility, float light) {
  return std::max(colorScale, 0.0f) * std::sqrt(std::max(fogVisibility, 0.0f) * std::max(light, 0.0f));
}

}  // namespace tf
