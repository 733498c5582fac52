/*
 * Supplies what is needed to draw a sprite as a scaled quad. The quad mesh and the fallback
 * material are each built once, on first use, and then shared, so a sprite's own size and flips go
 * into its matrix and never into the vertices.
 */
#include "platform/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Texture2D.h"

namespace platform {

PR_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Fields(FieldVisitor& f) {
    f("sprite", sprite);
    f("color", color);
    f("size", size);
    f("flipX", flipX);
    f("flipY", flipY);
    RenderComponent::Fields(f);
}

const Mesh* SpriteRenderer::drawMesh() const {
    static const std::unique_ptr<Mesh> quad = MeshBuilder::Make(MeshShape::Quad, {}, "SpriteQuad");
    return quad.get();
}

Vec3 SpriteRenderer::drawScale() const {
    // A flip is a negative scale: size (2, 3) with flipX gives (-2, 3, 1). Mirroring reverses the
    // winding, which the double-sided default material allows for.
    return {size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1};
}

Mat4 SpriteRenderer::drawMatrix() const { return transform().localToWorldMatrix() * glm::scale(Mat4(1.0f), drawScale()); }

const Material& SpriteRenderer::DefaultMaterial() {
    static const Material m = [] {
        Material mat(Shader::Unlit());
        mat.SetTransparent(true);
        mat.SetDoubleSided(true);
        mat.SetName("Sprite");
        return mat;
    }();
    return m;
}

}  // namespace platform
