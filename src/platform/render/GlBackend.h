#pragma once
// The OpenGL 3.3 core / GLES 3.0 backend. Kept behind this one factory so no GL header leaks out.
#include <memory>
#include <string>

namespace platform {

class RenderBackend;

// Needs a current context; nullptr with the reason in *error when it cannot draw with it.
std::unique_ptr<RenderBackend> MakeGlBackend(bool gles, std::string* error);

}  // namespace platform
