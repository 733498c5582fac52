#include "platform/render/GlShaderSource.h"

namespace platform::GlShaderSource {

namespace {

const char* Define(ProgramKind k) {
    switch (k) {
        case ProgramKind::Lit: return "#define LIT 1\n";
        case ProgramKind::Unlit: return "#define UNLIT 1\n";
        case ProgramKind::Fill: return "#define FILL 1\n";
        case ProgramKind::Stripes: return "#define STRIPES 1\n";
        case ProgramKind::Arc: return "#define ARC 1\n";
        case ProgramKind::Glass: return "#define GLASS 1\n";
        case ProgramKind::Liquid: return "#define LIQUID 1\n";
        case ProgramKind::Outline: return "#define OUTLINE 1\n";
        case ProgramKind::Shadow: return "#define SHADOW 1\n";
        case ProgramKind::Dynamic: return "#define DYNAMIC 1\n";
        case ProgramKind::Metaball: {
            static const std::string d =
                "#define METABALL 1\n#define MAX_BLOBS " + std::to_string(kMaxMetaballs) + "\n";
            return d.c_str();
        }
        case ProgramKind::Count: break;
    }
    return "";
}

// Instanced meshes. Per instance: model matrix, colour, uv scale/offset, params and a second colour.
//   FILL: params.x = "_Fill_Rate" (1.35 = full), color2 = "_Fill_Color".   STRIPES: params.x = bands, color2.
//   ARC: params.x = degrees shown.   LIQUID: params.x = level 0..1, color = bottom, color2 = surface.
//   OUTLINE: params.x = width in pixels.   SHADOW: params.x = darkness.
//   METABALL: params.x = field threshold, color2 = colour deep inside; blobs in uBlobs (xyz centre, w radius).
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

const char* kMeshFragment = R"(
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
#ifdef METABALL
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

void main() {
    vec3 n = normalize(vNormal);
#if defined(OUTLINE)
    fragColor = vColor;
#elif defined(SHADOW)
    float r = length(vUv - vec2(0.5)) * 2.0;
    float a = (1.0 - smoothstep(0.3, 1.0, r)) * vParams.x;
    fragColor = vec4(0.05, 0.06, 0.12, a);
#elif defined(METABALL)
    float field = 0.0;
    for (int i = 0; i < MAX_BLOBS; ++i) {
        if (i >= uBlobCount) break;
        vec3 d = vWorld - uBlobs[i].xyz;
        float r = uBlobs[i].w;
        field += r * r / max(dot(d, d), 1e-8);
    }
    float th = max(vParams.x, 1e-4);
    // A soft rim a little wider than a pixel; capped so the steep field near a centre stays solid.
    float w = th * 0.08 + min(fwidth(field), th);
    float inside = smoothstep(th - w, th + w, field);
    if (inside <= 0.0) discard;
    vec4 c = mix(vColor, vColor2, smoothstep(th, th * 3.0, field));
    fragColor = vec4(c.rgb, c.a * inside);
#elif defined(LIQUID)
    float top = mix(uBoundsMin.y, uBoundsMax.y, vParams.x);
    if (vParams.x <= 0.0 || vObj.y > top) discard;
    float f = clamp((vObj.y - uBoundsMin.y) / max(top - uBoundsMin.y, 1e-4), 0.0, 1.0);
    vec4 c = mix(vColor, vColor2, f);
    if (gl_FrontFacing) {
        fragColor = vec4(Shade(c.rgb, n), 1.0);
    } else {
        // The inside of the far wall seen through the cut: the surface.
        fragColor = vec4(Shade(vColor2.rgb * 1.08, vec3(0.0, 1.0, 0.0)), 1.0);
    }
#else
    vec4 base = texture(uTex, vUv) * vColor;
#if defined(UNLIT)
    fragColor = base;
#elif defined(ARC)
    vec2 p = vUv - vec2(0.5);
    float ang = degrees(atan(p.x, p.y));
    if (ang < 0.0) ang += 360.0;
    if (ang > vParams.x) discard;
    fragColor = base;
#elif defined(FILL)
    float h = clamp((vObj.y - uBoundsMin.y) / max(uBoundsMax.y - uBoundsMin.y, 1e-5), 0.0, 1.0);
    float level = vParams.x / 1.35;
    float w = max(fwidth(h), 1e-4);
    float filled = 1.0 - smoothstep(level - w, level + w, h);
    if (vParams.x <= 0.0) filled = 0.0;
    vec3 c = mix(base.rgb, vColor2.rgb, filled * vColor2.a);
    fragColor = vec4(Shade(c, n), base.a);
#elif defined(STRIPES)
    float t = fract(vUv.x * max(vParams.x, 1.0));
    float w = max(fwidth(vUv.x * max(vParams.x, 1.0)), 1e-4);
    float band = smoothstep(0.5 - w, 0.5 + w, t) * (1.0 - smoothstep(1.0 - w, 1.0, t));
    vec3 c = mix(base.rgb, vColor2.rgb, band * vColor2.a);
    fragColor = vec4(Shade(c, n), base.a);
#elif defined(GLASS)
    vec3 V = normalize(uCamPos - vWorld);
    float fres = pow(1.0 - abs(dot(n, V)), 2.0);
    vec3 L = normalize(-uLightDir);
    float specular = pow(max(dot(n, normalize(L + V)), 0.0), 60.0) * 0.6;
    fragColor = vec4(base.rgb * 0.9 + vec3(specular), clamp(base.a * (0.18 + 0.7 * fres) + specular, 0.0, 1.0));
#else
    fragColor = vec4(Shade(base.rgb, n), base.a);
#endif
#endif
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
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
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
    if (kind == ProgramKind::Dynamic) return Prefix(gles) + kDynamicFragment;
    return Prefix(gles) + Define(kind) + kMeshFragment;
}

std::string UiVertex(bool gles) { return Prefix(gles) + kUiVertex; }
std::string UiFragment(bool gles) { return Prefix(gles) + kDynamicFragment; }

}  // namespace platform::GlShaderSource
