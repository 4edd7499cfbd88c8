/*
 * Turns the engine's draw calls into OpenGL work for one frame at a time. BeginFrame picks the
 * surface, the window or a smaller scene_; BeginCamera stores the view and lighting that later
 * mesh, line and sky draws read; EndCameras stretches scene_ over the window before 2D drawing. A
 * gradient sky is deferred through skyPending_, so code that changes the camera, the target or the
 * blending first calls DrawPendingSky. Streamed vertices go through buffers that grow to twice the
 * size needed, while meshes and textures come from resources_. GL state carries over between
 * calls, so each draw method sets the state it depends on. A current GL context is needed
 * throughout, including destruction.
 */
#include "engine/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/gl/gl_shaders.h"
#include "engine/gl/mesh_variant.h"
#include "engine/gl/window.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"

namespace tf {

namespace {

// Compiles one stage from three strings that GL joins in order, so the variant's defines come
// before the body that tests them. Returns 0 on failure, with the shader deleted and the log, cut
// to fit 2047 characters, in `error` when that is not null.
GLuint Compile(GLenum stage, const char* defines, const char* body, std::string* error) {
  const GLuint s = glCreateShader(stage);
  const char* sources[3] = {gl_shaders::kPrelude, defines, body};
  glShaderSource(s, 3, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof(info), nullptr, info);
    if (error) *error = std::string("shader compile failed: ") + info;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Squares a colour: the renderer's approximation of the sRGB-to-linear curve.
Vec3 Linear(const Color& c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

// Exponential-squared fog as exp2(-d^2 * k): the shader's k for a density.
float FogK(float density) {
  // Since exp(-x) equals exp2(-x / ln 2), dividing by ln 2 here lets the shader use exp2. A
  // density of 0.02 gives 0.0004 / 0.693 = 0.000577; at distance 50 that is exp2(-1.443), about
  // 0.37, the same as exp(-1). Negative densities count as none.
  const float d = std::max(0.0f, density);
  return d * d / 0.69314718f;
}

// Adding 0.5 before the cast rounds non-negative values to the nearest pixel, 100.4 to 100 and
// 100.5 to 101. BeginCamera rounds its viewport the same way, so viewport and scissor cover the
// same pixels.
void ScissorTo(const Rect& r) {
  glScissor(static_cast<GLint>(r.x + 0.5f), static_cast<GLint>(r.y + 0.5f), static_cast<GLsizei>(r.width + 0.5f),
            static_cast<GLsizei>(r.height + 0.5f));
}

}  // namespace

// A linked program and the uniform locations the renderer sets.
struct GlRenderer::Program {
  // Owned by this struct and deleted with it; 0 until Build has created the program.
  GLuint id = 0;
  // Filled once after linking, so setting a uniform costs a map lookup and no query to the driver.
  std::unordered_map<std::string, GLint> uniforms;

  ~Program() {
    if (id) glDeleteProgram(id);
  }
  // Compiles both stages with the same defines, links them and records the active uniforms. The
  // fragment stage is not tried when the vertex stage fails, so `error` keeps the first message.
  // After a failed link the id stays set and the destructor frees it.
  bool Build(const char* vertex, const char* fragment, std::string* error, const char* defines = "") {
    const GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex, error);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, defines, fragment, error) : 0;
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion here; GL keeps them until the program itself
    // goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char info[2048] = {};
      glGetProgramInfoLog(id, sizeof(info), nullptr, info);
      if (error) *error = std::string("shader link failed: ") + info;
      return false;
    }
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    // Only uniforms that survive linking are listed. One that a variant's defines leave unused is
    // missing from the map.
    for (GLint i = 0; i < count; ++i) {
      char name[128] = {};
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(id, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
      uniforms[name] = glGetUniformLocation(id, name);
    }
    return true;
  }
  // Gives -1 for an unknown name, a location that glUniform calls silently ignore. Callers can
  // therefore set the same list of uniforms on every mesh variant without asking which ones it
  // kept.
  GLint operator[](const char* name) const {
    auto it = uniforms.find(name);
    return it == uniforms.end() ? -1 : it->second;
  }
};

GlRenderer::GlRenderer(Window& window) : window_(window) {}

// Init does the work that can fail, so a failure can be returned as null. The half-built renderer
// is then destroyed normally: names never generated are still 0, which the GL delete calls ignore.
std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string* error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer(window));
  if (!r->Init(error)) {
    log::Error("OpenGL renderer: " + (error ? *error : std::string("initialisation failed")));
    return nullptr;
  }
  return r;
}

