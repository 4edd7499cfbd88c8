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
  /// The framebuffer of a render-target texture: its colour texture and a depth buffer of its size.
  struct TargetBuffers {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };

  /// The texture object, uploaded (with its sampling options and mipmaps) when missing or out of
  /// date; for a render target, the colour texture it is drawn into.
  unsigned Upload(const Texture& texture);
  /// The framebuffer drawing into a render-target texture, made (cleared to transparent) on first
  /// use; null when the driver refuses it.
  const TargetBuffers* Target(const Texture& texture);
  /// Frees the copies of resources destroyed since the last call.
  void ReleaseDropped();

 private:
  struct TextureObject {
    unsigned id = 0;
    uint32_t version = 0;
  };

  std::unordered_map<uint64_t, MeshBuffers> meshes_;
  std::unordered_map<uint64_t, TextureObject> textures_;
  std::unordered_map<uint64_t, TargetBuffers> targets_;
  std::vector<uint64_t> released_;
  std::vector<uint8_t> scratch_;  // a texture's rows in upload order
};

}  // namespace tf
