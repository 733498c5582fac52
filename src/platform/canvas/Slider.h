#pragma once
#include "platform/canvas/Selectable.h"
#include "platform/canvas/UiEvent.h"

namespace platform {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum, shown by a fill rectangle (stretched by its anchors, or by its fill
// amount when it is a filled image) and a handle; dragging along it sets the value.
class Slider : public Selectable {
    PR_COMPONENT(Slider)

public:
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;

    float value() const { return value_; }
    // Clamped to [min, max] (and rounded for whole numbers); listeners run when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool w);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection d);

    RectTransform* fillRect() const { return fillRect_.Get(); }
    RectTransform* handleRect() const { return handleRect_.Get(); }
    void SetFillRect(RectTransform* r);
    void SetHandleRect(RectTransform* r);

    UiEvent<float> onValueChanged;

    uint32_t handledEvents() const override { return Selectable::handledEvents() | kDrag; }
    bool usesDragThreshold() const override { return false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);

    Ref<RectTransform> fillRect_, handleRect_;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float minValue_ = 0, maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace platform

PR_ENUM_NAMES(platform::SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3});
