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
// encoded back with a square root.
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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix, without an inverse per vertex.
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vUv = aUv * uTiling;
  vColor = aColor * iColor;
  vEmission = iEmission.rgb * iEmission.rgb;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform int uFogMode;  // 0 off, 1 exponential squared, 2 linear
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uUnlit;
out vec4 fragColor;
void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
  vec3 albedo = base.rgb * base.rgb;
  vec3 n = normalize(vNormal);
  vec3 toLight = -uLightDir;
  vec3 toEye = normalize(uCameraPos - vWorld);
  float diffuse = max(dot(n, toLight), 0.0);
  float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 24.0) * 0.18 : 0.0;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 lit = albedo * (ambient + uLightColor * diffuse) + uLightColor * specular;
  vec3 color = mix(lit, albedo, uUnlit) + vEmission;
  float distance = length(uCameraPos - vWorld);
  float visibility = 1.0;
  if (uFogMode == 1) {
    float fogAmount = uFogDensity * distance;
    visibility = exp(-fogAmount * fogAmount);
  } else if (uFogMode == 2) {
    visibility = uFogEnd > uFogStart ? clamp((uFogEnd - distance) / (uFogEnd - uFogStart), 0.0, 1.0)
                                     : (distance < uFogEnd ? 1.0 : 0.0);
  }
  color = mix(uFogColor, color, visibility);
  fragColor = vec4(sqrt(max(color, vec3(0.0))), base.a);
}
)";

inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vNdc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float t = sqrt(clamp(dir.y, 0.0, 1.0));
  fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

// Quads (sprites, UI): up to eight textures per draw, chosen per vertex. Samplers are picked by
// branches because GLSL ES 3.00 only indexes sampler arrays with constants.
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSlot = int(aSlot + 0.5);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform sampler2D uTex4;
uniform sampler2D uTex5;
uniform sampler2D uTex6;
uniform sampler2D uTex7;
out vec4 fragColor;
void main() {
  vec4 t;
  if (vSlot == 0) t = texture(uTex0, vUv);
  else if (vSlot == 1) t = texture(uTex1, vUv);
  else if (vSlot == 2) t = texture(uTex2, vUv);
  else if (vSlot == 3) t = texture(uTex3, vUv);
  else if (vSlot == 4) t = texture(uTex4, vUv);
  else if (vSlot == 5) t = texture(uTex5, vUv);
  else if (vSlot == 6) t = texture(uTex6, vUv);
  else t = texture(uTex7, vUv);
  fragColor = t * vColor;
}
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
