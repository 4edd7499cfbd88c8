#include "engine/render/texture.h"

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

}  // namespace tf
