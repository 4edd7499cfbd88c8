#pragma once
// When a texture cannot show: an object small on screen samples its texture from a coarse mipmap
// level, and once every texel from that level on is within a few 8-bit steps of the texture's
// mean colour (after the fog and light scale what reaches the screen), the fetch buys nothing a
// flat colour would not give. The render system then draws the object untextured in its
// material's colour times the texture's mean (Texture::meanColor), which on a software
// rasteriser saves most of the object's fragment cost.

namespace tf {

class Texture;

/// Largest change on screen (0..1) a flattened texture may make: four 8-bit steps.
inline constexpr float kFlatTextureTolerance = 4.0f / 255.0f;

/// The mipmap level a sampler reaches at least on an object `screenPixels` across (its bounding
/// sphere's diameter in the pixels it is drawn into) whose texture of `textureSide` texels (the
/// larger side) repeats `tiling` times around it. The texture is taken to wrap once around the
/// sphere's circumference (pi times the diameter), as on the round primitives; a box face, which
/// carries the whole texture over less, reaches a higher level, so the rule errs towards
/// keeping the texture. Negative when the texture is magnified.
float FootprintLevel(int textureSide, float tiling, float screenPixels);

/// Whether `texture` on that object shows only as its mean colour: the deviation of the sampled
/// level and every later one, times `contrast` (how much a change of the texture's colour moves
/// the pixel: see ScreenContrast), stays within kFlatTextureTolerance. Never for a texture that
/// is not filtered through mipmaps (nearest or without a chain), nor for a render target.
bool ShowsAsMeanColor(const Texture& texture, float tiling, float screenPixels, float contrast);

/// How much a change in a surface's colour reaches the screen, at most: the mesh shader outputs
/// sqrt(mix(fog, albedo^2 * light, visibility)), whose slope in the colour is at most
/// `colorScale` * sqrt(visibility * light), where `colorScale` is the largest channel of the
/// material's colour and `light` the largest channel of the squared light a surface can receive
/// (1 for an unlit material). Emission, highlight and fog only add to the pixel, so they lower it.
float ScreenContrast(float colorScale, float fogVisibility, float light);

}  // namespace tf
