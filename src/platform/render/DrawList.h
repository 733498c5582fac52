#pragma once
// One frame's draw calls, built from the scene independently of the drawing API.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/CameraState.h"
#include "platform/render/DynamicGeometry.h"
#include "platform/render/Mesh.h"
#include "platform/render/TextureId.h"

namespace platform {

class Shader;

// Surface: a mesh drawn with its material's shader. The others are the engine's own effects.
enum class ProgramKind : uint8_t { Surface, Outline, Shadow, Dynamic };

enum class DrawPass : uint8_t { Opaque, Outline, Shadow, Transparent, Dynamic };

enum class CullMode : uint8_t { None, Back, Front };

// Per-instance values; params.x and color2 carry the properties a shader's description feeds into them.
struct InstanceData {
    Mat4 model{1.0f};
    Vec4 color{1};
    Vec4 uvST{1, 1, 0, 0};  // scale xy, offset zw
    Vec4 params{0};
    Vec4 color2{1};
};

// Blobs one blob-summing draw (metaballs) reads: centre xyz and radius w, world space. The shader's uniform array has
// this size.
constexpr int kMaxMetaballs = 32;
struct MetaballSet {
    int count = 0;
    std::array<Vec4, kMaxMetaballs> blobs{};
};

struct DrawItem {
    DrawPass pass = DrawPass::Opaque;
    ProgramKind program = ProgramKind::Surface;
    const Shader* shader = nullptr;  // Surface items
    bool blend = false;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    const Mesh* mesh = nullptr;  // null for dynamic items
    SubMesh sub;
    TextureId texture = 0;
    Vec3 boundsMin{0}, boundsMax{0};  // object-space mesh bounds (shaders that read levels)
    uint32_t firstInstance = 0, instanceCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // dynamic geometry range
    int32_t metaballs = -1;                   // index into DrawList::metaballs for blob-summing shaders

    int64_t triangles() const {
        return mesh ? int64_t(sub.indexCount / 3) * instanceCount : int64_t(indexCount / 3);
    }
};

struct LightState {
    Vec3 direction{0.4f, -0.8f, 0.45f};  // the way the light travels
    Vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 0.62f;
    Vec3 sky{0.50f, 0.54f, 0.60f};
    Vec3 ground{0.34f, 0.32f, 0.31f};
};

struct DrawList {
    CameraState camera;
    Color clearColor{0.8f, 0.9f, 0.98f, 1};
    bool hasCamera = false;
    LightState light;
    // Pre-transform small instanced meshes on the CPU: -1 when the backend thinks it pays (software GL), 0 never,
    // 1 always.
    int cpuBatching = -1;
    std::vector<InstanceData> instances;
    std::vector<DrawItem> items;
    DynamicGeometry dynamic;
    std::vector<MetaballSet> metaballs;

    void Clear() {
        metaballs.clear();
        hasCamera = false;
        instances.clear();
        items.clear();
        dynamic.Clear();
    }
};

}  // namespace platform
