/*
 * Turns asset names into textures and remembers each answer. Get looks in the byName_ cache first
 * and otherwise hands the name to Resolve, which tries the white names, then procedural recipes,
 * then an image file under the content root. Whatever Resolve returns is cached. Register writes
 * into the same cache, so a registered texture takes the place of a recipe or file with that name.
 */
#include "engine/render/texture_library.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/procedural_texture.h"

namespace tf {

TextureLibrary::TextureLibrary() {
  const char* env = std::getenv("TIDEFANG_CONTENT_DIR");
  contentRoot_ = env && *env ? std::filesystem::path(env) : std::filesystem::path("content");
}

const std::shared_ptr<Texture>& TextureLibrary::White() {
  static const std::shared_ptr<Texture> white = [] {
    auto t = Texture::Create(Bitmap(1, 1, {1, 1, 1, 1}), "white");
    t->mipmaps = false;
    return t;
  }();
  return white;
}

const std::shared_ptr<Texture>& TextureLibrary::Magenta() {
  static const std::shared_ptr<Texture> magenta = [] {
    auto t = Texture::Create(Bitmap(4, 4, {1, 0, 1, 1}), "missing");
    t->filter = TextureFilter::Nearest;
    t->mipmaps = false;
    t->isFallback = true;
    return t;
  }();
  return magenta;
}

std::shared_ptr<Texture> TextureLibrary::Get(std::string_view name) {
  std::string key(name);
  auto it = byName_.find(key);
  if (it != byName_.end()) return it->second;
  auto texture = Resolve(key);
  // A fallback is stored under the failed name too, so a bad name is searched for and logged once;
  // a file added later is not seen until Clear.
  byName_.emplace(std::move(key), texture);
  return texture;
}

void TextureLibrary::Register(std::string name, std::shared_ptr<Texture> texture) {
  if (!texture) {
    log::Warning("texture '" + name + "' registered as null; using the magenta fallback");
    texture = Magenta();
  }
  byName_[std::move(name)] = std::move(texture);
}

std::shared_ptr<Texture> TextureLibrary::Resolve(const std::string& name) {
  if (name.empty()) return White();
  if (name == "white") return White();
  if (IsProceduralRecipe(name)) {
    Bitmap image;
    std::string error;
    if (MakeProceduralImage(name, image, &error)) return Texture::Create(std::move(image), name);
    log::Error("texture recipe '" + name + "': " + error + "; using the magenta fallback");
    return Magenta();
  }
  std::filesystem::path path = contentRoot_ / "textures" / name;
  // "crate" becomes "crate.png", while "crate.v2" stays as it is because ".v2" counts as an
  // extension.
  if (!path.has_extension()) path += ".png";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    log::Error("texture '" + name + "' not found (" + path.string() + "); using the magenta fallback");
    return Magenta();
  }
  Bitmap image;
  if (!LoadImageFile(path, image)) {
    log::Error("texture '" + name + "' could not be decoded; using the magenta fallback");
    return Magenta();
  }
  return Texture::Create(std::move(image), name);
}

}  // namespace tf
