/*
 * Brackets each frame with two GPU timestamps and collects their difference when the frame's slot
 * comes round again. FrameBegin and FrameEnd must alternate, since only FrameEnd moves on to the
 * next slot.
 */
#include "platform/overlay/GpuTimer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace platform {

GpuTimer::GpuTimer() {
    GLint bits = 0;
    glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &bits);
    // Zero counter bits mean no timestamps; the other methods then do nothing and latestMs_ stays
    // at -1.
    supported_ = bits > 0 && glGetError() == GL_NO_ERROR;
    if (supported_) glGenQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

GpuTimer::~GpuTimer() {
    if (supported_) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

void GpuTimer::FrameBegin() {
    if (!supported_) return;
    // Frame 5 uses slot 1, so queries 2 (begin) and 3 (end).
    const int slot = frame_ % kFrames;
    if (pending_[slot]) {
        // The slot's last frame: take its time if the GPU is done with it, else drop it rather than wait.
        GLint ready = 0;
        // The end stamp is issued last, so its being ready covers the begin stamp too.
        glGetQueryObjectiv(queries_[slot * 2 + 1], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (ready) {
            GLuint64 begin = 0, end = 0;
            glGetQueryObjectui64v(queries_[slot * 2], GL_QUERY_RESULT, &begin);
            glGetQueryObjectui64v(queries_[slot * 2 + 1], GL_QUERY_RESULT, &end);
            // Timestamps are in nanoseconds: a difference of 8,000,000 gives 8 ms.
            latestMs_ = end > begin ? static_cast<float>(static_cast<double>(end - begin) / 1e6) : 0.0f;
        }
        pending_[slot] = false;
    }
    glQueryCounter(queries_[slot * 2], GL_TIMESTAMP);
}

void GpuTimer::FrameEnd() {
    if (!supported_) return;
    const int slot = frame_ % kFrames;
    glQueryCounter(queries_[slot * 2 + 1], GL_TIMESTAMP);
    pending_[slot] = true;
    ++frame_;
}

}  // namespace platform
