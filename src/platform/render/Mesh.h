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

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> submeshes;  // empty: one submesh over all indices
    std::vector<BlendShape> blendShapes;

    // Call after changing the data in code: recomputes bounds and smooth normals, moves the version.
    void MarkChanged();

    const Bounds& bounds() const;
    int subMeshCount() const;
    SubMesh subMesh(int i) const;
    size_t triangleCount() const;
    // Normals averaged over vertices that share a position: what the outline hull pushes along.
    const std::vector<Vec3>& smoothNormals() const;
    int BlendShapeIndex(const std::string& name) const;  // -1 when absent

    // A version with fewer triangles, drawn while the mesh is small on screen; nullptr when there is none.
    // A merged mesh switches by its pieces (see `merged`).
    const Mesh* lowDetail() const;
    // Kept only when it saves at least a third of the triangles.
    void SetLowDetail(std::unique_ptr<Mesh> low);
    // For a merged mesh, the bounding diagonal of its largest part (mesh space); 0 for any other mesh.
    float pieceSize() const;

    // Unique per mesh object, and moves on every change: what GPU caches key on.
    uint64_t serial() const { return serial_; }
    uint32_t version() const { return version_; }

    // Builds the geometry from the content fields (shape/parts); called by the accessors when still pending.
    void EnsureBuilt() const;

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
    mutable bool built_ = false;
    mutable Bounds bounds_;
    mutable std::vector<Vec3> smooth_;
    mutable bool derivedValid_ = false;
    std::unique_ptr<Mesh> low_;
    float pieceSize_ = 0;
    uint64_t serial_;
    uint32_t version_ = 0;
};

}  // namespace platform
