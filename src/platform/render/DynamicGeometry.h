#pragma once
// Camera-facing triangles rebuilt every frame (particles, trails), drawn unlit and alpha blended.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct DynamicVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

struct DynamicGeometry {
    std::vector<DynamicVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // A quad from four corners in order around it.
    void AddQuad(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c, const DynamicVertex& d) {
        uint32_t i = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
};

}  // namespace platform
