/*
 * Draws a frame's meshes and quads with one untextured colour program, or forwards the calls to
 * the wrapped engine renderer. BeginFrame settles which path the frame takes, and the drawing
 * calls after it branch on that stored choice. On the engine path, Sync copies the engine's counts
 * after each forwarded drawing call. The floor path still borrows the engine's uploaded mesh
 * buffers, but streams instances and quads through buffers of its own. The GL context has to be
 * current from construction to destruction.
 */
#include "bench/support/render_floor.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/mesh.h"

namespace tf::bench {
namespace {

// The mesh layout's position (0) and colour (3), the instance's model (4..7) and colour (8); quads
// feed position and colour and leave the instance attributes at their constant values.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor * iColor;
  gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";
constexpr const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A compile failure is printed to stderr and the shader name is still returned, so the caller
// attaches and deletes it the same way in both cases.
GLuint Stage(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    std::fprintf(stderr, "render floor: %s\n", info);
  }
  return s;
}

// With its array disabled, an attribute reads one constant for all vertices. The four columns form
// the identity matrix and the colour is white, so quads pass through the shader with only
// uViewProj applied. The disabling is recorded in the bound vertex array, so quadVao_ has to be
// bound first.
void SetConstantInstance() {
  for (GLuint c = 0; c < 4; ++c) {
    glDisableVertexAttribArray(4 + c);
    glVertexAttrib4f(4 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
  }
  glDisableVertexAttribArray(8);
  glVertexAttrib4f(8, 1, 1, 1, 1);
}

}  // namespace

FloorSwitchRenderer::FloorSwitchRenderer(std::unique_ptr<GlRenderer> engine) : engine_(std::move(engine)) {
  const GLuint vs = Stage(GL_VERTEX_SHADER, kVertex), fs = Stage(GL_FRAGMENT_SHADER, kFragment);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; they go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  viewProjLoc_ = glGetUniformLocation(program_, "uViewProj");
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glGenBuffers(1, &quadEbo_);
  // The vertex array remembers the attribute pointers and the index buffer, so DrawQuads only has
  // to bind it. Storage comes later, under the same buffer names.
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  glEnableVertexAttribArray(3);
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                        reinterpret_cast<void*>(offsetof(QuadVertex, color)));
  glBindVertexArray(0);
}

FloorSwitchRenderer::~FloorSwitchRenderer() {
  const GLuint buffers[] = {instanceVbo_, quadVbo_, quadEbo_};
  glDeleteBuffers(3, buffers);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteProgram(program_);
}

void FloorSwitchRenderer::BeginFrame() {
  // Latched once per frame, so changing drawFloor in mid-frame takes effect only at the next
  // BeginFrame.
  floorFrame_ = drawFloor;
  if (!floorFrame_) {
    engine_->BeginFrame();
    return Sync();
  }
  // Always the window's full size: the floor is what the scene costs at the window's resolution.
  stats_ = {};
  const PixelSize size = drawableSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.width, size.height);
  // glClear obeys both the scissor box and the depth mask. BeginCamera leaves the scissor test on,
  // so without these two lines the clear could miss part of the window.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FloorSwitchRenderer::BeginCamera(const CameraView& view, const SceneLighting& lighting) {
  if (!floorFrame_) {
    engine_->BeginCamera(view, lighting);
    return Sync();
  }
  CountCamera(view, lighting);
  // Kept for DrawMeshes, which is given no matrix of its own.
  viewProjection_ = view.viewProjection;
  const Rect& r = view.pixelRect;
  // Adding a half before the cast rounds to the nearest pixel: 639.6 becomes 640 and 639.4 becomes
  // 639.
  glViewport(static_cast<GLint>(r.x + 0.5f), static_cast<GLint>(r.y + 0.5f), static_cast<GLsizei>(r.width + 0.5f),
             static_cast<GLsizei>(r.height + 0.5f));
  // The viewport does not limit glClear, so the scissor box keeps this camera's clear inside its
  // own rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(r.x + 0.5f), static_cast<GLint>(r.y + 0.5f), static_cast<GLsizei>(r.width + 0.5f),
            static_cast<GLsizei>(r.height + 0.5f));
  glDepthMask(GL_TRUE);
  if (view.clearFlags == CameraClearFlags::Nothing) return;
  glClearColor(view.background.r, view.background.g, view.background.b, 1);
  glClear(GL_DEPTH_BUFFER_BIT | (view.clearFlags == CameraClearFlags::DepthOnly ? 0 : GL_COLOR_BUFFER_BIT));
}

