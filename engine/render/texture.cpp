#include "engine/render/texture.h"

#include <algorithm>
#include <cassert>

namespace tf {

std::shared_ptr<Texture> Texture::Create(Bitmap image, std::string name) {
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
  MarkChanged();
}

void Texture::UpdatePixels(const std::vector<uint8_t>& rgba) {
  assert(rgba.size() == image_.pixels.size() && "UpdatePixels keeps the size; SetImage changes it");
  std::copy(rgba.begin(), rgba.end(), image_.pixels.begin());
  MarkChanged();
}

}  // namespace tf
