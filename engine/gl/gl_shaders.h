#pragma once
// GLSL sources of the OpenGL renderer, written in the subset GLSL ES 3.00 shares with GLSL 3.30:
// the prelude is the only difference between the two targets.

namespace tf::gl_shaders {

#ifdef TIDEFANG_GLES
inline constexpr const char* kPrelude = "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
#else
inline constexpr const char* kPrelude = "#version 330 core\n";
#endif

// Lit meshes, instanced: per-instance model matrix, colour and emission. Colours arrive as they
// look on screen; lighting works on squared values (close to linear light) and the result is
// encoded back with a square root. On a software rasteriser the fragment work is the frame, so the
// source is built in variants (kMeshVariantDefines): TEXTURED samples the material's texture (an
// untextured material has no fetch at all), VERTEX_LIT lights and fogs per vertex for objects
// small on screen, where the fragment only modulates (or, untextured, just passes) the result.
// Fog reuses the eye vector the lighting needs: exponential-squared fog is exp2(-d^2 * k) with
// k = density^2 / ln 2 from the CPU, so no length or exp per pixel.
// The lighting both mesh stages use, each where it lights (per vertex or per pixel): joined between
// a stage's declarations and its main (GlRenderer::Init), so the two stages cannot drift apart.
inline constexpr const char* kMeshLighting = R"(
// Blinn-Phong highlight of exponent 24 (by squaring: no pow per pixel), at 0.18 strength.
float Specular(vec3 n, vec3 toLight, vec3 toEye) {
  float c = max(dot(n, normalize(toLight + toEye)), 0.0);
  float c2 = c * c;
  float c4 = c2 * c2;
  float c8 = c4 * c4;
  return c8 * c8 * c8 * 0.18;
}
// How much of a surface shows through the fog, from the squared distance and its inverse root;
// linear fog unclamped, so that a value interpolated across a triangle from its vertices (a large
// one, lit per vertex) is clamped where each pixel is, and the fog's end does not creep outwards.
float UnclampedVisibility(float d2, float invD) {
  if (uFogLinear != 0) return (uFogEnd - d2 * invD) * uFogInvSpan;
  return exp2(-d2 * uFogK);
}
float Visibility(float d2, float invD) { return clamp(UnclampedVisibility(d2, invD), 0.0, 1.0); }
)";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec2 uTiling;
#if TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
#if VERTEX_LIT
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform int uFogLinear;
uniform float uFogK;
uniform float uFogEnd;
uniform float uFogInvSpan;
uniform float uUnlit;
#if TEXTURED
out vec3 vLight;
out vec3 vAdd;
out float vFog;
#endif
#else
out vec3 vWorld;
out vec3 vNormal;
flat out vec3 vEmission;
#endif
#if VERTEX_LIT
)";
// The rest of the mesh vertex stage, after kMeshLighting.
inline constexpr const char* kMeshVertexMain = R"(
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix, without an inverse per vertex.
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vec3 normal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
#if TEXTURED
  vUv = aUv * uTiling;
#endif
  vec4 color = aColor * iColor;
  vColor = color;
  vec3 emission = iEmission.rgb * iEmission.rgb;
#if VERTEX_LIT
  vec3 n = normalize(normal);
  vec3 eye = uCameraPos - world.xyz;
  float d2 = dot(eye, eye);
  float invD = inversesqrt(max(d2, 1e-12));
  vec3 toLight = -uLightDir;
  float diffuse = max(dot(n, toLight), 0.0);
  float specular = diffuse > 0.0 ? Specular(n, toLight, eye * invD) : 0.0;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 light = mix(ambient + uLightColor * diffuse, vec3(1.0), uUnlit);
  vec3 add = mix(uLightColor * specular, vec3(0.0), uUnlit) + emission;
#if TEXTURED
  vLight = light;
  vAdd = add;
  vFog = UnclampedVisibility(d2, invD);
#else
  vColor = vec4(sqrt(max(mix(uFogColor, color.rgb * color.rgb * light + add, Visibility(d2, invD)), vec3(0.0))), color.a);
#endif
#else
  vNormal = normal;
  vWorld = world.xyz;
  vEmission = emission;
#endif
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec4 vColor;
uniform vec3 uFogColor;
#if VERTEX_LIT
#if TEXTURED
in vec3 vLight;
in vec3 vAdd;
in float vFog;
#endif
#else
in vec3 vWorld;
in vec3 vNormal;
flat in vec3 vEmission;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uFogLinear;
uniform float uFogK;
uniform float uFogEnd;
uniform float uFogInvSpan;
uniform float uUnlit;
#endif
#if !VERTEX_LIT
)";
// The rest of the mesh fragment stage, after kMeshLighting.
inline constexpr const char* kMeshFragmentMain = R"(
#endif
out vec4 fragColor;
void main() {
#if TEXTURED
  vec4 base = texture(uTexture, vUv) * vColor;
#else
  vec4 base = vColor;
#endif
#if VERTEX_LIT
#if TEXTURED
  vec3 color = mix(uFogColor, base.rgb * base.rgb * vLight + vAdd, clamp(vFog, 0.0, 1.0));
  fragColor = vec4(sqrt(max(color, vec3(0.0))), base.a);
#else
  fragColor = base;  // lit, fogged and encoded per vertex
#endif
#else
  vec3 albedo = base.rgb * base.rgb;
  vec3 n = normalize(vNormal);
  vec3 toLight = -uLightDir;
  vec3 eye = uCameraPos - vWorld;
  float d2 = dot(eye, eye);
  float invD = inversesqrt(max(d2, 1e-12));
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 lit = albedo * (ambient + uLightColor * diffuse);
  if (diffuse > 0.0) lit += uLightColor * Specular(n, toLight, eye * invD);
  vec3 color = mix(lit, albedo, uUnlit) + vEmission;
  color = mix(uFogColor, color, Visibility(d2, invD));
  fragColor = vec4(sqrt(max(color, vec3(0.0))), base.a);
#endif
}
)";

/// The defines of each mesh variant, indexed by MeshVariant::Index().
inline constexpr const char* kMeshVariantDefines[4] = {
    "#define TEXTURED 0\n#define VERTEX_LIT 0\n",
    "#define TEXTURED 1\n#define VERTEX_LIT 0\n",
    "#define TEXTURED 0\n#define VERTEX_LIT 1\n",
    "#define TEXTURED 1\n#define VERTEX_LIT 1\n",
};

// The sky, drawn after the opaque meshes at the far plane with the depth test on, so only pixels
// nothing covers are shaded. The view direction is interpolated from the corners (the far and near
// planes' points are affine in screen position), so a pixel only normalises it.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 a = uInvViewProj * vec4(ndc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(ndc, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  float t = sqrt(clamp(normalize(vDir).y, 0.0, 1.0));
  fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

// Quads (sprites, UI). A batch holds up to eight textures, but each GL draw is a run of quads
// that share one, sampled by one sampler: a software rasteriser runs every branch of a shader
// for every pixel, so a sampler picked by branching per pixel cost a fetch for each of the
// batch's textures (eight for a HUD) where one shows.
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace tf::gl_shaders
