/*
 * Flattens the hierarchy under a root canvas into a depth-first list, and walks that list instead
 * of the tree to lay out rectangles and gather the graphics to draw. Collect and Kept both begin
 * with Refresh, which rebuilds the list once it no longer matches the scene objects. Beside the
 * list stands a remembered bounding box with the nodes it was measured from: Keep stores both,
 * Kept tells whether the box still holds, and KeptNodes hands the nodes back. Keep and KeptNodes
 * take the list as it stands, so a Refresh must have come before them.
 */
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
    // A component gained or lost on the parent may be its rectangle, which parentRect_ remembers.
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
        // The children's ranges must fill the entry's range exactly. With a root holding A (which
        // holds A1) and B, the ends are 4, 3, 3, 4: from the root, j goes 1, 3, 4 and meets its
        // end.
        uint32_t j = k + 1;
        for (const Transform* c : children) {
            // Identity only; whether entry j still has its object is checked when the outer loop
            // reaches it.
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
        // This reference must not outlive the block: the recursion below grows entries_, which may
        // move its elements. Afterwards the entry is reached by index.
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
    // Known only once all descendants are in; a leaf gets k + 1.
    entries_[k].end = static_cast<uint32_t>(entries_.size());
}

void CanvasTree::Build(Canvas& root) {
    ++rebuilds_;
    // The kept poses are matched to entries by index, so they mean nothing for a new list.
    boxKept_ = false;
    entries_.clear();
    Add(root.sceneObject(), 0);
    for (Entry& e : entries_)
        if (RectTransform* rt = e.rect.Get()) rt->drawnBy_ = Ref<Canvas>(&root);
    // Old contents may stay: Collect writes an entry's state before any child reads it.
    state_.resize(entries_.size());
    parent_ = root.transform().parent();
    parentComponents_ = parent_ ? static_cast<uint32_t>(parent_->sceneObject().components().size()) : 0;
    parentRect_ = Ref<RectTransform>(parent_ ? parent_->sceneObject().GetComponent<RectTransform>() : nullptr);
}

void CanvasTree::Refresh(Canvas& root) {
    // Nothing of any hierarchy changed since the last check: the list still holds.
    const uint64_t epoch = root.world().structureEpoch();
    // checked_ sends the first call through whatever value the epoch starts with.
    if (!checked_ || epoch != checkedEpoch_) {
        if (!Valid(root)) Build(root);
        checked_ = true;
        checkedEpoch_ = epoch;
    }
}

namespace {
// The local matrix as Transform makes it.
Mat4 LocalMatrix(const Transform& t) {
    Mat4 m = glm::mat4_cast(t.localRotation());
    m[0] = Vec4(Vec3(m[0]) * t.localScale().x, 0.0f);
    m[1] = Vec4(Vec3(m[1]) * t.localScale().y, 0.0f);
    m[2] = Vec4(Vec3(m[2]) * t.localScale().z, 0.0f);
    // Adding zero turns a -0.0 component into +0.0 and leaves other values alone.
    m[3] = Vec4(t.localPosition() + Vec3(0.0f), 1.0f);
    return m;
}
}  // namespace

CanvasTree::Box CanvasTree::Measure(const Canvas& root, const std::vector<UiNode>& nodes) {
    Box box;
    const Transform* top = &root.transform();
    for (const UiNode& n : nodes) {
        Vec4 b;
        // If no graphic has bounds the box stays empty, which MaySee takes as nothing to show.
        if (!n.graphic->LocalBounds(b)) continue;
        // From the graphic's space to the root's, through the local poses alone: the same box whatever the root's
        // own pose, so that a box kept and one measured afresh agree to the bit.
        const Transform* t = &n.graphic->transform();
        Mat4 m(1.0f);
        bool identity = true;
        // Each ancestor's matrix goes on the left. A corner at x 5, in a graphic at x 10 under a
        // parent at x 100 with scale 2, lands at (5 + 10) * 2 + 100 = 130. A graphic on the root
        // itself keeps its corners unmultiplied.
        for (; t && t != top; t = t->parent()) {
            m = identity ? LocalMatrix(*t) : LocalMatrix(*t) * m;
            identity = false;
        }
        const Vec2 corners[4] = {{b.x, b.y}, {b.x, b.w}, {b.z, b.w}, {b.z, b.y}};
        for (const Vec2& c : corners) {
            const Vec3 p = identity ? Vec3(c, 0.0f) : Vec3(m * Vec4(c, 0.0f, 1.0f));
            if (box.empty) {
                box.min = box.max = p;
                box.empty = false;
            } else {
                box.min = glm::min(box.min, p);
                box.max = glm::max(box.max, p);
            }
        }
    }
    return box;
}

