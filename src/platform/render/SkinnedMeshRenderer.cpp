/*
 * Blends a mesh's shapes by weight on the CPU, and only when someone asks for the mesh to draw.
 * Setters and Fields just store values and raise flags; drawMesh does the work and clears them.
 * While no weight is above 0 it hands out the shared mesh itself, otherwise a private copy whose
 * vertices are rebuilt from the source. The shared mesh's vertices are never written, so other
 * users of it are unaffected.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"

namespace platform {

PR_REGISTER_COMPONENT(SkinnedMeshRenderer);

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::Fields(FieldVisitor& f) {
    f("mesh", mesh_);
    f("blendShapeWeights", weights_);
    // Only the values are corrected, not the count: the list may be shorter or longer than the
    // mesh's shapes. Missing weights read as 0 and surplus ones are skipped when blending.
    for (float& w : weights_) w = std::clamp(w, 0.0f, 100.0f);
    RenderComponent::Fields(f);
    dirty_ = true;
    weightsChanged_ = true;
}

void SkinnedMeshRenderer::SetSharedMesh(Mesh* mesh) {
    mesh_ = mesh;
    dirty_ = true;
    weightsChanged_ = true;
}

int SkinnedMeshRenderer::blendShapeCount() const {
    if (!mesh_) return 0;
    mesh_->EnsureBuilt();
    return static_cast<int>(mesh_->blendShapes.size());
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= blendShapeCount()) {
        Log::Error("SkinnedMeshRenderer on " + sceneObject().name() + ": blend shape index " + std::to_string(index) +
                   " is out of range (" + std::to_string(blendShapeCount()) + " shapes)");
        return 0;
    }
    return index < static_cast<int>(weights_.size()) ? weights_[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) {
        Log::Error("SkinnedMeshRenderer on " + sceneObject().name() + ": blend shape index " + std::to_string(index) +
                   " is out of range (" + std::to_string(blendShapeCount()) + " shapes)");
        return;
    }
    // The list grows on demand: setting index 2 on an empty list makes three entries, the first
    // two 0.
    if (index >= static_cast<int>(weights_.size())) weights_.resize(index + 1, 0.0f);
    float w = std::clamp(weight, 0.0f, 100.0f);
    if (weights_[index] != w) {
        weights_[index] = w;
        // Two flags, because they are cleared at different points: weightsChanged_ once any_ is
        // worked out, dirty_ only after the vertices are rebuilt, which is not reached while all
        // weights are 0.
        dirty_ = true;
        weightsChanged_ = true;
    }
}

int SkinnedMeshRenderer::GetBlendShapeIndex(const std::string& name) const {
    return mesh_ ? mesh_->BlendShapeIndex(name) : -1;
}

// Const, yet it updates the mutable cache, so two threads must not call it on one component at
// once. The result belongs to the shared mesh or to this component; callers do not free it.
const Mesh* SkinnedMeshRenderer::drawMesh() const {
    if (!mesh_) return nullptr;
    mesh_->EnsureBuilt();
    // Asked several times a frame (bounds, drawing, outlines): whether any weight bends the mesh is kept until a
    // weight or the mesh changes.
    if (weightsChanged_ || anyVersion_ != mesh_->version()) {
        any_ = false;
        for (size_t i = 0; i < weights_.size() && i < mesh_->blendShapes.size(); ++i) any_ |= weights_[i] > 0;
        anyVersion_ = mesh_->version();
        weightsChanged_ = false;
    }
    if (!any_) return mesh_;
    if (!deformed_ || sourceVersion_ != mesh_->version()) {
        deformed_ = std::make_unique<Mesh>(*mesh_);
        deformed_->SetName(mesh_->name() + " (Deformed)");
        sourceVersion_ = mesh_->version();
        dirty_ = true;
    }
    if (dirty_) {
        mesh_->EnsureArrays();
        std::vector<MeshVertex>& out = deformed_->vertices;
        const std::vector<MeshVertex>& in = mesh_->vertices;
        // Starts over from the undeformed vertices, so earlier weights do not pile up.
        out = in;
        for (size_t s = 0; s < weights_.size() && s < mesh_->blendShapes.size(); ++s) {
            // Weight 50 gives 0.5, so a delta of 0.2 moves the vertex by 0.1. Shapes add up, each
            // on top of the previous ones.
            float w = weights_[s] / 100.0f;
            if (w <= 0) continue;
            const BlendShape& shape = mesh_->blendShapes[s];
            // Delta lists may be shorter than the vertex list; vertices beyond them stay as they
            // are.
            size_t n = std::min({out.size(), shape.positionDeltas.size()});
            for (size_t i = 0; i < n; ++i) out[i].position += shape.positionDeltas[i] * w;
            size_t nn = std::min(out.size(), shape.normalDeltas.size());
            for (size_t i = 0; i < nn; ++i) out[i].normal += shape.normalDeltas[i] * w;
        }
        // Summed deltas change a normal's length. Near-zero normals are left alone, as normalizing
        // them would divide by almost nothing.
        for (MeshVertex& v : out)
            if (glm::dot(v.normal, v.normal) > 1e-12f) v.normal = glm::normalize(v.normal);
        deformed_->MarkChanged();
        dirty_ = false;
    }
    return deformed_.get();
}

}  // namespace platform
