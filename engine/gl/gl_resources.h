#pragma once
// The OpenGL copies of the scene's meshes and textures, keyed by their RenderResource id: uploaded
// on first use and again whenever the CPU data's version changes. Copies of resources the scene
// side destroyed are freed at the start of the next frame (ReleaseDropped). Needs the GL context
// current for its whole life.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tf {

class Mesh;
class Texture;

class GlResources {
 public:
  /// A mesh's vertex array (the mesh shader's per-vertex layout, instance attributes enabled) and
  /// its buffers.
  struct MeshBuffers {
    unsigned vao = 0, vbo = 0, ebo = 0;
    uint32_t version = 0;
  };

  GlResources();
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  /// The mesh's buffers, uploaded when missing or out of date.
  const MeshBuffers& Upload(const Mesh& mesh);
  /// The texture object, uploaded (with its sampling options and mipmaps) when missing or out of date.
  unsigned Upload(const Texture& texture);
  /// Frees the copies of resources destroyed since the last call.
  void ReleaseDropped();

 private:
  struct TextureObject {
    unsigned id = 0;
    uint32_t version = 0;
  };

  std::unordered_map<uint64_t, MeshBuffers> meshes_;
  std::unordered_map<uint64_t, TextureObject> textures_;
  std::vector<uint64_t> released_;
  std::vector<uint8_t> scratch_;  // a texture's rows in upload order
};

}  // namespace tf
