#pragma once
// The textures of one world by asset name: registered by code (font atlases, downloaded images),
// procedural recipes (see procedural_texture.h), or PNG files under <content>/textures/. A name
// that resolves to nothing logs one error and gets the magenta fallback.
// Use world.State<TextureLibrary>().

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/texture.h"

namespace tf {

class TextureLibrary {
 public:
  TextureLibrary();

  /// Folder holding textures/ (default: TIDEFANG_CONTENT_DIR, else "content").
  void SetContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }
  const std::filesystem::path& contentRoot() const { return contentRoot_; }

  /// The texture for `name`, loading or generating it on first use; never null.
  std::shared_ptr<Texture> Get(std::string_view name);
  /// Makes `texture` answer to `name` (replacing what was there).
  void Register(std::string name, std::shared_ptr<Texture> texture);
  /// Whether `name` is cached already (registered, generated or loaded).
  bool Has(std::string_view name) const { return byName_.count(std::string(name)) != 0; }
  /// Drops every cached texture (registered ones too).
  void Clear() { byName_.clear(); }

  /// The 1x1 white texture untextured draws sample.
  static const std::shared_ptr<Texture>& White();
  /// The magenta stand-in for textures that are missing or broken.
  static const std::shared_ptr<Texture>& Magenta();

 private:
  std::shared_ptr<Texture> Resolve(const std::string& name);
  std::filesystem::path contentRoot_;
  std::unordered_map<std::string, std::shared_ptr<Texture>> byName_;
};

}  // namespace tf
