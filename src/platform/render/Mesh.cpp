/*
 * Builds mesh geometry from content fields on first use and derives bounds, smooth normals and a
 * low-detail twin from it. Accessors go through EnsureBuilt, which runs Rebuild once after
 * loading; AppendGeometry is the one recipe behind the full mesh, the twin and a refill after
 * ReleaseArrays. Much of this happens in const methods that change cached state without a lock.
 * The version ties it together: arrays may be released only while it still equals the one the
 * fields built.
 */
#include "platform/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSerial.h"

namespace platform {

PR_REGISTER_ASSET(Mesh);

void MeshPart::Fields(FieldVisitor& f) {
    f("shape", shape);
    f("position", position);
    f("rotation", rotation);
    f("scale", scale);
    f("color", color);
    f("submesh", submesh);
    f("segments", segments);
    f("radius", radius);
}

void Mesh::Fields(FieldVisitor& f) {
    f("shape", shape);
    f("size", size);
    f("segments", segments);
    f("radius", radius);
    f("parts", parts);
    f("blendShapes", standardBlendShapes);
    f("merged", merged);
    // Loading may change any of these: build again on next use.
    built_ = false;
}

Mesh::Mesh() : serial_(NextRenderSerial()) {}
Mesh::~Mesh() = default;

Mesh::Mesh(const Mesh& o)
    : Asset(o),
      vertices(o.vertices),
      indices(o.indices),
      submeshes(o.submeshes),
      blendShapes(o.blendShapes),
      shape(o.shape),
      size(o.size),
      segments(o.segments),
      radius(o.radius),
      parts(o.parts),
      standardBlendShapes(o.standardBlendShapes),
      merged(o.merged),
      built_(o.built_),
      released_(o.released_),
      vertexCount_(o.vertexCount_),
      indexCount_(o.indexCount_),
      builtVersion_(o.builtVersion_),
      lowOf_(o.lowOf_),
      low_(o.low_ ? std::make_unique<Mesh>(*o.low_) : nullptr),
      pieceSize_(o.pieceSize_),
      serial_(NextRenderSerial()) {
    // The copied twin still points at the original's fields; it has to refill from this copy,
    // which may outlive the original.
    if (low_) low_->lowOf_ = this;
    // Same version as the original, so that an unchanged copy still builds its arrays from its fields.
    version_ = o.version_;
}


void Mesh::SetLowDetail(std::unique_ptr<Mesh> low) {
    // A build still pending would run later and replace the twin set here.
    EnsureBuilt();
    // With 300 triangles in the full mesh, a twin of 200 stays (600 against 600) and one of 201 is
    // dropped (603 against 600).
    if (low && low->triangleCount() * 3 > triangleCount() * 2) low.reset();
    low_ = std::move(low);
}


// Only marks the derived data as stale; DeriveBounds works it out on the next read.
void Mesh::MarkChanged() {
    derivedValid_ = false;
    ++version_;
}

void Mesh::EnsureBuilt() const {
    if (built_) return;
    // Set before Rebuild, which calls SetLowDetail and BlendShapeIndex; both come back here and
    // would otherwise recurse without end.
    built_ = true;
    if (shape == MeshShape::None && parts.empty() && standardBlendShapes.empty()) return;
    const_cast<Mesh*>(this)->Rebuild();
}

// Has to give the same data each time for the same fields, because a refill keeps the version and
// caches keyed on it notice nothing.
void Mesh::AppendGeometry(Mesh& into, bool low) const {
    auto append = [&](MeshShape sh, MeshBuilder::ShapeOptions o, const Mat4& m, int submesh) {
        if (!standardBlendShapes.empty()) o.rows = 6;  // something for the shapes to bend
        if (low) {
            MeshShape ls;
            MeshBuilder::ShapeOptions lo = MeshBuilder::LowDetailOptions(sh, o, ls);
            MeshBuilder::AppendShape(into, ls, lo, m, submesh);
        } else {
            MeshBuilder::AppendShape(into, sh, o, m, submesh);
        }
    };
    if (shape != MeshShape::None) {
        MeshBuilder::ShapeOptions o;
        o.size = size;
        o.segments = segments;
        o.radius = radius;
        append(shape, o, Mat4(1.0f), 0);
    }
    for (const MeshPart& p : parts) {
        // Skipped silently, since this also runs for the twin and for refills; Rebuild logs the
        // error.
        if (p.submesh < 0 || p.submesh > 15) continue;
        MeshBuilder::ShapeOptions o;
        o.color = p.color;
        o.segments = p.segments;
        o.radius = p.radius;
        // Applied right to left: scale, then rotation, then translation, so a part turns about its
        // own origin.
        Mat4 m = glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(math::Euler(p.rotation)) *
                 glm::scale(Mat4(1.0f), p.scale);
        append(p.shape, o, m, p.submesh);
    }
}

void Mesh::Rebuild() {
    const bool fromFields = shape != MeshShape::None || !parts.empty();
    // False when only standardBlendShapes is set: the arrays then came from code and must survive,
    // with the shapes added to them.
    if (fromFields) {
        vertices.clear();
        indices.clear();
        submeshes.clear();
        blendShapes.clear();
    }
    released_ = false;
    pieceSize_ = 0;
    AppendGeometry(*this, false);
    for (const MeshPart& p : parts) {
        if (p.submesh < 0 || p.submesh > 15) {
            Log::Error("Mesh " + name() + ": part submesh " + std::to_string(p.submesh) + " is outside 0..15");
            continue;
        }
        Mat4 m = glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(math::Euler(p.rotation)) *
                 glm::scale(Mat4(1.0f), p.scale);
        Bounds unit;  // every shape fills the unit box before its transform
        unit.Encapsulate(Vec3(-0.5f));
        unit.Encapsulate(Vec3(0.5f));
        // An unrotated part of scale (1, 2, 2) has a diagonal of 3; the largest part wins.
        pieceSize_ = std::max(pieceSize_, glm::length(unit.Transformed(m).size()));
    }
    MarkChanged();
    // Taken after MarkChanged, so any later change makes the two differ and ReleaseArrays leaves
    // the arrays alone.
    if (fromFields) builtVersion_ = version_;
    if (standardBlendShapes.empty() && fromFields) {
        auto low = std::make_unique<Mesh>();
        AppendGeometry(*low, true);
        low->SetName(name() + " (Low)");
        low->MarkChanged();
        low->built_ = true;
        // The twin has no content fields of its own, so recipe() follows this pointer when its
        // arrays must be made again.
        low->lowOf_ = this;
        low->builtVersion_ = low->version_;
        SetLowDetail(std::move(low));
    }
    // A name that is already present is skipped, so duplicates in the list add nothing.
    for (const std::string& s : standardBlendShapes)
        if (BlendShapeIndex(s) < 0 && !MeshBuilder::AddStandardBlendShape(*this, s))
            Log::Error("Mesh " + name() + ": unknown blend shape \"" + s + "\" (known: squeeze, swell)");
}

const Mesh* Mesh::recipe() const {
    if (lowOf_) return lowOf_;
    return shape != MeshShape::None || !parts.empty() ? this : nullptr;
}

void Mesh::ReleaseArrays() const {
    EnsureBuilt();
    // Anything the fields cannot reproduce exactly stays: edited data, meshes made in code and
    // blend shapes.
    if (released_ || version_ != builtVersion_ || !recipe() || !blendShapes.empty() ||
        !standardBlendShapes.empty())
        return;
    // Must come before the arrays go; deriving bounds afterwards would build them again.
    bounds();  // kept
    vertexCount_ = vertices.size();
    indexCount_ = indices.size();
    Mesh& self = const_cast<Mesh&>(*this);
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<MeshVertex>().swap(self.vertices);
    std::vector<uint32_t>().swap(self.indices);
    std::vector<Vec3>().swap(smooth_);
    released_ = true;
}

void Mesh::EnsureArrays() const {
    EnsureBuilt();
    if (!released_) return;
    Mesh& self = const_cast<Mesh&>(*this);
    // The submeshes come out of the same build again.
    self.submeshes.clear();
    // Vertices and indices are empty at this point, so appending restores them; a twin asks its
    // owner for the low-detail forms.
    recipe()->AppendGeometry(self, lowOf_ != nullptr);
    released_ = false;
}

size_t Mesh::vertexCount() const {
    EnsureBuilt();
    return released_ ? vertexCount_ : vertices.size();
}


const Bounds& Mesh::DeriveBounds() const {
    EnsureBuilt();
    if (!derivedValid_) {
        EnsureArrays();
        bounds_ = {};
        for (const MeshVertex& v : vertices) bounds_.Encapsulate(v.position);
        // Forces smoothNormals() to recompute even when the vertex count has not changed.
        smooth_.clear();
        derivedValid_ = true;
    }
    return bounds_;
}

int Mesh::subMeshCount() const {
    EnsureBuilt();
    return submeshes.empty() ? 1 : static_cast<int>(submeshes.size());
}

size_t Mesh::triangleCount() const { return indexCount() / 3; }

SubMesh Mesh::subMesh(int i) const {
    EnsureBuilt();
    // Without a submesh list, any index returns the whole mesh; with one, an index out of range
    // returns an empty range.
    if (submeshes.empty()) return {0, static_cast<uint32_t>(indexCount())};
    if (i < 0 || i >= static_cast<int>(submeshes.size())) return {};
    return submeshes[i];
}

const std::vector<Vec3>& Mesh::smoothNormals() const {
    EnsureArrays();
    // Clears stale normals after a change, so the size test below also detects edits that keep the
    // vertex count.
    bounds();
    if (smooth_.size() != vertices.size()) {
        // Vertices at the same spot (to a tenth of a millimetre) share their summed normals.
        std::map<std::tuple<long, long, long>, Vec3> sum;
        // Coordinates 0.50001 and 0.50004 both round to 5000 and share a sum; 0.50006 gives 5001
        // and does not.
        auto key = [](const Vec3& p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        for (const MeshVertex& v : vertices) sum[key(v.position)] += v.normal;
        smooth_.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            Vec3 n = sum[key(vertices[i].position)];
            // Opposing normals can cancel to almost zero, which cannot be normalized, so the
            // vertex keeps its own normal.
            smooth_[i] = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : vertices[i].normal;
        }
    }
    return smooth_;
}

int Mesh::BlendShapeIndex(const std::string& n) const {
    EnsureBuilt();
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == n) return static_cast<int>(i);
    return -1;
}

}  // namespace platform
