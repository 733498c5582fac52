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

}  // namespace platform
