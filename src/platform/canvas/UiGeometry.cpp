#include "platform/canvas/UiGeometry.h"

namespace platform {

namespace {
bool SameClip(const UiGeometryCommand& c, bool clip, const ScreenRect& r) {
    if (c.clip != clip) return false;
    if (!clip) return true;
    return c.clipRect.x == r.x && c.clipRect.y == r.y && c.clipRect.width == r.width && c.clipRect.height == r.height;
}
}  // namespace

UiGeometryCommand& UiGeometry::CommandFor(int page, bool clip, const ScreenRect& clipRect) {
    if (commands.empty() || commands.back().page != page || !SameClip(commands.back(), clip, clipRect) ||
        commands.back().firstIndex + commands.back().indexCount != indices.size()) {
        UiGeometryCommand cmd;
        cmd.page = page;
        cmd.firstIndex = static_cast<uint32_t>(indices.size());
        cmd.clip = clip;
        cmd.clipRect = clipRect;
        commands.push_back(cmd);
    }
    return commands.back();
}

void UiGeometry::AddTriangle(int page, uint32_t a, uint32_t b, uint32_t c, bool clip, const ScreenRect& clipRect) {
    UiGeometryCommand& cmd = CommandFor(page, clip, clipRect);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    cmd.indexCount += 3;
}

void UiGeometry::AddQuad(int page, uint32_t first, bool clip, const ScreenRect& clipRect) {
    UiGeometryCommand& cmd = CommandFor(page, clip, clipRect);
    const size_t at = indices.size();
    indices.resize(at + 6);
    uint32_t* i = indices.data() + at;
    // Counter-clockwise on the screen, as Quad writes them.
    i[0] = first;
    i[1] = first + 3;
    i[2] = first + 2;
    i[3] = first;
    i[4] = first + 2;
    i[5] = first + 1;
    cmd.indexCount += 6;
}

void UiGeometry::Truncate(size_t vertexCount, size_t indexCount) {
    if (vertexCount < vertices.size()) vertices.resize(vertexCount);
    if (indexCount >= indices.size()) return;
    indices.resize(indexCount);
    while (!commands.empty()) {
        UiGeometryCommand& c = commands.back();
        if (c.firstIndex >= indexCount) {
            commands.pop_back();
            continue;
        }
        if (c.firstIndex + c.indexCount > indexCount) c.indexCount = static_cast<uint32_t>(indexCount - c.firstIndex);
        break;
    }
}

}  // namespace platform
