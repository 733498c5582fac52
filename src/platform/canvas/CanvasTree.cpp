#include "platform/canvas/CanvasTree.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

bool CanvasTree::Valid(const Canvas& root) const {
    if (entries_.empty() || entries_[0].object.Get() != &root.sceneObject()) return false;
    const Transform* p = root.transform().parent();
    if (p != parent_ || (p && (p->sceneObject().components().size() != parentComponents_ ||
                               parentRect_.IsDestroyed())))
        return false;
    const uint32_t n = static_cast<uint32_t>(entries_.size());
    for (uint32_t k = 0; k < n; ++k) {
        const Entry& e = entries_[k];
        const SceneObject* obj = e.object.Get();
        if (!obj || obj->components().size() != e.componentCount || (e.hasRect && !e.rect.Get())) return false;
        const std::vector<Transform*>& children = obj->transform().children();
        if (children.size() != e.childCount) return false;
        uint32_t j = k + 1;
        for (const Transform* c : children) {
            if (j >= e.end || entries_[j].object.Raw() != &c->sceneObject()) return false;
            j = entries_[j].end;
        }
        if (j != e.end) return false;
    }
    return true;
}

void CanvasTree::Add(SceneObject& obj, uint32_t parent) {
    const uint32_t k = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
    {
        Entry& e = entries_.back();
        e.object = Ref<SceneObject>(&obj);
        if (RectTransform* rt = obj.GetComponent<RectTransform>()) {
            e.rect = Ref<RectTransform>(rt);
            e.hasRect = true;
        }
        e.parent = parent;
        e.childCount = static_cast<uint32_t>(obj.transform().children().size());
        e.componentCount = static_cast<uint32_t>(obj.components().size());
    }
    for (Transform* c : obj.transform().children()) Add(c->sceneObject(), k);
    entries_[k].end = static_cast<uint32_t>(entries_.size());
}

void CanvasTree::Build(Canvas& root) {
    ++rebuilds_;
    entries_.clear();
    Add(root.sceneObject(), 0);
    state_.resize(entries_.size());
    parent_ = root.transform().parent();
    parentComponents_ = parent_ ? static_cast<uint32_t>(parent_->sceneObject().components().size()) : 0;
    parentRect_ = Ref<RectTransform>(parent_ ? parent_->sceneObject().GetComponent<RectTransform>() : nullptr);
}

void CanvasTree::Collect(Canvas& root, std::vector<UiNode>& out) {
    // Nothing of any hierarchy changed since the last check: the list still holds.
    const uint64_t epoch = root.world().structureEpoch();
    if (!checked_ || epoch != checkedEpoch_) {
        if (!Valid(root)) Build(root);
        checked_ = true;
        checkedEpoch_ = epoch;
    }
    UiRect rootParent;
    const UiRect* rootParentRect = nullptr;
    if (RectTransform* prt = parentRect_.Get()) {
        rootParent = prt->rect();
        rootParentRect = &rootParent;
    }
    const uint32_t n = static_cast<uint32_t>(entries_.size());
    for (uint32_t k = 0; k < n;) {
        const Entry& e = entries_[k];
        SceneObject& obj = *e.object.Get();
        if (!obj.activeInHierarchy() || obj.pendingDestroy()) {
            k = e.end;  // the whole subtree
            continue;
        }
        // The parent's rectangle when the parent is a UI element, as in a walk down the hierarchy.
        const UiRect* parentRect = rootParentRect;
        float alpha = 1.0f;
        bool raycastable = true;
        if (k > 0) {
            const State& ps = state_[e.parent];
            parentRect = ps.hasRect ? &ps.rect : nullptr;
            alpha = ps.alpha;
            raycastable = ps.raycastable;
        }
        State& s = state_[k];
        RectTransform* rt = e.hasRect ? e.rect.Get() : nullptr;
        s.hasRect = rt && !rt->pendingDestroy();
        if (s.hasRect) {
            rt->Sync(parentRect);
            s.rect = rt->syncedRect();
            if (CanvasGroup* g = rt->canvasGroup(); g && g->enabled() && !g->pendingDestroy()) {
                alpha *= g->alpha();
                raycastable = raycastable && g->blocksRaycasts();
            }
            for (const Ref<Graphic>& r : rt->graphics())
                if (Graphic* gr = r.Get(); gr && gr->enabled() && !gr->pendingDestroy())
                    out.push_back({gr, &root, alpha, raycastable});
        }
        s.alpha = alpha;
        s.raycastable = raycastable;
        ++k;
    }
}

}  // namespace platform
