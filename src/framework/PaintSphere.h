#pragma once
// A brush of paint: tints the target renderer's own material copy towards `color` by `strength` every frame
// (the target's original colour is kept for strength below 1). Without a target it paints nothing.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class RenderComponent;
}

class PaintSphere : public platform::Component {
    PR_COMPONENT(PaintSphere)
public:
    void Fields(platform::FieldVisitor& f) override;
    void LateUpdate() override;

    platform::Color color = platform::Color::White();
    float strength = 1;
    platform::Ref<platform::RenderComponent> target;
    int materialIndex = 0;

    // Applies the colour now (LateUpdate does this every frame).
    void Paint();

private:
    bool hasBase_ = false;
    platform::Color base_;
    const platform::RenderComponent* baseOf_ = nullptr;
};
