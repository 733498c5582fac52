/*
 * Maps a value in a range to a fraction from 0 to 1 and back. Values set from code and from
 * dragging meet in Set, which clamps, redraws and then notifies; UpdateVisuals writes the fraction
 * into the anchors of the fill and handle, and UpdateDrag reads it back from the pointer position.
 * The two must treat axis and reversal alike, or the handle would not follow the pointer.
 */
#include "platform/canvas/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace platform {

PR_REGISTER_COMPONENT(Slider);

void Slider::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("fillRect", fillRect_);
    f("handleRect", handleRect_);
    f("direction", direction_);
    f("minValue", minValue_);
    f("maxValue", maxValue_);
    f("wholeNumbers", wholeNumbers_);
    f("value", value_);
    // Clamped only after the limits and wholeNumbers have been visited, since Clamp depends on
    // them. Before Awake the visuals are left to OnEnable.
    value_ = Clamp(value_);
    if (awoken()) UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = Clamp(value_);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // std::clamp lets NaN through, and NaN never equals itself, so Set would see a change on every
    // call.
    if (std::isnan(v)) v = minValue_;
    // The limits may be given in descending order, which std::clamp does not accept. With min 10
    // and max 0, a value of 2 is kept and normalizes to 0.8.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    if (v == value_) {
        // The fraction can move while the value stands still: 5 in 0..10 sits at 0.5, but at 0.25
        // after SetRange(0, 20).
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    // Runs last, so listeners that read the slider find the new value and visuals in place.
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0.0f;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::SetRange(float min, float max) {
    minValue_ = min;
    maxValue_ = max;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool w) {
    wholeNumbers_ = w;
    Set(value_, true);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
    const bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        Image* img = fill->GetComponent<Image>();
        Vec2 amin{0, 0}, amax{1, 1};
        if (img && img->type() == ImageType::Filled) {
            // A filled image keeps the full anchors and takes the same amount in either direction;
            // otherwise the anchors do the work, so 0.3 from right to left spans 0.7 to 1.
            img->SetFillAmount(n);
        } else if (reversed) {
            amin[axis] = 1 - n;
        } else {
            amax[axis] = n;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vec2 amin{0, 0}, amax{1, 1};
        // Equal anchors pin the handle to one point along the axis, while it still spans its
        // parent across it.
        amin[axis] = amax[axis] = reversed ? 1 - n : n;
        handle->SetAnchors(amin, amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The area the value maps onto: the handle's or fill's parent (its slide area), else the slider itself.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect_.Get()) area = h->parentRectTransform();
    if (!area)
        if (RectTransform* f = fillRect_.Get()) area = f->parentRectTransform();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const UiRect r = area->rect();
    Vec2 local;
    if (!area->ScreenToLocal(e.position, local)) return;
    const int axis = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
    if (!(r.size[axis] > 0)) return;
    float n = std::clamp((local[axis] - r.min[axis]) / r.size[axis], 0.0f, 1.0f);
    // Undoes the reversal in UpdateVisuals. From right to left, a pointer a quarter of the way
    // from the left edge gives 0.75, and the handle's anchor lands at 1 - 0.75 = 0.25, under the
    // pointer.
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // A press alone already moves the value to the pointer, before any drag.
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

}  // namespace platform
