#pragma once
#include "platform/canvas/PointerHandler.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;

enum class JoystickType {
    Fixed,     // the background stays where it is laid out
    Floating,  // the background appears under the finger where it goes down, and hides on release
};
enum class JoystickAxis { Both, Horizontal, Vertical };

// On-screen joystick. Put it on the touch area (a raycast-target image, transparent for a floating stick); the
// background is a circle whose radius is the full deflection, the handle a child of the background that follows
// the finger. Axes read -1..1; a deflection within the dead zone reads 0.
class Joystick : public Component, public PointerHandler {
    PR_COMPONENT(Joystick)

public:
    void Fields(FieldVisitor& f) override;
    void Start() override;
    void OnDisable() override;

    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    Vec2 direction() const { return input_; }

    JoystickType type() const { return type_; }
    void SetType(JoystickType t) { type_ = t; }
    JoystickAxis axisOptions() const { return axis_; }
    void SetAxisOptions(JoystickAxis a) { axis_ = a; }
    float deadZone() const { return deadZone_; }
    void SetDeadZone(float d) { deadZone_ = d; }
    float handleRange() const { return handleRange_; }
    void SetHandleRange(float r) { handleRange_ = r; }
    RectTransform* background() const { return background_.Get(); }
    RectTransform* handle() const { return handle_.Get(); }
    void SetBackground(RectTransform* r) { background_ = Ref<RectTransform>(r); }
    void SetHandle(RectTransform* r) { handle_ = Ref<RectTransform>(r); }

    uint32_t handledEvents() const override { return kDown | kUp | kDrag; }
    bool usesDragThreshold() const override { return false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    void Release();
    bool HidesBackground() const;

    JoystickType type_ = JoystickType::Floating;
    JoystickAxis axis_ = JoystickAxis::Both;
    float handleRange_ = 1.0f;
    float deadZone_ = 0.0f;
    Ref<RectTransform> background_, handle_;
    Vec2 input_{0, 0};
};

}  // namespace platform

PR_ENUM_NAMES(platform::JoystickType, {"Fixed", 0}, {"Floating", 1});
PR_ENUM_NAMES(platform::JoystickAxis, {"Both", 0}, {"Horizontal", 1}, {"Vertical", 2});
