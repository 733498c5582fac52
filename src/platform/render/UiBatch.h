#pragma once
// One frame's UI triangles, handed to the renderer after the canvas has laid everything out.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/render/TextureId.h"

namespace platform {

struct UiVertex {
    Vec2 position;  // pixels, origin bottom-left
    Vec2 uv;
    Color color;
    // Outlined glyph pictures keep the glyph's coverage in red and the glyph with its outline in alpha; a vertex
    // with a visible outline colour draws the glyph in `color` over its outline in this colour. Alpha 0: the
    // texture is simply multiplied by `color`.
    Color outline{0, 0, 0, 0};
};

// A run of indices drawn with one texture and one optional scissor rectangle (pixels, origin bottom-left).
struct UiDrawCommand {
    TextureId texture = 0;  // 0 draws with the white texture
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    ScreenRect clipRect;
};

struct UiBatch {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// A batch whose memory stays its owner's: handed over without copying and read when the frame is drawn, so it
// must stay unchanged until then.
struct UiBatchView {
    const UiVertex* vertices = nullptr;
    size_t vertexCount = 0;
    const uint32_t* indices = nullptr;
    size_t indexCount = 0;
    const UiDrawCommand* commands = nullptr;
    size_t commandCount = 0;

    static UiBatchView Of(const UiBatch& b) {
        return {b.vertices.data(), b.vertices.size(), b.indices.data(), b.indices.size(), b.commands.data(),
                b.commands.size()};
    }
};

}  // namespace platform
