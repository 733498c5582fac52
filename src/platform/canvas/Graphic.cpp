#include "platform/canvas/Graphic.h"

#include "platform/canvas/RectTransform.h"
#include "platform/core/SceneObject.h"

namespace platform {

void Graphic::Fields(FieldVisitor& f) {
    f("color", color_);
    f("raycastTarget", raycastTarget_);
}

void Graphic::Awake() { RectTransform::Of(sceneObject()); }

Color Graphic::drawColor() const { return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a}; }

RectTransform& Graphic::rectTransform() { return RectTransform::Of(sceneObject()); }

bool Graphic::HitTest(Vec2 p) { return rectTransform().ContainsScreenPoint(p); }

}  // namespace platform
