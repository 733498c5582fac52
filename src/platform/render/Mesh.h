#pragma once
// Triangle meshes: generated shapes, composed models (parts with transforms and colours) and their blend shapes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/MeshShape.h"

namespace platform {

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    Color color = Color::White();
};

// Per-vertex offsets applied at full weight (100).
struct BlendShape {
    std::string name;
    std::vector<Vec3> positionDeltas;
    std::vector<Vec3> normalDeltas;
};

// A range of indices drawn with one material slot of the renderer.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// One piece of a composed model, as content lists it.
struct MeshPart {
    MeshShape shape = MeshShape::Cube;
    Vec3 position{0};
    Vec3 rotation{0};  // Euler degrees
    Vec3 scale{1};
    Color color = Color::White();
    int submesh = 0;     // material slot
    int segments = 0;    // 0 = the shape's default
    float radius = 0;    // rounded box corner, torus tube, capsule radius (fraction of size); 0 = default
    void Fields(FieldVisitor& f);
};

class Mesh : public Asset {
public:
    static constexpr const char* kAssetClass = "Mesh";
    const char* AssetClass() const override { return kAssetClass; }
    // Content: {"class": "Mesh", "fields": {"shape": "RoundedBox", "size": [1, 1, 1], "radius": 0.15}}
    // or a composed model {"parts": [{"shape": "Cylinder", "position": [0, 0.5, 0], "color": [1, 0, 0, 1]}, ...]}
    // with "blendShapes": ["squeeze", "swell"] for the standard deformations.
    void Fields(FieldVisitor& f) override;

    Mesh();
    ~Mesh() override;
    Mesh(const Mesh& other);  // a copy with its own serial

    // The arrays of a mesh built from its content fields may be let go once nothing on the CPU needs them (the
    // GPU has its copy, or nothing draws): read them after EnsureArrays(), which builds them again if so.
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> submeshes;  // empty: one submesh over all indices
    std::vector<BlendShape> blendShapes;

    // Call after changing the data in code: recomputes bounds and smooth normals, moves the version.
    void MarkChanged();

    // Lets `vertices`, `indices` and the smooth normals go, keeping what the frame reads without them (bounds,
    // counts, submeshes, the low-detail twin). Only a mesh whose arrays its content fields make again, unchanged in
    // code since and without blend shapes (those deform from the arrays); any other keeps them.
    void ReleaseArrays() const;
    bool arraysReleased() const { return released_; }
    // Builds the arrays again after ReleaseArrays (the same data: the version stays).
    void EnsureArrays() const;

    const Bounds& bounds() const { return built_ && derivedValid_ ? bounds_ : DeriveBounds(); }
    int subMeshCount() const;
    SubMesh subMesh(int i) const;
    size_t triangleCount() const;
    size_t vertexCount() const;
    size_t indexCount() const {
        if (!built_) EnsureBuilt();
        return released_ ? indexCount_ : indices.size();
    }
    // Normals averaged over vertices that share a position: what the outline hull pushes along.
    const std::vector<Vec3>& smoothNormals() const;
    int BlendShapeIndex(const std::string& name) const;  // -1 when absent

    // A version with fewer triangles, drawn while the mesh is small on screen; nullptr when there is none.
    // A merged mesh switches by its pieces (see `merged`).
    const Mesh* lowDetail() const {
        if (!built_) EnsureBuilt();
        return blendShapes.empty() ? low_.get() : nullptr;  // the blend shapes would not fit a lighter twin
    }
    // Kept only when it saves at least a third of the triangles.
    void SetLowDetail(std::unique_ptr<Mesh> low);
    // For a merged mesh, the bounding diagonal of its largest part (mesh space); 0 for any other mesh.
    float pieceSize() const {
        if (!built_) EnsureBuilt();
        return merged ? pieceSize_ : 0;
    }

    // Unique per mesh object, and moves on every change: what GPU caches key on.
    uint64_t serial() const { return serial_; }
    uint32_t version() const { return version_; }

    // Builds the geometry from the content fields (shape/parts); called by the accessors when still pending.
    void EnsureBuilt() const;
    // No build is pending (the version is final until the next change).
    bool built() const { return built_; }

    // Content fields
    MeshShape shape = MeshShape::None;
    Vec3 size{1};
    int segments = 0;
    float radius = 0;
    std::vector<MeshPart> parts;
    std::vector<std::string> standardBlendShapes;
    // The parts are separate objects drawn as one (scenery beside a track): small pieces spread far, so what is
    // small on screen is a piece at the mesh's nearest point, not the whole mesh.
    bool merged = false;

private:
    void Rebuild();
    const Bounds& DeriveBounds() const;
    // Appends the shapes and parts of the content fields (their low-detail forms for `low`) to `into`.
    void AppendGeometry(Mesh& into, bool low) const;
    // The mesh whose content fields build this one's arrays: itself, the mesh a low-detail twin belongs to, or
    // nullptr for a mesh made in code.
    const Mesh* recipe() const;
    mutable bool built_ = false;
    mutable bool released_ = false;
    mutable size_t vertexCount_ = 0, indexCount_ = 0;  // while released
    uint32_t builtVersion_ = 0;                        // the version the content fields built
    const Mesh* lowOf_ = nullptr;                      // for a low-detail twin: its mesh (which owns it)
    mutable Bounds bounds_;
    mutable std::vector<Vec3> smooth_;
    mutable bool derivedValid_ = false;
    std::unique_ptr<Mesh> low_;
    float pieceSize_ = 0;
    uint64_t serial_;
    uint32_t version_ = 0;
};

}  // namespace platform
