#pragma once
// A mesh with blend shapes: each named shape deforms the vertices by its weight (0 to 100).
#include <memory>
#include <vector>

#include "platform/render/RenderComponent.h"

namespace platform {

class SkinnedMeshRenderer : public RenderComponent {
    PR_COMPONENT(SkinnedMeshRenderer)
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;
    void Fields(FieldVisitor& f) override;
    RenderKind renderKind() const override { return RenderKind::Mesh; }
    const Mesh* drawMesh() const override;

    Mesh* sharedMesh() const { return mesh_; }
    void SetSharedMesh(Mesh* mesh);

    int blendShapeCount() const;
    // Weights are kept within 0..100. A bad index is logged and ignored (reads give 0).
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    int GetBlendShapeIndex(const std::string& name) const;

    // The mesh as deformed by the current weights (the shared mesh itself while every weight is 0).
    const Mesh* bakedMesh() const { return drawMesh(); }

private:
    Mesh* mesh_ = nullptr;
    std::vector<float> weights_;
    mutable std::unique_ptr<Mesh> deformed_;
    mutable bool dirty_ = true;
    mutable uint32_t sourceVersion_ = 0;
    mutable bool weightsChanged_ = true;  // any_ is to be worked out again
    mutable bool any_ = false;            // some weight above 0
    mutable uint32_t anyVersion_ = 0;     // the mesh version any_ was worked out for
};

}  // namespace platform