bool CanvasTree::Kept(Canvas& root, Box& out) {
    Refresh(root);
    // A root inside a UI rectangle is laid out in it: the box would follow that rectangle too.
    if (!boxKept_ || changes_ != boxChanges_ || parentRect_.Raw()) return false;
    // Entry 0 is left out: the box is in the root's space, so moving the root keeps it. Poses
    // below are compared exactly.
    for (size_t k = 1; k < entries_.size(); ++k) {
        const SceneObject* obj = entries_[k].object.Get();
        if (!obj) return false;
        const Transform& t = obj->transform();
        const LocalPose& p = boxPoses_[k - 1];
        if (t.localPosition() != p.position || t.localRotation() != p.rotation || t.localScale() != p.scale)
            return false;
    }
    out = box_;
    return true;
}

void CanvasTree::Keep(const Box& box, const std::vector<UiNode>& nodes) {
    box_ = box;
    boxNodes_.assign(nodes.begin(), nodes.end());
    boxKept_ = true;
    // Counter and poses are read here, after layout, so what layout moved is already part of what
    // Kept compares against.
    boxChanges_ = changes_;
    // Without the check for an empty list, the unsigned size less one would wrap round.
    boxPoses_.resize(entries_.empty() ? 0 : entries_.size() - 1);
    for (size_t k = 1; k < entries_.size(); ++k) {
        const SceneObject* obj = entries_[k].object.Get();
        if (!obj) {
            boxKept_ = false;
            return;
        }
        const Transform& t = obj->transform();
        boxPoses_[k - 1] = {t.localPosition(), t.localRotation(), t.localScale()};
    }
}

// Refuses when anything listed awaits destruction, so that the caller collects anew. On refusal
// `out` is untouched.
bool CanvasTree::KeptNodes(std::vector<UiNode>& out) const {
    for (const Entry& e : entries_) {
        const SceneObject* obj = e.object.Get();
        if (!obj || obj->pendingDestroy()) return false;
        if (const RectTransform* rt = e.hasRect ? e.rect.Get() : nullptr) {
            if (rt->pendingDestroy()) return false;
            if (const CanvasGroup* g = rt->canvasGroup(); g && g->pendingDestroy()) return false;
            for (const Ref<Graphic>& r : rt->graphics())
                if (const Graphic* gr = r.Get(); gr && gr->pendingDestroy()) return false;
        }
    }
    out.insert(out.end(), boxNodes_.begin(), boxNodes_.end());
    return true;
}

void CanvasTree::Collect(Canvas& root, std::vector<UiNode>& out) {
    Refresh(root);
    UiRect rootParent;
    const UiRect* rootParentRect = nullptr;
    if (RectTransform* prt = parentRect_.Get()) {
        rootParent = prt->rect();
        rootParentRect = &rootParent;
    }
    const uint32_t n = static_cast<uint32_t>(entries_.size());
    // One forward pass is enough because parents precede their children. A skipped subtree leaves
    // old states behind, but only its own entries would read them.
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
            // A parent without a rectangle gives null, not the grandparent's rectangle, while
            // alpha and raycasting still pass through it.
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
                // Groups multiply: 0.5 inside 0.5 gives 0.25. Once one group stops raycasts, no
                // group beneath it can turn them on again.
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
