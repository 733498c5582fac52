/*
 * Ties a graphic to the RectTransform of its scene object: Awake enters it in that rectangle's
 * list and OnDestroy takes it out, while rectTransform() keeps a Ref and looks the rectangle up
 * again only when that comes up empty.
 */
#include "platform/canvas/Graphic.h"

#include <algorithm>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

void Graphic::Fields(FieldVisitor& f) {
    f("color", color_);
    f("raycastTarget", raycastTarget_);
}

void Graphic::Awake() { rectTransform().graphics_.emplace_back(this); }

void Graphic::OnDestroy() {
    // Goes by the kept Ref, not rectTransform(), so that teardown starts no new lookup. Entries
    // whose graphic is already gone are dropped as well.
    if (RectTransform* rt = rectTransform_.Get())
        std::erase_if(rt->graphics_, [this](const Ref<Graphic>& g) { return g.Raw() == this || !g; });
}

Color Graphic::drawColor() const { return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a}; }

RectTransform& Graphic::rectTransform() {
    if (RectTransform* rt = rectTransform_.Get()) return *rt;
    RectTransform& rt = RectTransform::Of(sceneObject());
    rectTransform_ = Ref<RectTransform>(&rt);
    return rt;
}

bool Graphic::HitTest(Vec2 p) { return rectTransform().ContainsScreenPoint(p); }

bool Graphic::LocalBounds(Vec4& box) {
    const UiRect r = rectTransform().syncedRect();
    box = {r.min.x, r.min.y, r.min.x + r.size.x, r.min.y + r.size.y};
    return r.size.x > 0 && r.size.y > 0;
}

void Graphic::Changed() {
    ++changes_;
    if (RectTransform* rt = rectTransform_.Get()) rt->Touch();
}

}  // namespace platform
