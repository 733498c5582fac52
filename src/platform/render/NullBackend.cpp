/*
 * Draws no UI but counts, in the frame's stats, each command that has indices to draw.
 */
#include "platform/render/NullBackend.h"

namespace platform {

void NullBackend::DrawUi(const std::vector<UiBatch>& batches, int, int, TextureId, RenderStats& stats) {
    for (const UiBatch& b : batches)
        for (const UiDrawCommand& c : b.commands)
            if (c.indexCount > 0) ++stats.uiDrawCalls;
}

}  // namespace platform
