#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/render/UiBatch.h"

namespace platform {

// One frame's UI triangles in screen pixels (origin bottom left), grouped into draw commands by atlas page and clip.
// The renderer's own vertex, so that the frame is handed over as it stands.
using UiGeometryVertex = UiVertex;

struct UiGeometryCommand {
    int page = 0;  // atlas page the triangles sample
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    ScreenRect clipRect;
    // Screen box of the triangles' corners (left, bottom, right, top), kept as triangles are added.
    float x0 = std::numeric_limits<float>::infinity(), y0 = std::numeric_limits<float>::infinity();
    float x1 = -std::numeric_limits<float>::infinity(), y1 = -std::numeric_limits<float>::infinity();
};

class UiGeometry {
public:
    std::vector<UiGeometryVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiGeometryCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    uint32_t AddVertex(const UiGeometryVertex& v) {
        vertices.push_back(v);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    // Appends a triangle to the command of that page and clip, starting a new command when they change.
    void AddTriangle(int page, uint32_t a, uint32_t b, uint32_t c, bool clip = false, const ScreenRect& clipRect = {});
    // The two triangles of a quad whose four vertices start at `first` (min, (min.x, max.y), max, (max.x, min.y)).
    void AddQuad(int page, uint32_t first, bool clip = false, const ScreenRect& clipRect = {});
    // Quads whose vertices run on from `first`, four each, one page per quad: as many AddQuad calls. `box`, when
    // given, is the screen box of all their vertices (left, bottom, right, top).
    void AddQuads(const int* pages, size_t quadCount, uint32_t first, bool clip = false, const ScreenRect& clipRect = {},
                  const Vec4* box = nullptr);
    // Triangles of one page, their corners numbered from `base`: as AddTriangle for every three. `box`, when given,
    // is the screen box of the corners.
    void AddTriangles(int page, const uint32_t* corners, size_t cornerCount, uint32_t base, bool clip = false,
                      const ScreenRect& clipRect = {}, const Vec4* box = nullptr);
    // Drops everything added after the given sizes (an element that turned out to be invisible).
    void Truncate(size_t vertexCount, size_t indexCount);
    // Indices already written from `at` on (`count` of them) join the command of that page and clip, as the
    // triangles that wrote them would have; `box` is the screen box of their corners.
    void JoinIndices(int page, bool clip, const ScreenRect& clipRect, size_t at, uint32_t count, const Vec4& box) {
        UiGeometryCommand& cmd = CommandForAt(page, clip, clipRect, at);
        cmd.indexCount += count;
        Extend(cmd, box);
    }

private:
    // The command the next triangles of this page and clip join.
    UiGeometryCommand& CommandFor(int page, bool clip, const ScreenRect& clipRect);
    // The same for triangles whose indices start at `at` (written, or about to be).
    UiGeometryCommand& CommandForAt(int page, bool clip, const ScreenRect& clipRect, size_t at);
    void Extend(UiGeometryCommand& c, uint32_t vertex) const {
        const Vec2 p = vertices[vertex].position;
        c.x0 = std::min(c.x0, p.x);
        c.y0 = std::min(c.y0, p.y);
        c.x1 = std::max(c.x1, p.x);
        c.y1 = std::max(c.y1, p.y);
    }
    static void Extend(UiGeometryCommand& c, const Vec4& box) {
        c.x0 = std::min(c.x0, box.x);
        c.y0 = std::min(c.y0, box.y);
        c.x1 = std::max(c.x1, box.z);
        c.y1 = std::max(c.y1, box.w);
    }
};

}  // namespace platform
