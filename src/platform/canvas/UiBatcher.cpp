/*
 * Cuts the number of draw commands in a frame by bringing together those that share a page and
 * clip. Batch numbers the kinds of drawing, gives every command a box and a layer, sorts by layer
 * and kind, then copies the index ranges in that order into new lists. The work vectors are
 * members only to reuse their memory: no call relies on what the last one left in them.
 */
#include "platform/canvas/UiBatcher.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool SameDrawing(const UiGeometryCommand& a, const UiGeometryCommand& b) {
    if (a.page != b.page || a.clip != b.clip) return false;
    // Without clipping the rectangle has no effect, so a leftover value must not split the batch.
    if (!a.clip) return true;
    return a.clipRect.x == b.clipRect.x && a.clipRect.y == b.clipRect.y && a.clipRect.width == b.clipRect.width &&
           a.clipRect.height == b.clipRect.height;
}

}  // namespace

void UiBatcher::Batch(UiGeometry& frame) {
    const size_t n = frame.commands.size();
    if (n < 2) return;

    // Kinds of drawing first: when no two commands draw alike, no reordering can join anything.
    keys_.clear();
    runs_.clear();
    runs_.resize(n);
    for (size_t c = 0; c < n; ++c) {
        const UiGeometryCommand& cmd = frame.commands[c];
        // Keys number the kinds in order of first appearance; the linear search suits a frame with
        // few kinds.
        int key = 0;
        while (key < static_cast<int>(keys_.size()) && !SameDrawing(keys_[key], cmd)) ++key;
        if (key == static_cast<int>(keys_.size())) keys_.push_back(cmd);
        runs_[c].key = key;
    }
    if (keys_.size() == n) return;

    // The box each command covers. Touching boxes count as meeting.
    for (size_t c = 0; c < n; ++c) {
        const UiGeometryCommand& cmd = frame.commands[c];
        Run& r = runs_[c];
        r.first = cmd.firstIndex;
        r.count = cmd.indexCount;
        r.order = static_cast<int>(c);
        float x0 = cmd.x0, y0 = cmd.y0, x1 = cmd.x1, y1 = cmd.y1;
        if (cmd.clip) {  // the scissor box as the backend rounds it, outwards
            x0 = std::max(x0, std::floor(cmd.clipRect.x));
            y0 = std::max(y0, std::floor(cmd.clipRect.y));
            x1 = std::min(x1, std::ceil(cmd.clipRect.x + cmd.clipRect.width));
            y1 = std::min(y1, std::ceil(cmd.clipRect.y + cmd.clipRect.height));
        }
        r.x0 = x0;
        r.y0 = y0;
        r.x1 = x1;
        r.y1 = y1;
    }

    // Earlier runs already have their final layers. Say A and C use page 0 and B, between them,
    // page 1: if B meets A and C meets neither, the layers are 0, 1, 0 and C joins A. If C meets
    // B, it gets layer 2 and stays last.
    for (size_t j = 0; j < n; ++j) {
        Run& b = runs_[j];
        int layer = 0;
        for (size_t i = 0; i < j; ++i) {
            const Run& a = runs_[i];
            if (a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1) continue;
            layer = std::max(layer, a.layer + (a.key == b.key ? 0 : 1));
        }
        b.layer = layer;
    }
    // Within a layer the kinds go up and down by turns, so that a layer's last kind can join the next one's first.
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.key != b.key) return (a.layer & 1) ? a.key > b.key : a.key < b.key;
        // Runs alike in layer and kind may overlap, so they must keep their written order.
        return a.order < b.order;
    });

    indices_.clear();
    indices_.reserve(frame.indices.size());
    commands_.clear();
    int lastKey = -1;
    for (size_t k = 0; k < n; ++k) {
        const Run& r = runs_[k];
        // Skipped before the key check, so an empty command cannot split its neighbours.
        if (r.count == 0) continue;
        if (r.key != lastKey) {
            lastKey = r.key;
            // The stored command supplies page and clip; its range and box belong to one run and
            // start afresh.
            UiGeometryCommand cmd = keys_[r.key];
            cmd.firstIndex = static_cast<uint32_t>(indices_.size());
            cmd.indexCount = 0;
            cmd.x0 = cmd.y0 = INFINITY;
            cmd.x1 = cmd.y1 = -INFINITY;
            commands_.push_back(cmd);
        }
        indices_.insert(indices_.end(), frame.indices.begin() + r.first, frame.indices.begin() + r.first + r.count);
        UiGeometryCommand& out = commands_.back();
        out.indexCount += r.count;
        // The unclipped box is joined, not the run's clipped one, so it still bounds the
        // triangles' corners.
        const UiGeometryCommand& in = frame.commands[r.order];
        out.x0 = std::min(out.x0, in.x0);
        out.y0 = std::min(out.y0, in.y0);
        out.x1 = std::max(out.x1, in.x1);
        out.y1 = std::max(out.y1, in.y1);
    }
    // The frame's old lists become the buffers for the next call.
    frame.indices.swap(indices_);
    frame.commands.swap(commands_);
}

}  // namespace platform
