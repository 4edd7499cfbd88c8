/*
 * Turns meshes, textures and render targets into GL objects and hands back their names. Both
 * Upload methods find an entry by resource id, compare its stored version and refill the same GL
 * objects when it differs, while Target compares sizes and builds new objects. A render-target
 * texture passes from Upload to Target, so drawing into it and sampling it share one colour
 * texture. ReleaseDropped removes entries one id at a time, and the destructor deletes whatever is
 * left.
 */
#include "engine/gl/gl_resources.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/render_resource.h"
#include "engine/render/texture.h"

namespace tf {
namespace {

// Sets the texture currently bound to GL_TEXTURE_2D, so callers bind first. The mipmapped filter
// is chosen under the same condition that guards the glGenerateMipmap calls; if the two differed,
// a texture could ask for levels it lacks and be incomplete for sampling.
void SetTextureParams(const Texture& t) {
  const bool mips = t.mipmaps && t.filter == TextureFilter::Linear;
  const GLint mag = t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  const GLint min = t.filter == TextureFilter::Nearest ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Delete(GlResources::MeshBuffers& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
}

// GL ignores the name 0 in these calls, so the all-zero entry of a refused target can be deleted
// like any other.
void Delete(GlResources::TargetBuffers& t) {
  glDeleteFramebuffers(1, &t.fbo);
  glDeleteTextures(1, &t.color);
  glDeleteRenderbuffers(1, &t.depth);
}

}  // namespace

GlResources::GlResources() { RenderResource::SetTracked(true); }

GlResources::~GlResources() {
  RenderResource::SetTracked(false);
  for (auto& [id, m] : meshes_) Delete(m);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  for (auto& [id, t] : targets_) Delete(t);
}

void GlResources::ReleaseDropped() {
  released_.clear();
  RenderResource::DrainReleased(released_);
  for (uint64_t id : released_) {
    if (auto m = meshes_.find(id); m != meshes_.end()) {
      Delete(m->second);
      meshes_.erase(m);
    } else if (auto t = textures_.find(id); t != textures_.end()) {
      glDeleteTextures(1, &t->second.id);
      textures_.erase(t);
    }
    // Tested apart from the chain above because one id can be in both maps: when Target refuses a
    // texture, Upload falls through and makes a textures_ entry as well.
    if (auto t = targets_.find(id); t != targets_.end()) {
      Delete(t->second);
      targets_.erase(t);
    }
  }
}

// A new entry starts at version 0, so the first upload relies on the mesh's version not being 0.
// The returned reference survives later insertions into the map, but not the erasing of this
// entry.
const GlResources::MeshBuffers& GlResources::Upload(const Mesh& mesh) {
  MeshBuffers& g = meshes_[mesh.id()];
  if (g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  // The vertex array must be bound before the rest: it records the element buffer binding and the
  // attribute pointers, and each pointer also captures the GL_ARRAY_BUFFER bound at that moment.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei vs = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  // Colour bytes are normalised, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // Attributes 4..9 are per instance (model matrix, colour, emission); the renderer points them at
  // each batch's slice of the instance buffer.
  for (GLuint a = 4; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbinding keeps a later GL_ELEMENT_ARRAY_BUFFER binding from replacing the one stored in this
  // vertex array.
  glBindVertexArray(0);
  g.version = mesh.version();
  return g;
}

// An up-to-date texture is returned without being bound, so callers bind the result themselves.
unsigned GlResources::Upload(const Texture& texture) {
  if (texture.isRenderTarget())
    if (const TargetBuffers* t = Target(texture)) return t->color;
  TextureObject& g = textures_[texture.id()];
  if (g.version == texture.version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  const Bitmap& img = texture.image();
  // Rows go in bottom-up so that uv (0,0) is the image's bottom-left corner.
  const size_t row = static_cast<size_t>(img.width) * 4;
  scratch_.resize(row * static_cast<size_t>(img.height));
  // With a height of 4, destination row 0 takes source row 3 and row 3 takes row 0. Rows are
  // tightly packed at four bytes a pixel, which also meets GL's default 4-byte unpack alignment.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&scratch_[row * static_cast<size_t>(y)], &img.pixels[row * static_cast<size_t>(img.height - 1 - y)], row);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
  SetTextureParams(texture);
  if (texture.mipmaps && texture.filter == TextureFilter::Linear) glGenerateMipmap(GL_TEXTURE_2D);
  g.version = texture.version();
  return g.id;
}

// Making a target leaves framebuffer 0 bound, the scissor test off and the clear colour
// transparent black, so callers must set that state again. The pointer is valid until the entry is
// erased, by a size change or by ReleaseDropped.
const GlResources::TargetBuffers* GlResources::Target(const Texture& texture) {
  if (!texture.isRenderTarget() || texture.width() <= 0 || texture.height() <= 0) return nullptr;
  auto found = targets_.find(texture.id());
  if (found != targets_.end()) {
    // A refused one (fbo 0) stays refused: one log line, not one per frame.
    if (found->second.width == texture.width() && found->second.height == texture.height())
      return found->second.fbo ? &found->second : nullptr;
    // The size changed, say from 640x360 to 1280x720: storage is not resized in place, so names
    // obtained earlier for this target are dead from here on.
    Delete(found->second);
    targets_.erase(found);
  }
  TargetBuffers t;
  t.width = texture.width();
  t.height = texture.height();
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetTextureParams(texture);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    // Sampled before anything is drawn into it, it shows nothing rather than old memory.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (texture.mipmaps && texture.filter == TextureFilter::Linear) glGenerateMipmap(GL_TEXTURE_2D);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::Error("render target '" + texture.name() + "': the framebuffer is incomplete (status " + std::to_string(status) + ")");
    Delete(t);
    // The zero fbo marks the refusal, and the stored size lets a later resize try again.
    targets_.emplace(texture.id(), TargetBuffers{0, 0, 0, t.width, t.height});
    return nullptr;
  }
  return &targets_.emplace(texture.id(), t).first->second;
}

}  // namespace tf
