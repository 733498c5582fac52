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
    Graphic* graphics[4];
    int graphicCount = 0;
    for (const auto& c : obj.components()) {
        Component* comp = c.get();
        if (comp->pendingDestroy()) continue;
        if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
            rt->Sync(parentRect);
            rect = rt->syncedRect();
            childParent = &rect;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
            if (g->enabled()) {
                alpha *= g->alpha();
                raycastable = raycastable && g->blocksRaycasts();
            }
        } else if (auto* gr = dynamic_cast<Graphic*>(comp)) {
            if (gr->enabled() && graphicCount < 4) graphics[graphicCount++] = gr;
        }
    }
    for (int i = 0; i < graphicCount; ++i) out.push_back({graphics[i], &root, alpha, raycastable});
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
