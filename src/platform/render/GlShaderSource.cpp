#include "platform/render/GlShaderSource.h"

#include "platform/render/Shader.h"

namespace platform::GlShaderSource {

namespace {

const char* Define(ProgramKind k) {
    switch (k) {
        case ProgramKind::Outline: return "#define OUTLINE 1\n";
        default: return "";
    }
}

std::string BlobDefines() { return "#define BLOBS 1\n#define MAX_BLOBS " + std::to_string(kMaxMetaballs) + "\n"; }

// Instanced meshes. Per instance: model matrix, colour, uv scale/offset, params and a second colour.
//   Surface shaders: params.x and color2 carry the properties their description feeds in ("param", "color2").
//   OUTLINE: params.x = width in pixels.   Shadow: params.x = darkness.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aSmooth;
layout(location = 5) in vec4 iM0;
layout(location = 6) in vec4 iM1;
layout(location = 7) in vec4 iM2;
layout(location = 8) in vec4 iM3;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iUvST;
layout(location = 11) in vec4 iParams;
layout(location = 12) in vec4 iColor2;
uniform mat4 uViewProj;
uniform vec2 uViewport;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vObj;
out vec4 vParams;
out vec4 vColor2;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 world = M * vec4(aPos, 1.0);
    // Normals through the inverse transpose of a rotation-and-scale matrix: divide by the squared scales.
    vec3 s2 = max(vec3(dot(M[0].xyz, M[0].xyz), dot(M[1].xyz, M[1].xyz), dot(M[2].xyz, M[2].xyz)), vec3(1e-12));
    vNormal = normalize(mat3(M) * (aNormal / s2));
    vWorld = world.xyz;
    vUv = aUv * iUvST.xy + iUvST.zw;
    vColor = aColor * iColor;
    vObj = aPos;
    vParams = iParams;
    vColor2 = iColor2;
    vec4 clip = uViewProj * world;
#ifdef OUTLINE
    vec3 sn = normalize(mat3(M) * (aSmooth / s2));
    vec4 clipN = uViewProj * vec4(world.xyz + sn * 0.01, 1.0);
    vec2 d = clipN.xy / clipN.w - clip.xy / clip.w;
    float len = length(d);
    vec2 dir = len > 1e-7 ? d / len : vec2(0.0);
    clip.xy += dir * iParams.x * 2.0 / uViewport * clip.w;
#endif
    gl_Position = clip;
}
)";

// What every mesh fragment stage starts with; a surface shader's file adds its main().
//   in: vWorld (world position), vNormal, vUv (main texture, offset and scale applied), vColor (main colour times
//       vertex colour), vObj (object-space position), vParams, vColor2;
//   uniforms: uTex, uCamPos, uLightDir, uLightColor, uSky, uGround, uBoundsMin/uBoundsMax (object-space mesh
//       bounds), and with BLOBS uBlobs[MAX_BLOBS] (xyz centre, w radius, world space) and uBlobCount;
//   out: fragColor;  Shade(base, normal) lights a colour like the Lit shader.
const char* kMeshFragmentCommon = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vObj;
in vec4 vParams;
in vec4 vColor2;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uBoundsMin;
uniform vec3 uBoundsMax;
#ifdef BLOBS
uniform vec4 uBlobs[MAX_BLOBS];
uniform int uBlobCount;
#endif
layout(location = 0) out vec4 fragColor;

// Soft wrapped diffuse, sky/ground ambient, a small highlight and rim: reads well on saturated colours.
vec3 Shade(vec3 base, vec3 n) {
    vec3 L = normalize(-uLightDir);
    float ndl = dot(n, L);
    float wrap = clamp((ndl + 0.4) / 1.4, 0.0, 1.0);
    vec3 amb = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 V = normalize(uCamPos - vWorld);
    vec3 H = normalize(L + V);
    float specular = pow(max(dot(n, H), 0.0), 40.0) * 0.16 * step(0.0, ndl);
    float rim = pow(1.0 - max(dot(n, V), 0.0), 3.0) * 0.10;
    return base * (amb + uLightColor * wrap) + vec3(specular + rim);
}
)";

const char* kOutlineMain = R"(
void main() { fragColor = vColor; }
)";

// The blob shadow under a mesh: a soft dark disc.
const char* kShadowMain = R"(
void main() {
    float r = length(vUv - vec2(0.5)) * 2.0;
    float a = (1.0 - smoothstep(0.3, 1.0, r)) * vParams.x;
    fragColor = vec4(0.05, 0.06, 0.12, a);
}
)";

const char* kDynamicVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kDynamicFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Outlined glyphs: coverage of the glyph in red, of the glyph with its outline in alpha; the glyph in its colour
// over the outline in the outline's colour.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (vOutline.a <= 0.0) {
        fragColor = t * vColor;
        return;
    }
    float fill = vColor.a * t.r;
    float edge = vOutline.a * t.a * (1.0 - fill);
    float a = fill + edge;
    fragColor = a > 0.0 ? vec4((vColor.rgb * fill + vOutline.rgb * edge) / a, a) : vec4(0.0);
}
)";

}  // namespace

std::string Prefix(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

std::string Vertex(ProgramKind kind, bool gles) {
    if (kind == ProgramKind::Dynamic) return Prefix(gles) + kDynamicVertex;
    return Prefix(gles) + Define(kind) + kMeshVertex;
}

std::string Fragment(ProgramKind kind, bool gles) {
    switch (kind) {
        case ProgramKind::Dynamic: return Prefix(gles) + kDynamicFragment;
        case ProgramKind::Outline: return Prefix(gles) + kMeshFragmentCommon + kOutlineMain;
        case ProgramKind::Shadow: return Prefix(gles) + kMeshFragmentCommon + kShadowMain;
        case ProgramKind::Surface: break;
    }
    return Prefix(gles) + kMeshFragmentCommon + Shader::Lit().fragment();
}

std::string SurfaceFragment(const Shader& shader, bool gles) {
    return Prefix(gles) + (shader.sumsBlobs() ? BlobDefines() : std::string()) + kMeshFragmentCommon +
           "#line 1\n" + shader.fragment();
}

std::string UiVertex(bool gles) { return Prefix(gles) + kUiVertex; }
std::string UiFragment(bool gles) { return Prefix(gles) + kUiFragment; }

}  // namespace platform::GlShaderSource
