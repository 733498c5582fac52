#pragma once
// The scene's sun: shines along its transform's forward. Also carries the sky and ground ambient colours.
#include "platform/core/Component.h"

namespace platform {

class DirectionalLight : public Component {
    PR_COMPONENT(DirectionalLight)
public:
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 0.62f;
    Color skyAmbient{0.50f, 0.54f, 0.60f, 1};
    Color groundAmbient{0.34f, 0.32f, 0.31f, 1};

private:
    int sceneSlot_ = -1;
};

}  // namespace platform
