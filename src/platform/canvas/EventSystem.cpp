/*
 * Each Process call finds the top graphic under the pointer, refreshes the data_ that handlers
 * receive, then runs hover, press, drag and release in that order. Press picks the components that
 * own the press and the drag; Drag and Release keep sending to those wherever the pointer has
 * moved since. Handlers run in the middle of these steps and may destroy a component, so targets
 * are held as Refs and looked up again between sends.
 */
#include "platform/canvas/EventSystem.h"

#include <algorithm>

#include "platform/canvas/Graphic.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }
}  // namespace

Graphic* EventSystem::Raycast(const std::vector<UiNode>& nodes, Vec2 p) {
    for (size_t i = nodes.size(); i-- > 0;) {
        const UiNode& n = nodes[i];
        Graphic* g = n.graphic;
        if (!n.raycastable || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
        if (g->HitTest(p)) return g;
    }
    return nullptr;
}

// Walks up from `object` and tries components in list order, so the nearest object wins and, on
// it, the earliest component. A null object gives nullptr.
Component* EventSystem::FindHandler(SceneObject* object, uint32_t kind) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        SceneObject& o = t->sceneObject();
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled() || c->pendingDestroy()) continue;
            if (PointerHandler* h = AsHandler(c.get()); h && (h->handledEvents() & kind)) return c.get();
        }
    }
    return nullptr;
}

SceneObject* EventSystem::pressedObject() const {
    Component* c = press_.Get();
    return c ? &c->sceneObject() : nullptr;
}

// The state is tested again here because an earlier handler in the same frame may have disabled
// the target; the event is then dropped, not passed to a parent.
void EventSystem::Send(Component* c, uint32_t kind) {
    if (!c || !c->isActiveAndEnabled()) return;
    PointerHandler* h = AsHandler(c);
    if (!h || !(h->handledEvents() & kind)) return;
    switch (kind) {
        case PointerHandler::kEnter: h->OnPointerEnter(data_); break;
        case PointerHandler::kExit: h->OnPointerExit(data_); break;
        case PointerHandler::kDown: h->OnPointerDown(data_); break;
        case PointerHandler::kUp: h->OnPointerUp(data_); break;
        case PointerHandler::kClick: h->OnPointerClick(data_); break;
        case PointerHandler::kBeginDrag: h->OnBeginDrag(data_); break;
        case PointerHandler::kDrag: h->OnDrag(data_); break;
        case PointerHandler::kEndDrag: h->OnEndDrag(data_); break;
        default: break;
    }
}

// Sends no exit, up or end-drag events. lastPosition_ stays, so the next delta is still measured
// from it.
void EventSystem::Reset() {
    hoverChain_.clear();
    press_.Reset();
    drag_.Reset();
    pressActive_ = false;
    eligibleForClick_ = false;
    data_ = PointerEventData{};
    pointerOver_ = false;
}

void EventSystem::Process(const Input& input, const std::vector<UiNode>& nodes) {
    const Vec2 pos = input.pointerPosition();
    Graphic* hit = Raycast(nodes, pos);
    SceneObject* over = hit ? &hit->sceneObject() : nullptr;
    pointerOver_ = hit != nullptr;
    data_.delta = hasLastPosition_ ? pos - lastPosition_ : Vec2(0);
    data_.position = pos;
    data_.hovered = Ref<SceneObject>(over);
    lastPosition_ = pos;
    hasLastPosition_ = true;

    UpdateHover(over);
    if (input.GetPointerDown()) Press(over);
    // The release frame counts too, so its last movement reaches the drag handler before Release
    // ends the drag.
    if (pressActive_ && (input.GetPointer() || input.GetPointerUp())) Drag();
    if (input.GetPointerUp() && pressActive_) Release(over);
}

