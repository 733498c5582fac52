/*
 * Registers the mesh renderer and visits its fields, the mesh before those of the base class.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"
#include "platform/render/Mesh.h"

namespace platform {

PR_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Fields(FieldVisitor& f) {
    f("mesh", mesh);
    RenderComponent::Fields(f);
}

}  // namespace platform
