#include "engine/render/texture.h"

namespace tf {

std::shared_ptr<Texture> Texture::Create(Bitmap image, std::string name) {
  return std::shared_ptr<Texture>(new Texture(std::move(image), std::move(name)));
}

void Texture::SetImage(Bitmap image) {
  image_ = std::move(image);
  MarkChanged();
}

}  // namespace tf
