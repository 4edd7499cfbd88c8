/*
 * Holds an image and a lazily computed summary of it: the mean colour and, per mipmap level, the
 * largest deviation from that mean. SetImage and UpdatePixels mark the summary stale and the
 * resource changed; queries on the summary go through Summarise, which rebuilds it only when
 * stale.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tf {

std::shared_ptr<Texture> Texture::Create(Bitmap image, std::string name) {
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<Texture>(new Texture(std::move(image), std::move(name)));
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, std::string name) {
  auto t = Create(Bitmap(width, height, {0, 0, 0, 0}), std::move(name));
  t->renderTarget_ = true;
  t->wrap = TextureWrap::Clamp;
  return t;
}

void Texture::SetImage(Bitmap image) {
  image_ = std::move(image);
  summarised_ = false;
  MarkChanged();
}

const Color& Texture::meanColor() const {
  Summarise();
  return mean_;
}

int Texture::levelCount() const {
  Summarise();
  return static_cast<int>(deviationFrom_.size());
}

float Texture::DeviationFromLevel(int level) const {
  if (renderTarget_) return 1;
  Summarise();
  if (level < 0) level = 0;
  return static_cast<size_t>(level) < deviationFrom_.size() ? deviationFrom_[static_cast<size_t>(level)] : 0.0f;
}

void Texture::Summarise() const {
  if (summarised_) return;
  summarised_ = true;
  deviationFrom_.clear();
  mean_ = {1, 1, 1, 1};
  // An empty image keeps a white mean and no levels, so levelCount gives 0 and its deviations read
  // as 0.
  if (image_.Empty()) return;
  const size_t count = static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height);
  // Doubles hold these integer sums exactly, where floats would start to round on large images.
  double sum[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) sum[c] += image_.pixels[i * 4 + static_cast<size_t>(c)];
  const auto meanOf = [&](int c) { return static_cast<float>(sum[c] / (255.0 * static_cast<double>(count))); };
  mean_ = {meanOf(0), meanOf(1), meanOf(2), meanOf(3)};

  // The chain as a back end generates it: each level the 2x2 box average of the one before
  // (a side of 1 stays 1), down to 1x1. Colour only: alpha does not show on an opaque surface.
  int w = image_.width, h = image_.height;
  std::vector<float> level(count * 3);
  for (size_t i = 0; i < count; ++i)
    for (size_t c = 0; c < 3; ++c) level[i * 3 + c] = image_.pixels[i * 4 + c] / 255.0f;
  const float meanRgb[3] = {mean_.r, mean_.g, mean_.b};
  std::vector<float> deviations;
  for (;;) {
    float worst = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i)
      for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(level[i * 3 + c] - meanRgb[c]));
    deviations.push_back(worst);
    if (w == 1 && h == 1) break;
    // Integer halving: a side of 5 becomes 2, whose texels cover columns 0 to 3.
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<float> next(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 3);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (size_t c = 0; c < 3; ++c) {
          // The texels this one covers: two by two, or one by two along a side already 1.
          const int x0 = w > 1 ? 2 * x : x, x1 = w > 1 ? 2 * x + 1 : x;
          const int y0 = h > 1 ? 2 * y : y, y1 = h > 1 ? 2 * y + 1 : y;
          const auto at = [&](int xx, int yy) { return level[(static_cast<size_t>(yy) * w + xx) * 3 + c]; };
          next[(static_cast<size_t>(y) * nw + x) * 3 + c] = (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1)) * 0.25f;
        }
    // Replaced only once next is complete, since at reads from level.
    level = std::move(next);
    w = nw;
    h = nh;
  }
  // The last level is the mean itself, up to rounding.
  deviations.back() = 0;
  deviationFrom_.assign(deviations.size(), 0.0f);
  float worst = 0;
  // Runs from the last level back, so each entry covers itself and every coarser level: 0.4, 0.1,
  // 0.2, 0 becomes 0.4, 0.2, 0.2, 0.
  for (size_t i = deviations.size(); i-- > 0;) {
    worst = std::max(worst, deviations[i]);
    deviationFrom_[i] = worst;
  }
}

void Texture::UpdatePixels(const std::vector<uint8_t>& rgba) {
  // rgba must hold exactly as many bytes as the image: the copy goes into the existing buffer
  // without resizing it.
  assert(rgba.size() == image_.pixels.size() && "UpdatePixels keeps the size; SetImage changes it");
  std::copy(rgba.begin(), rgba.end(), image_.pixels.begin());
  summarised_ = false;
  MarkChanged();
}

}  // namespace tf
