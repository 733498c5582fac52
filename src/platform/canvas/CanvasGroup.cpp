/*
 * Answers whether the groups on an object and its ancestors let it be used or hit, and holds the
 * alpha for a subtree. Changes to alpha, raycast blocking or enabled state are reported through
 * the RectTransform.
 */
#include "platform/canvas/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace platform {

PR_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Fields(FieldVisitor& f) {
    f("alpha", alpha_);
    f("interactable", interactable_);
    f("blocksRaycasts", blocksRaycasts_);
    // Puts a loaded value through the same clamp as one set from code.
    SetAlpha(alpha_);
}

void CanvasGroup::Awake() {
    RectTransform& rt = RectTransform::Of(sceneObject());
    // The first group to wake on an object keeps the link.
    if (!rt.group_) rt.group_ = Ref<CanvasGroup>(this);
}

void CanvasGroup::SetAlpha(float a) {
    const float before = alpha_;
    // NaN would pass through the clamp unchanged, so it is turned into 0 first.
    alpha_ = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
    if (alpha_ != before) Touch();
}

void CanvasGroup::Touch() {
    if (!awoken()) return;
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->Touch();
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    // Starts at the object itself; one active group that is not interactable is enough to refuse,
    // and disabled groups have no say.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->sceneObject().GetComponents<CanvasGroup>())
            if (g->isActiveAndEnabled() && !g->interactable_) return false;
    return true;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->sceneObject().GetComponents<CanvasGroup>())
            if (g->isActiveAndEnabled() && !g->blocksRaycasts_) return false;
    return true;
}

}  // namespace platform
