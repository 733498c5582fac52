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
    float intensity = 0.9f;
    Color skyAmbient{0.62f, 0.68f, 0.78f, 1};
    Color groundAmbient{0.42f, 0.40f, 0.38f, 1};

private:
    int sceneSlot_ = -1;
};

}  // namespace platform
