#pragma once
// GLSL for every program, written once for both dialects: the prefix picks "#version 330 core" or
// "#version 300 es" (with precision statements) and the variant's defines.
#include <string>

#include "platform/render/DrawList.h"

namespace platform {
class Shader;
}

namespace platform::GlShaderSource {

std::string Prefix(bool gles);
// Vertex and fragment sources of a program, prefix and defines included. Surface programs share the mesh vertex
// stage; their fragment stage is the engine's common part followed by the shader's own main().
std::string Vertex(ProgramKind kind, bool gles);
std::string Fragment(ProgramKind kind, bool gles);
std::string SurfaceFragment(const Shader& shader, bool gles);
std::string UiVertex(bool gles);
std::string UiFragment(bool gles);

}  // namespace platform::GlShaderSource