// Builds the programs first, then the vertex arrays and buffers, then sets the pixel and winding
// state that lasts for the renderer's life. Stops at the first program that fails.
bool GlRenderer::Init(std::string* error) {
  // The lighting source goes into both stages because a variant may light per vertex or per pixel.
  const std::string vertex = std::string(gl_shaders::kMeshVertex) + gl_shaders::kMeshLighting + gl_shaders::kMeshVertexMain;
  const std::string fragment =
      std::string(gl_shaders::kMeshFragment) + gl_shaders::kMeshLighting + gl_shaders::kMeshFragmentMain;
  // The position in this array has to match MeshVariant::Index(), which is how the draw code finds
  // a program.
  for (int v = 0; v < MeshVariant::kCount; ++v) {
    meshVariants_[v] = std::make_unique<Program>();
    if (!meshVariants_[v]->Build(vertex.c_str(), fragment.c_str(), error, gl_shaders::kMeshVariantDefines[v]))
      return false;
  }
  sky_ = std::make_unique<Program>();
  quad_ = std::make_unique<Program>();
  line_ = std::make_unique<Program>();
  if (!sky_->Build(gl_shaders::kSkyVertex, gl_shaders::kSkyFragment, error) ||
      !quad_->Build(gl_shaders::kQuadVertex, gl_shaders::kQuadFragment, error) ||
      !line_->Build(gl_shaders::kLineVertex, gl_shaders::kLineFragment, error))
    return false;

  // A sampler's unit is stored in its program, so setting it once is enough; the draw methods bind
  // their textures to unit 0.
  glUseProgram(quad_->id);
  glUniform1i((*quad_)["uTexture"], 0);
  for (const auto& p : meshVariants_) {
    glUseProgram(p->id);
    if ((*p)["uTexture"] >= 0) glUniform1i((*p)["uTexture"], 0);
  }

  // The core profile refuses to draw without a bound vertex array, even when the sky's vertices
  // read no attributes.
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glGenBuffers(1, &quadEbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  // The element buffer binding is recorded in the bound vertex array. DrawQuads relies on this:
  // binding quadVao_ alone makes quadEbo_ the target of its index upload and its draws.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
  const GLsizei qs = sizeof(QuadVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, qs, reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, qs, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised bytes, so 255 reaches the shader as 1.0. The vertex's textureSlot gets no
  // attribute, because DrawQuads resolves it on the CPU.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, qs, reinterpret_cast<void*>(offsetof(QuadVertex, color)));

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  const GLsizei ls = sizeof(LineVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(offsetof(LineVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, ls, reinterpret_cast<void*>(offsetof(LineVertex, color)));
  glBindVertexArray(0);

  // Rows are tightly packed. With GL's default alignment of 4, a row of three 3-byte pixels would
  // be taken as 12 bytes instead of 9, skewing the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glFrontFace(GL_CW);  // meshes wind clockwise seen from outside (left-handed convention)
  return true;
}

// The members are destroyed after this body, so the programs and resources_ also release their GL
// objects while the context must still be current.
GlRenderer::~GlRenderer() {
  DeleteSceneSurface();
  const GLuint buffers[] = {instanceVbo_, quadVbo_, quadEbo_, lineVbo_};
  glDeleteBuffers(4, buffers);
  const GLuint vaos[] = {emptyVao_, quadVao_, lineVao_};
  glDeleteVertexArrays(3, vaos);
}

PixelSize GlRenderer::drawableSize() const { return window_.drawableSize(); }

// Asks the linked program itself: a variant that never samples has no uTexture location.
bool GlRenderer::MeshVariantSamplesTexture(MeshVariant variant) const {
  return (*meshVariants_[variant.Index()])["uTexture"] >= 0;
}

// Also works on a partly built surface, since names still 0 are skipped. Resetting scene_ makes
// the next EnsureSceneSurface build afresh.
void GlRenderer::DeleteSceneSurface() {
  if (scene_.fbo) glDeleteFramebuffers(1, &scene_.fbo);
  if (scene_.color) glDeleteTextures(1, &scene_.color);
  if (scene_.depth) glDeleteRenderbuffers(1, &scene_.depth);
  scene_ = {};
}

// Reuses the surface while the size stays the same and rebuilds it otherwise. On false nothing is
// left allocated and BeginFrame draws straight to the window. Either way a rebuild leaves
// framebuffer 0 bound, so BindSurface has to follow.
bool GlRenderer::EnsureSceneSurface(PixelSize size) {
  if (scene_.fbo && scene_.size.width == size.width && scene_.size.height == size.height) return true;
  DeleteSceneSurface();
  glGenTextures(1, &scene_.color);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenRenderbuffers(1, &scene_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
  glGenFramebuffers(1, &scene_.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_.depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    // A refused surface is tried again on later frames, so the flag keeps the warning from
    // repeating each time.
    if (!sceneSurfaceRefusedSaid_) log::Warning("OpenGL renderer: no scaled scene surface; drawing at full size");
    sceneSurfaceRefusedSaid_ = true;
    DeleteSceneSurface();
    return false;
  }
  // Set only once the framebuffer is complete, because the size is what marks the surface as
  // reusable.
  scene_.size = size;
  return true;
}


// Scales by the surface's real size, which was rounded to whole pixels, and not by the render
// scale. With a 1920x1080 window and a 960x540 surface, the right half {960, 0, 960, 1080} becomes
// {480, 0, 480, 540}. While a render target is bound, or no scaled surface is in use, the
// rectangle passes through unchanged.
Rect GlRenderer::OnSurface(const Rect& windowRect) const {
  if (!sceneActive_ || target_) return windowRect;
  const PixelSize full = drawableSize();
  const float sx = static_cast<float>(scene_.size.width) / static_cast<float>(std::max(full.width, 1));
  const float sy = static_cast<float>(scene_.size.height) / static_cast<float>(std::max(full.height, 1));
  return {windowRect.x * sx, windowRect.y * sy, windowRect.width * sx, windowRect.height * sy};
}

// Turns the scissor test off as well, since a rectangle left by an earlier camera would also limit
// clears and blits.
void GlRenderer::BindSurface() {
  glBindFramebuffer(GL_FRAMEBUFFER, sceneActive_ ? scene_.fbo : 0);
  const PixelSize size = sceneActive_ ? scene_.size : drawableSize();
  glViewport(0, 0, size.width, size.height);
  glDisable(GL_SCISSOR_TEST);
}

// Resets the per-frame state, chooses the surface and clears it. A scale of 1 or more, an empty
// window or a refused surface means drawing directly to the window.
void GlRenderer::BeginFrame() {
  stats_ = {};
  resources_.ReleaseDropped();
  skyPending_ = false;
  const PixelSize size = drawableSize();
  const float scale = renderScale();
  sceneActive_ = false;
  if (scale < 1.0f && size.width > 0 && size.height > 0) {
    // Rounds to the nearest pixel, so 1366x768 at 0.75 becomes 1025x576. The lower bound of 1
    // keeps a tiny scale from asking for an empty surface.
    const PixelSize scaled{std::max(1, static_cast<int>(std::lround(static_cast<float>(size.width) * scale))),
                           std::max(1, static_cast<int>(std::lround(static_cast<float>(size.height) * scale)))};
    sceneActive_ = EnsureSceneSurface(scaled);
  }
  sceneSize_ = sceneActive_ ? scene_.size : size;
  BindSurface();
  // glClear obeys the depth mask, so depth would keep its old values if writes were off.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Calling this again in the same frame does nothing, because the pending sky and sceneActive_ are
// both cleared the first time. BeginOverlay and CaptureFrame count on that.
void GlRenderer::EndCameras() {
  DrawPendingSky();
  if (!sceneActive_) return;
  // The scene drawn at the lower resolution is stretched over the window with a filter; the 2D
  // layer then draws at the window's own resolution.
  const PixelSize full = drawableSize();
  // The scissor test also clips a blit, and the last camera's rectangle would cut the picture.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, scene_.size.width, scene_.size.height, 0, 0, full.width, full.height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  // Has to be cleared before BindSurface, which then picks the window and its full viewport.
  sceneActive_ = false;
  BindSurface();
}

void GlRenderer::BeginCamera(const CameraView& view, const SceneLighting& lighting) {
  // Must come before view_, lighting_ and the viewport change, since the sky is drawn with all
  // three.
  DrawPendingSky();  // the previous camera's
  CountCamera(view, lighting);
  view_ = view;
  lighting_ = lighting;
  cameraRect_ = OnSurface(view.pixelRect);
  const Rect& r = cameraRect_;
  glViewport(static_cast<GLint>(r.x + 0.5f), static_cast<GLint>(r.y + 0.5f), static_cast<GLsizei>(r.width + 0.5f),
             static_cast<GLsizei>(r.height + 0.5f));
  // The viewport does not limit glClear but the scissor does, so cameras sharing a surface clear
  // only their own rectangles.
  glEnable(GL_SCISSOR_TEST);
  ScissorTo(r);
  glDepthMask(GL_TRUE);

  const RenderSettings& s = lighting.settings;
  // A sky of one colour is the clear colour; a gradient is drawn once the opaque meshes are in,
  // behind them, so the pixels they cover are never shaded twice.
  const bool sky = DrawsSky(view, lighting);
  const bool flatSky = ClearsToSky(view, lighting);
  GLbitfield clear = 0;
  Color clearColor = view.background;
  switch (view.clearFlags) {
    case CameraClearFlags::Skybox:
      // A gradient sky fills each pixel the opaque meshes leave open, so clearing colour would be
      // wasted work. Otherwise colour is cleared, to the sky's top colour for a flat sky or else
      // to the background.
      clear = GL_DEPTH_BUFFER_BIT | (sky ? 0 : GL_COLOR_BUFFER_BIT);
      if (flatSky) clearColor = {s.skyTop.r, s.skyTop.g, s.skyTop.b, 1};
      break;
    case CameraClearFlags::SolidColor:
      clear = GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT;
      break;
    case CameraClearFlags::DepthOnly:
      // Keeps the colours of earlier cameras, so this one draws on top of them.
      clear = GL_DEPTH_BUFFER_BIT;
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  if (clear) glClear(clear);
  skyPending_ = sky;
}

// Draws the gradient at most once per camera, using the stored view_ and lighting_. It changes the
// program, vertex array, depth, blend and cull state, so callers set their own afterwards.
void GlRenderer::DrawPendingSky() {
  if (!skyPending_) return;
  skyPending_ = false;
  const RenderSettings& s = lighting_.settings;
  glEnable(GL_DEPTH_TEST);
  // Cleared depth is 1.0 and the sky lies at 1.0, so LEQUAL passes there where LESS would reject
  // it; a mesh's nearer depth still wins.
  glDepthFunc(GL_LEQUAL);  // at the far plane: only where nothing was drawn
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_->id);
  glUniformMatrix4fv((*sky_)["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(glm::inverse(view_.viewProjection)));
  glUniform3f((*sky_)["uTop"], s.skyTop.r, s.skyTop.g, s.skyTop.b);
  glUniform3f((*sky_)["uBottom"], s.skyBottom.r, s.skyBottom.g, s.skyBottom.b);
  glBindVertexArray(emptyVao_);
  // Three vertices make a single triangle, with no buffer behind them.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// The variant's program must already be in use, because glUniform writes to the current one. The
// values stay in the program, so switching back to a variant later in the same DrawMeshes call
// needs no second upload.
void GlRenderer::UseMeshVariant(MeshVariant variant) {
  // The frame's light and fog, set once per camera and variant.
  const int bit = 1 << variant.Index();
  if (variantsSet_ & bit) return;
  variantsSet_ |= bit;
  const Program& p = *meshVariants_[variant.Index()];
  const RenderSettings& s = lighting_.settings;
  glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
  glUniform3fv(p["uCameraPos"], 1, glm::value_ptr(view_.position));
  glUniform3fv(p["uLightDir"], 1, glm::value_ptr(lighting_.lightDirection));
  // Light, ambient and fog colours are squared before the shader sees them, so 0.5 becomes 0.25.
  // The sky and clear colours are passed as they are.
  const Vec3 light = Linear(lighting_.lightColor);
  glUniform3fv(p["uLightColor"], 1, glm::value_ptr(light));
  const Vec3 ambient = Linear(s.ambientLight);
  const Vec3 ambientSky = ambient * kAmbientSkyScale, ambientGround = ambient * kAmbientGroundScale;
  glUniform3fv(p["uAmbientSky"], 1, glm::value_ptr(ambientSky));
  glUniform3fv(p["uAmbientGround"], 1, glm::value_ptr(ambientGround));
  const Vec3 fog = Linear(s.fogColor);
  glUniform3fv(p["uFogColor"], 1, glm::value_ptr(fog));
  const bool linear = s.fog && s.fogMode == FogMode::Linear;
  glUniform1i(p["uFogLinear"], linear ? 1 : 0);
  // Zero makes the exponential term exp2(0) = 1, which means no fog. That covers both fog switched
  // off and linear fog.
  glUniform1f(p["uFogK"], s.fog && !linear ? FogK(s.fogDensity) : 0.0f);
  const float span = s.fogEndDistance - s.fogStartDistance;
  glUniform1f(p["uFogEnd"], s.fogEndDistance);
  // Start 10 and end 60 give 1 / 50 = 0.02. When the end is not beyond the start, a huge factor
  // replaces a division by zero or a negative slope.
  glUniform1f(p["uFogInvSpan"], span > 0 ? 1.0f / span : 1e30f);
}

// Uploads the instances once, then issues one instanced draw per usable batch in the given order.
// Opaque batches should come first: the sky is drawn at the first transparent one, or at the end
// if there is none. With no instances it returns early and leaves the sky pending for a later
// call.
void GlRenderer::DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) {
  CountMeshes(batches);
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = instances.size() * sizeof(MeshInstance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Asking for new storage of the same size lets the driver keep the old block for draws still
    // in flight, so the upload need not wait for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  bool blending = false;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Cleared on each call, because the view or lighting may have changed since the programs last
  // received them.
  variantsSet_ = 0;
  int current = -1;

  const GLsizei is = sizeof(MeshInstance);
  for (const MeshBatch& b : batches) {
    if (!b.mesh || b.instanceCount == 0 || b.mesh->indices.empty()) continue;
    if (b.transparent != blending) {
      blending = b.transparent;
      if (blending) {
        // The sky goes in before anything see-through blends over it.
        if (skyPending_) {
          DrawPendingSky();
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(GL_LEQUAL);
          glEnable(GL_CULL_FACE);
          // The sky switched programs, so the next batch must bind its own again even if its
          // variant is unchanged.
          current = -1;
        }
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces test depth but do not write it, so they cannot hide what is drawn
        // after them.
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    const MeshVariant variant = MeshVariantFor(b);
    const Program& p = *meshVariants_[variant.Index()];
    if (variant.Index() != current) {
      current = variant.Index();
      glUseProgram(p.id);
      UseMeshVariant(variant);
    }
    const GlResources::MeshBuffers& g = resources_.Upload(*b.mesh);
    if (variant.textured) glBindTexture(GL_TEXTURE_2D, resources_.Upload(*b.texture));
    glUniform2f(p["uTiling"], b.tiling.x, b.tiling.y);
    glUniform1f(p["uUnlit"], b.unlit ? 1.0f : 0.0f);
    glBindVertexArray(g.vao);
    // Attribute pointers capture the array buffer bound at the time of the call, and uploading a
    // mesh may have bound another one.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // No base-instance in ES 3.0: point the instance attributes at this batch's slice instead.
    const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(MeshInstance);
    // A matrix takes four attribute slots, one per column: 4 to 7, with column 2 starting 32 bytes
    // into the model. The pointers are stored in the mesh's vertex array, so they are set again
    // for each batch.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, is,
                            reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, is, reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, is, reinterpret_cast<void*>(base + offsetof(MeshInstance, emission)));
    const SubMesh sm = b.mesh->GetSubMesh(b.submesh);
    // The index offset is in bytes: a submesh starting at index 36 begins at byte 144.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.instanceCount));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawPendingSky();
}

// Expects four vertices per quad and draws batches in order without writing depth, so later quads
// blend over earlier ones. `depthTest` marks quads inside a camera; without it they are a flat 2D
// layer.
void GlRenderer::DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches,
                           const Mat4& viewProjection, bool depthTest) {
  CountQuads(vertices, batches);
  if (vertices.size() < 4) return;
  DrawPendingSky();  // sprites blend over it
  const size_t quads = vertices.size() / 4;
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  const size_t bytes = vertices.size() * sizeof(QuadVertex);
  if (bytes > quadVertexCapacity_) quadVertexCapacity_ = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertexCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  // The index pattern depends only on the quad's number, so it is rebuilt just when more quads
  // arrive than it covers. 300 quads make room for 1024 and 2000 for 4000; quad 2 gets 8, 9, 10,
  // 8, 10, 11.
  if (quads > quadIndexQuads_) {
    quadIndexQuads_ = std::max<size_t>(quads * 2, 1024);
    std::vector<uint32_t> idx;
    idx.reserve(quadIndexQuads_ * 6);
    for (uint32_t q = 0; q < quadIndexQuads_; ++q)
      for (uint32_t k : {0U, 1U, 2U, 0U, 2U, 3U}) idx.push_back(q * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  }

  glUseProgram(quad_->id);
  glUniformMatrix4fv((*quad_)["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProjection));
  glDisable(GL_CULL_FACE);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const bool cameraScissor = depthTest;  // sprites stay inside their camera's rect
  glActiveTexture(GL_TEXTURE0);
  for (const QuadBatch& b : batches) {
    if (b.quadCount == 0) continue;
    if (b.scissor) {
      glEnable(GL_SCISSOR_TEST);
      ScissorTo(OnSurface(b.scissorRect));
    } else if (!cameraScissor) {
      glDisable(GL_SCISSOR_TEST);
    }
    // One draw per run of quads on the same texture, in the batch's order.
    const uint32_t end = b.firstQuad + b.quadCount;
    for (uint32_t first = b.firstQuad; first < end;) {
      // A quad's slot is read from its first vertex, where it is stored as a float; adding 0.5
      // rounds it. Slots 0, 0, 1, 0 give three draws, because merging the separated runs would
      // change the blending order.
      const int slot = static_cast<int>(vertices[static_cast<size_t>(first) * 4].textureSlot + 0.5f);
      uint32_t last = first + 1;
      while (last < end && static_cast<int>(vertices[static_cast<size_t>(last) * 4].textureSlot + 0.5f) == slot) ++last;
      // A slot outside the batch's list, or an empty entry, falls back to the white texture.
      const Texture* t = slot >= 0 && slot < b.textureCount ? b.textures[slot] : nullptr;
      glBindTexture(GL_TEXTURE_2D, resources_.Upload(t ? *t : *TextureLibrary::White()));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(first) * 6 * sizeof(uint32_t)));
      first = last;
    }
  }
  // A batch's scissor may have replaced the camera's rectangle, which this camera's later draws
  // still need.
  if (cameraScissor) ScissorTo(cameraRect_);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Draws vertex pairs with the current camera's view, so it belongs after BeginCamera. Lines are
// hidden by nearer geometry.
void GlRenderer::DrawLines(std::span<const LineVertex> vertices) {
  CountLines(vertices);
  if (vertices.size() < 2) return;
  DrawPendingSky();
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  const size_t bytes = vertices.size() * sizeof(LineVertex);
  if (bytes > lineCapacity_) lineCapacity_ = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  glUseProgram(line_->id);
  glUniformMatrix4fv((*line_)["uViewProj"], 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Drops an unpaired last vertex: 7 vertices draw 3 lines.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / 2 * 2));
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::BeginOverlay() {
  EndCameras();  // for callers that draw 2D without the render system's end of the cameras
  const PixelSize size = drawableSize();
  // EndCameras returns early when no scaled surface was in use, which leaves the last camera's
  // viewport and scissor in place; they are reset here for both cases.
  glViewport(0, 0, size.width, size.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
}

bool GlRenderer::CaptureFrame(Bitmap& out) {
  EndCameras();
  const PixelSize size = drawableSize();
  if (size.width <= 0 || size.height <= 0) return false;
  out.width = size.width;
  out.height = size.height;
  out.pixels.resize(static_cast<size_t>(size.width) * size.height * 4);
  // Drains errors from earlier calls, so that the check below reports only on this read.
  while (glGetError() != GL_NO_ERROR) {
  }
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL returns the bottom row first, while the bitmap keeps the top row first.
  out.FlipVertically();
  // The picture is what the screen shows: opaque, whatever the surface kept in its alpha.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}

// Redirects drawing into a texture until EndTarget, and returns false without changing anything
// when a target is already open or the texture has no target buffers. It does not clear; the
// camera drawn into it does. The texture is only pointed to, so it must live until EndTarget.
bool GlRenderer::BeginTarget(const Texture& target) {
  if (target_) return false;  // one target at a time
  const GlResources::TargetBuffers* t = resources_.Target(target);
  if (!t) return false;
  // The earlier camera's sky belongs on the surface that is still bound, so it is drawn before the
  // switch.
  DrawPendingSky();
  target_ = &target;
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  glViewport(0, 0, t->width, t->height);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

// Goes back to the frame's surface with a full viewport and no scissor. The camera that was active
// before BeginTarget is not restored, so further scene drawing needs a new BeginCamera.
void GlRenderer::EndTarget() {
  if (!target_) return;
  // Runs while the target is still bound, so its last camera's sky lands in it.
  DrawPendingSky();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Drawing changed only the full-size level; the smaller levels are rebuilt from it when the
  // texture's filter uses them.
  if (target_->mipmaps && target_->filter == TextureFilter::Linear) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources_.Upload(*target_));
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  target_ = nullptr;
  BindSurface();
}

// Binds only the read framebuffer, so drawing continues where it was. Unlike CaptureFrame, it
// keeps the alpha that was drawn.
bool GlRenderer::ReadTarget(const Texture& target, Bitmap& out) {
  const GlResources::TargetBuffers* t = resources_.Target(target);
  if (!t) return false;
  out.width = t->width;
  out.height = t->height;
  out.pixels.resize(static_cast<size_t>(t->width) * t->height * 4);
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneActive_ ? scene_.fbo : 0);
  if (glGetError() != GL_NO_ERROR) return false;
  out.FlipVertically();
  return true;
}

}  // namespace tf
