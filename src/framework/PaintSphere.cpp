/*
 * Blends a renderer's material from a remembered base colour towards the brush colour late in each
 * frame. The base is read when the target changes and not on every paint, so the tint doesn't
 * build up: strength 0.5 stays halfway however many frames pass.
 */
#include "framework/PaintSphere.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

using namespace platform;

PR_REGISTER_COMPONENT(PaintSphere);

void PaintSphere::Fields(FieldVisitor& f) {
    f("color", color);
    f("strength", strength);
    f("target", target);
    f("materialIndex", materialIndex);
}

void PaintSphere::LateUpdate() { Paint(); }

void PaintSphere::Paint() {
    RenderComponent* r = target.Get();
    if (!r || materialIndex < 0) return;
    Material* m = r->material(materialIndex);
    if (!hasBase_ || baseOf_ != r) {
        base_ = m->color();
        baseOf_ = r;
        hasBase_ = true;
    }
    m->SetColor(Color::Lerp(base_, color, std::clamp(strength, 0.0f, 1.0f)));
}