void EventSystem::UpdateHover(SceneObject* over) {
    // Handlers from the object under the pointer up to the root, compared with the last frame's chain (both lists
    // keep their room: a pointer resting over the same element allocates nothing).
    std::vector<Ref<Component>>& chain = hoverScratch_;
    chain.clear();
    for (Transform* t = over ? &over->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->sceneObject().components())
            if (PointerHandler* h = AsHandler(c.get()); h && (h->handledEvents() & (PointerHandler::kEnter | PointerHandler::kExit)))
                chain.emplace_back(c.get());
    auto contains = [](const std::vector<Ref<Component>>& v, const Ref<Component>& r) {
        return std::any_of(v.begin(), v.end(), [&](const Ref<Component>& x) { return x.Raw() == r.Raw() && x.Token() == r.Token(); });
    };
    // After the swap hoverChain_ holds this frame's handlers and `chain`, still bound to
    // hoverScratch_, holds the previous frame's.
    std::swap(hoverChain_, chain);
    const std::vector<Ref<Component>>& old = chain;
    auto same = [](const Ref<Component>& a, const Ref<Component>& b) { return a.Raw() == b.Raw() && a.Token() == b.Token(); };
    if (std::equal(old.begin(), old.end(), hoverChain_.begin(), hoverChain_.end(), same)) return;
    // The handlers may move the pointer's chains: they are walked in copies (only when the hover changed).
    const std::vector<Ref<Component>> was = old, now = hoverChain_;
    // Exits go out before enters, and a handler in both chains, such as a panel around two
    // buttons, gets neither.
    for (const Ref<Component>& r : was)
        if (!contains(now, r)) Send(r.Get(), PointerHandler::kExit);
    for (const Ref<Component>& r : now)
        if (!contains(was, r)) Send(r.Get(), PointerHandler::kEnter);
}

void EventSystem::Press(SceneObject* over) {
    data_.pressPosition = data_.position;
    data_.dragging = false;
    eligibleForClick_ = true;
    pressActive_ = true;
    Component* down = FindHandler(over, PointerHandler::kDown);
    // Without a down handler the click handler takes the press, so that Release has something to
    // match.
    Component* target = down ? down : FindHandler(over, PointerHandler::kClick);
    press_ = Ref<Component>(target);
    data_.pressed = Ref<SceneObject>(target ? &target->sceneObject() : nullptr);
    drag_ = Ref<Component>(FindHandler(over, PointerHandler::kDrag));
    if (down) Send(down, PointerHandler::kDown);
}

void EventSystem::Drag() {
    Component* drag = drag_.Get();
    if (!drag) return;
    const bool moving = data_.delta != Vec2(0);
    if (!data_.dragging) {
        if (!moving) return;
        PointerHandler* h = AsHandler(drag);
        // Measured from the press, not per frame: at 4 pixels a frame in a straight line the
        // distances are 4, 8 and 12, so the third frame starts the drag. That frame also sends
        // kDrag, with its own 4-pixel delta only.
        const bool far = glm::length(data_.position - data_.pressPosition) >= kDragThreshold;
        if (h && h->usesDragThreshold() && !far) return;
        Send(drag, PointerHandler::kBeginDrag);
        data_.dragging = true;
        if (press_.Get() != drag) {
            // The drag belongs to someone else (a scroll area over a button): the press ends without a click.
            Send(press_.Get(), PointerHandler::kUp);
            eligibleForClick_ = false;
            press_.Reset();
            data_.pressed.Reset();
        }
        // The begin or up handler may have destroyed the drag target, so it is read again.
        drag = drag_.Get();
        if (!drag) return;
    }
    if (moving) Send(drag, PointerHandler::kDrag);
}

void EventSystem::Release(SceneObject* over) {
    Component* press = press_.Get();
    Send(press, PointerHandler::kUp);
    Component* clickHere = FindHandler(over, PointerHandler::kClick);
    // `press` must be set, or a press and release over empty space would match as null with null.
    // press_ is read again because the up handler may have destroyed the target. A drag by the
    // pressed component itself leaves the click eligible.
    if (press && eligibleForClick_ && clickHere == press && press_.Get()) Send(press, PointerHandler::kClick);
    if (data_.dragging) Send(drag_.Get(), PointerHandler::kEndDrag);
    press_.Reset();
    drag_.Reset();
    data_.pressed.Reset();
    data_.dragging = false;
    pressActive_ = false;
    eligibleForClick_ = false;
}

}  // namespace platform
