#include "platform/canvas/UiNode.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
void Visit(SceneObject& obj, const UiRect* parentRect, Canvas& root, float alpha, bool raycastable, std::vector<UiNode>& out) {
    if (!obj.activeInHierarchy() || obj.pendingDestroy()) return;
    UiRect rect;
    const UiRect* childParent = nullptr;
    if (RectTransform* rt = obj.GetComponent<RectTransform>(); rt && !rt->pendingDestroy()) {
        rt->Sync(parentRect);
        rect = rt->syncedRect();
        childParent = &rect;
        if (CanvasGroup* g = rt->canvasGroup(); g && g->enabled() && !g->pendingDestroy()) {
            alpha *= g->alpha();
            raycastable = raycastable && g->blocksRaycasts();
        }
        for (const Ref<Graphic>& r : rt->graphics())
            if (Graphic* gr = r.Get(); gr && gr->enabled() && !gr->pendingDestroy()) out.push_back({gr, &root, alpha, raycastable});
    }
    for (Transform* child : obj.transform().children())
        Visit(child->sceneObject(), childParent, root, alpha, raycastable, out);
}
}  // namespace

void CollectCanvasNodes(Canvas& root, std::vector<UiNode>& out) {
    SceneObject& obj = root.sceneObject();
    RectTransform* prt = nullptr;
    if (Transform* p = obj.transform().parent()) prt = p->sceneObject().GetComponent<RectTransform>();
    if (prt) {
        UiRect r = prt->rect();
        Visit(obj, &r, root, 1.0f, true, out);
    } else {
        Visit(obj, nullptr, root, 1.0f, true, out);
    }
}

}  // namespace platform
