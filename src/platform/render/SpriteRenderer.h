#pragma once
#include "platform/render/RenderComponent.h"

namespace platform {

class Texture2D;

// A textured quad in the world, facing -Z of its object (towards a camera looking along +Z), `size` world units
// wide and high. Its texture replaces the material's main texture; its colour tints it. Without a material it draws
// unlit and alpha blended.
class SpriteRenderer : public RenderComponent {
    PR_COMPONENT(SpriteRenderer)
public:
    void Fields(FieldVisitor& f) override;
    RenderKind renderKind() const override { return RenderKind::Sprite; }
    const Mesh* drawMesh() const override;
    Mat4 drawMatrix() const override;

    Texture2D* sprite = nullptr;
    Color color = Color::White();
    Vec2 size{1, 1};
    bool flipX = false, flipY = false;

    static const Material& DefaultMaterial();

protected:
    Vec3 drawScale() const override;
};

}  // namespace platform