void FloorSwitchRenderer::DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) {
  if (!floorFrame_) {
    engine_->DrawMeshes(instances, batches);
    return Sync();
  }
  CountMeshes(batches);
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = instances.size() * sizeof(MeshInstance);
  // Grows to twice the need: 1000 bytes reserve 2000, and a later 1500 fits without growing.
  if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
  // Passing null gives the buffer fresh storage, so the upload need not wait for draws still
  // reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  const GLsizei is = sizeof(MeshInstance);
  for (const MeshBatch& b : batches) {
    if (!b.mesh || b.instanceCount == 0 || b.mesh->indices.empty()) continue;
    const GlResources::MeshBuffers& g = engine_->resources().Upload(*b.mesh);
    glBindVertexArray(g.vao);
    // Upload may have bound another buffer, and glVertexAttribPointer captures whichever one is
    // bound. The instance attributes are neither enabled nor given a divisor here, so the mesh's
    // vertex array must already carry both.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The batch's first instance is applied as a byte offset in the pointers, so they are set
    // again for each batch.
    const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, is,
                            reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, is, reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
    const SubMesh sm = b.mesh->GetSubMesh(b.submesh);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.instanceCount));
  }
  glBindVertexArray(0);
}

void FloorSwitchRenderer::DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches,
                                    const Mat4& viewProjection, bool depthTest) {
  if (!floorFrame_) {
    engine_->DrawQuads(vertices, batches, viewProjection, depthTest);
    return Sync();
  }
  CountQuads(vertices, batches);
  if (vertices.size() < 4) return;
  const size_t quads = vertices.size() / 4;
  // Bound before any index upload, because the index buffer binding belongs to the vertex array.
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  const size_t bytes = vertices.size() * sizeof(QuadVertex);
  if (bytes > quadCapacity_) quadCapacity_ = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  // Indices depend only on the quad count, so they are rebuilt only on growth. 100 quads build
  // indices for 200, and quad 1 gets 4, 5, 6, 4, 6, 7.
  if (quads > quadIndexQuads_) {
    quadIndexQuads_ = quads * 2;
    std::vector<uint32_t> idx;
    for (uint32_t q = 0; q < quadIndexQuads_; ++q)
      for (uint32_t k : {0U, 1U, 2U, 0U, 2U, 3U}) idx.push_back(q * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  SetConstantInstance();
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glDisable(GL_CULL_FACE);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  // Blended quads may be tested against depth but do not write it, so they cannot hide what is
  // drawn after them.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void FloorSwitchRenderer::DrawLines(std::span<const LineVertex> vertices) {
  if (!floorFrame_) engine_->DrawLines(vertices);
  Sync();
}

void FloorSwitchRenderer::BeginOverlay() {
  if (!floorFrame_) {
    engine_->BeginOverlay();
    return Sync();
  }
  // Undoes the last camera's viewport and scissor box, which would otherwise confine the overlay
  // to that camera's rectangle.
  const PixelSize size = drawableSize();
  glViewport(0, 0, size.width, size.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
}

void FloorSwitchRenderer::EndCameras() {
  if (!floorFrame_) {
    engine_->EndCameras();
    Sync();
  }
}

bool FloorSwitchRenderer::BeginTarget(const Texture& target) { return engine_->BeginTarget(target); }
void FloorSwitchRenderer::EndTarget() { engine_->EndTarget(); }

}  // namespace tf::bench
