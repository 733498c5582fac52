#pragma once
// Generators for the standard shapes. Every shape is centred on the origin; `size` is its full extent per axis
// (a unit sphere has diameter 1). Triangles face outward: seen from outside they run clockwise, the left-handed
// convention the renderer draws with.
#include <memory>
#include <string>

#include "platform/render/Mesh.h"

namespace platform::MeshBuilder {

struct ShapeOptions {
    Vec3 size{1};
    int segments = 0;   // around the axis (sphere, cylinder, capsule, torus, cone) or per rounded edge; 0 = default
    float radius = 0;   // rounded box: corner radius (world units); torus: tube radius; capsule: body radius
    int rows = 1;       // cylinder: rings along the height (more give blend shapes something to bend)
    Color color = Color::White();
};

// Appends a shape to `mesh` moved by `transform`, into the given submesh slot (created when missing).
void AppendShape(Mesh& mesh, MeshShape shape, const ShapeOptions& options, const Mat4& transform = Mat4(1.0f),
                 int submesh = 0);

// Also gives curved shapes a low-detail version for when they are small on screen.
std::unique_ptr<Mesh> Make(MeshShape shape, const ShapeOptions& options = {}, std::string name = {});

// The options for the low-detail version of a shape (fewer segments; a rounded box of one segment becomes a box).
ShapeOptions LowDetailOptions(MeshShape shape, const ShapeOptions& options, MeshShape& lowShape);

// The standard deformations, sized to the mesh's bounds: "squeeze" pinches the middle of the height inward and
// flattens it a little; "swell" pushes every vertex out along its normal and rounds the silhouette.
void AddSqueezeShape(Mesh& mesh, const std::string& name = "squeeze");
void AddSwellShape(Mesh& mesh, const std::string& name = "swell");
// Adds a standard shape by name; false for an unknown name.
bool AddStandardBlendShape(Mesh& mesh, const std::string& name);

}  // namespace platform::MeshBuilder
