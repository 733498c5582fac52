#pragma once
// A brush of paint: tints the target renderer's own material copy towards `color` by `strength` every frame
// (the target's original colour is kept for strength below 1). Without a target it paints nothing.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class RenderComponent;

class PaintSphere : public Component {
    PR_COMPONENT(PaintSphere)
public:
    void Fields(FieldVisitor& f) override;
    void LateUpdate() override;

    Color color = Color::White();
    float strength = 1;
    Ref<RenderComponent> target;
    int materialIndex = 0;

    // Applies the colour now (LateUpdate does this every frame).
    void Paint();

private:
    bool hasBase_ = false;
    Color base_;
    const RenderComponent* baseOf_ = nullptr;
};

}  // namespace platform
