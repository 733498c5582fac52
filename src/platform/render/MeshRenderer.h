#pragma once
#include "platform/render/RenderComponent.h"

namespace platform {

// Draws a mesh with one material per submesh (missing ones fall back to the last given, then the default).
class MeshRenderer : public RenderComponent {
    PR_COMPONENT(MeshRenderer)
public:
    void Fields(FieldVisitor& f) override;
    RenderKind renderKind() const override { return RenderKind::Mesh; }
    const Mesh* drawMesh() const override { return mesh; }

    Mesh* mesh = nullptr;
};

}  // namespace platform
