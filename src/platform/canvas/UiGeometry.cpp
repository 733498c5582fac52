/*
 * Appends triangles to a frame as indices and keeps the draw commands that cover them, each a
 * continuous index range with one page and clip. The adding methods get their command from
 * CommandForAt, raise its count by the indices they write and widen its box. Vertices must be in
 * place first, because without a given box their positions are read. A command reference holds
 * only until another command is added.
 */
#include "platform/canvas/UiGeometry.h"

namespace platform {

namespace {
bool SameClip(const UiGeometryCommand& c, bool clip, const ScreenRect& r) {
    if (c.clip != clip) return false;
    if (!clip) return true;
    return c.clipRect.x == r.x && c.clipRect.y == r.y && c.clipRect.width == r.width && c.clipRect.height == r.height;
}

// The two triangles of the quad whose corners start at `v`, counter-clockwise on the screen as Quad writes them.
inline void QuadIndices(uint32_t* i, uint32_t v) {
    // Corners run bottom left, top left, top right, bottom right. For v = 8 the triangles are 8,
    // 11, 10 and 8, 10, 9.
    i[0] = v;
    i[1] = v + 3;
    i[2] = v + 2;
    i[3] = v;
    i[4] = v + 2;
    i[5] = v + 1;
}
}  // namespace

UiGeometryCommand& UiGeometry::CommandFor(int page, bool clip, const ScreenRect& clipRect) {
    return CommandForAt(page, clip, clipRect, indices.size());
}

UiGeometryCommand& UiGeometry::CommandForAt(int page, bool clip, const ScreenRect& clipRect, size_t at) {
    // The last command must also end exactly at the new indices: one covering 0 to 6 can grow at
    // 6, but at 12 it would take in the wrong ones.
    if (commands.empty() || commands.back().page != page || !SameClip(commands.back(), clip, clipRect) ||
        commands.back().firstIndex + commands.back().indexCount != at) {
        UiGeometryCommand cmd;
        cmd.page = page;
        cmd.firstIndex = static_cast<uint32_t>(at);
        cmd.clip = clip;
        cmd.clipRect = clipRect;
        commands.push_back(cmd);
    }
    return commands.back();
}

void UiGeometry::AddTriangle(int page, uint32_t a, uint32_t b, uint32_t c, bool clip, const ScreenRect& clipRect) {
    // Fetched before the indices are pushed, since their current count is taken as the start.
    UiGeometryCommand& cmd = CommandFor(page, clip, clipRect);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    cmd.indexCount += 3;
    Extend(cmd, a);
    Extend(cmd, b);
    Extend(cmd, c);
}

void UiGeometry::AddQuad(int page, uint32_t first, bool clip, const ScreenRect& clipRect) {
    UiGeometryCommand& cmd = CommandFor(page, clip, clipRect);
    const size_t at = indices.size();
    indices.resize(at + 6);
    QuadIndices(indices.data() + at, first);
    cmd.indexCount += 6;
    for (uint32_t k = 0; k < 4; ++k) Extend(cmd, first + k);
}

void UiGeometry::AddQuads(const int* pages, size_t quadCount, uint32_t first, bool clip, const ScreenRect& clipRect,
                          const Vec4* box) {
    // All indices are made room for at once, so each run must pass its own start instead of using
    // CommandFor. Pages 3, 3, 5 from index 0 give one command of 12 indices and one of 6 starting
    // at 12.
    size_t at = indices.size();
    indices.resize(at + quadCount * 6);
    for (size_t q = 0; q < quadCount;) {
        // A run of quads on one page joins one command.
        size_t end = q + 1;
        while (end < quadCount && pages[end] == pages[q]) ++end;
        UiGeometryCommand& cmd = CommandForAt(pages[q], clip, clipRect, at);
        uint32_t* i = indices.data() + at;
        for (size_t k = q; k < end; ++k, i += 6) QuadIndices(i, first + static_cast<uint32_t>(k) * 4);
        cmd.indexCount += static_cast<uint32_t>((end - q) * 6);
        // The box spans all the quads, so it fits only when they form a single run. Given to
        // several commands it would be too wide for each, and the batcher would see overlaps that
        // are not there.
        if (box && q == 0 && end == quadCount) Extend(cmd, *box);
        else
            for (uint32_t v = first + static_cast<uint32_t>(q) * 4, e = first + static_cast<uint32_t>(end) * 4; v < e; ++v)
                Extend(cmd, v);
        at += (end - q) * 6;
        q = end;
    }
}

void UiGeometry::AddTriangles(int page, const uint32_t* corners, size_t cornerCount, uint32_t base, bool clip,
                              const ScreenRect& clipRect, const Vec4* box) {
    // Otherwise a command with no indices could be started.
    if (cornerCount == 0) return;
    const size_t at = indices.size();
    UiGeometryCommand& cmd = CommandForAt(page, clip, clipRect, at);
    // This may move the indices but not the commands, so cmd stays valid; the index pointer is
    // taken afterwards.
    indices.resize(at + cornerCount);
    uint32_t* i = indices.data() + at;
    for (size_t k = 0; k < cornerCount; ++k) i[k] = base + corners[k];
    cmd.indexCount += static_cast<uint32_t>(cornerCount);
    if (box) Extend(cmd, *box);
    else
        for (size_t k = 0; k < cornerCount; ++k) Extend(cmd, i[k]);
}

void UiGeometry::Truncate(size_t vertexCount, size_t indexCount) {
    // The indices kept must refer only to vertices kept, as the box below is rebuilt from them.
    if (vertexCount < vertices.size()) vertices.resize(vertexCount);
    if (indexCount >= indices.size()) return;
    indices.resize(indexCount);
    while (!commands.empty()) {
        UiGeometryCommand& c = commands.back();
        // Cutting to 6 indices with commands over 0 to 12 and 12 to 18 drops the second and
        // shortens the first to 6.
        if (c.firstIndex >= indexCount) {
            commands.pop_back();
            continue;
        }
        if (c.firstIndex + c.indexCount > indexCount) {
            // Part of it stays: its box is that part's.
            c.indexCount = static_cast<uint32_t>(indexCount - c.firstIndex);
            // A box can only grow through Extend, so it is emptied and built again from the
            // indices left.
            c.x0 = c.y0 = std::numeric_limits<float>::infinity();
            c.x1 = c.y1 = -std::numeric_limits<float>::infinity();
            for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) Extend(c, indices[k]);
        }
        // Commands are in index order, so those before this one end at or before its start and
        // need no change.
        break;
    }
}

}  // namespace platform
