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
    // Room for `count` quads, their indices written (two triangles a-b-c, a-c-d each): the caller writes the four
    // corners of each, in order around it, at the returned vertices.
    DynamicVertex* AppendQuads(size_t count) {
        const size_t firstVertex = vertices.size(), firstIndex = indices.size();
        vertices.resize(firstVertex + count * 4);
        indices.resize(firstIndex + count * 6);
        uint32_t* idx = indices.data() + firstIndex;
        for (uint32_t q = 0, i = static_cast<uint32_t>(firstVertex); q < count; ++q, i += 4, idx += 6) {
            idx[0] = i;
            idx[1] = i + 1;
            idx[2] = i + 2;
            idx[3] = i;
            idx[4] = i + 2;
            idx[5] = i + 3;
        }
        return vertices.data() + firstVertex;
    }
};

}  // namespace platform
