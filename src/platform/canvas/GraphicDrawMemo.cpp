/*
 * Keeps a copy of the vertices, indices and command runs a graphic added to a frame, so that a
 * later frame can take them without building them again. Keep makes the copy along with a snapshot
 * of what it was drawn from, Holds compares that snapshot with the present state, and Draw appends
 * the copy. Draw checks nothing itself, so Holds must have returned true for the same node first.
 */
#include "platform/canvas/GraphicDrawMemo.h"

#include <algorithm>
#include <limits>

#include "platform/canvas/Graphic.h"
#include "platform/core/Transform.h"

namespace platform {

GraphicDrawMemo::State GraphicDrawMemo::StateOf(const UiNode& n, uint32_t atlasGeneration) {
    Graphic& g = *n.graphic;
    State s;
    s.changes = g.changes();
    s.stamp = g.transform().changeStamp();
    s.content = g.contentVersion();
    s.rect = g.rectTransform().syncedRect();
    s.color = g.drawColor();
    s.alpha = n.alpha;
    s.atlasGeneration = atlasGeneration;
    return s;
}

namespace {
bool SameBits(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

// The comparisons that need no call come first, so a changed atlas or alpha is settled before the
// graphic is asked for anything.
bool GraphicDrawMemo::Holds(const UiNode& n, uint32_t atlasGeneration) const {
    if (!valid_ || atlasGeneration != state_.atlasGeneration || n.alpha != state_.alpha) return false;
    Graphic& g = *n.graphic;
    return g.changes() == state_.changes && g.transform().changeStamp() == state_.stamp &&
           SameBits(g.drawColor(), state_.color) && g.rectTransform().syncedRect() == state_.rect &&
           g.contentVersion() == state_.content;
}

void GraphicDrawMemo::Draw(UiGeometry& frame) const {
    // Kept indices count from the graphic's own first vertex: with 100 vertices already in the
    // frame, 0, 1, 2 become 100, 101, 102.
    const uint32_t base = static_cast<uint32_t>(frame.vertices.size());
    frame.vertices.insert(frame.vertices.end(), vertices_.begin(), vertices_.end());
    size_t at = frame.indices.size();
    frame.indices.resize(at + indices_.size());
    uint32_t* out = frame.indices.data() + at;
    for (size_t k = 0; k < indices_.size(); ++k) out[k] = indices_[k] + base;
    // The runs lie end to end over the appended indices, so adding each count gives the next run's
    // start.
    for (const Run& r : runs_) {
        frame.JoinIndices(r.page, r.clip, r.clipRect, at, r.count, {r.x0, r.y0, r.x1, r.y1});
        at += r.count;
    }
}

void GraphicDrawMemo::Keep(const UiNode& node, uint32_t atlasGeneration, const UiGeometry& frame, size_t firstVertex,
                           size_t firstIndex) {
    valid_ = true;
    state_ = StateOf(node, atlasGeneration);
    vertices_.assign(frame.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex), frame.vertices.end());
    const uint32_t base = static_cast<uint32_t>(firstVertex);
    indices_.clear();
    for (size_t k = firstIndex; k < frame.indices.size(); ++k) {
        if (frame.indices[k] < base) {  // drawn from vertices before its own: not its to keep
            valid_ = false;
            return;
        }
        indices_.push_back(frame.indices[k] - base);
    }
    // The commands over its indices (the first may have begun before them), each part's box from the corners it
    // holds.
    runs_.clear();
    // Steps back to the first command that reaches past firstIndex: with commands over indices
    // 0-29 and 30-59 and firstIndex 24, both are taken, the first for its last 6 indices only.
    size_t c = frame.commands.size();
    while (c > 0 && frame.commands[c - 1].firstIndex + frame.commands[c - 1].indexCount > firstIndex) --c;
    for (; c < frame.commands.size(); ++c) {
        const UiGeometryCommand& cmd = frame.commands[c];
        const size_t from = std::max<size_t>(cmd.firstIndex, firstIndex), to = cmd.firstIndex + cmd.indexCount;
        if (to <= from) continue;
        // The box starts inside out, so that the first corner sets all four sides.
        Run r{cmd.page, cmd.clip, cmd.clipRect, static_cast<uint32_t>(to - from), std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity()};
        for (size_t k = from; k < to; ++k) {
            const Vec2 p = frame.vertices[frame.indices[k]].position;
            r.x0 = std::min(r.x0, p.x);
            r.y0 = std::min(r.y0, p.y);
            r.x1 = std::max(r.x1, p.x);
            r.y1 = std::max(r.y1, p.y);
        }
        runs_.push_back(r);
    }
}

}  // namespace platform
