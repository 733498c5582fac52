#pragma once
// An outline around the meshes of this object and its children: a hull pushed out along the smoothed normals by
// `outlineWidth` pixels, drawn behind them in `outlineColor`. Width 0 or the component off draws nothing.
#include "platform/core/Component.h"

namespace platform {

class Outline : public Component {
    PR_COMPONENT(Outline)
public:
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    Color outlineColor = Color::White();
    float outlineWidth = 2;

private:
    int sceneSlot_ = -1;
};

}  // namespace platform
