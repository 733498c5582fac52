#pragma once
// On each of the runner's spray effects: holds the paint collider the spray cycle switches on and off, and sweeps the
// effect's colours round the colour circle (five keys 72 degrees apart) while it plays, after a first second of rest.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class ParticleSystem;
}


class ParticleManager : public platform::Component {
    PR_COMPONENT(ParticleManager)

public:
    platform::Ref<platform::SceneObject> collider;
    float stepSize = -6;
    float color1Value = 0, color2Value = 72, color3Value = 144, color4Value = 216, color5Value = 288;
    platform::Color color1{1, 0, 0, 1}, color2{1, 0, 0, 1}, color3{1, 0, 0, 1}, color4{1, 0, 0, 1},
        color5{1, 0, 0, 1};
    platform::Ref<platform::ParticleSystem> currentParticle;
    platform::Color minigameColor, backupMinigameColor;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    // One frame of the sweep: the gradient from the current colours, then every hue one step on.
    void ColorStep();
    // Colour of a hue in degrees at full saturation and value.
    static platform::Color HueColor(float degrees);
};
