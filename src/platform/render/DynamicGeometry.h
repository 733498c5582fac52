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
        const size_t v = vertices.size(), n = indices.size();
        const uint32_t i = static_cast<uint32_t>(v);
        vertices.resize(v + 4);
        DynamicVertex* out = vertices.data() + v;
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = d;
        indices.resize(n + 6);
        uint32_t* k = indices.data() + n;
        k[0] = i;
        k[1] = i + 1;
        k[2] = i + 2;
        k[3] = i;
        k[4] = i + 2;
        k[5] = i + 3;
    }
};

}  // namespace platform
