#pragma once
// A buff gate across the track: one buff type and a signed amount, shown as "+5" over the buff's name. Paint raises
// the amount (NormalGateController, LayerGateController); the runner's body takes the buff and the gate shrinks away.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/motion/Sequence.h"
#include "runner/GateBuffType.h"

class LiquidVolume;

namespace platform {
class Collider;
class Material;
class SceneObject;
class Template;
class TextLabel;
}  // namespace platform
class DoubleGateManager;

class GateController : public platform::Component {
    PR_COMPONENT(GateController)

public:
    GateBuffType currentGateBuffType = GateBuffType::Range;
    float BuffAmount = 0;
    bool shouldIncreaseAmountPerLevel = false;
    int numOfIncreasePerLevel = 4;
    float increasePerLevelMultiplier = 1;
    float maxBuffAmount = 0;
    platform::Ref<platform::TextLabel> GateText;
    platform::Color GatePositiveLiqColor, GatePositiveLiq2Color, GateNegativeLiqColor, GateNegativeLiq2Color;
    platform::Material* GatePositiveMaterial = nullptr;
    platform::Material* GateNegativeMaterial = nullptr;
    platform::Material* GatePositiveGradientMaterial = nullptr;
    platform::Material* GateNegativeGradientMaterial = nullptr;
    platform::Ref<platform::SceneObject> PositiveModel, NegativeModel, GateModel, Gradiant;
    const platform::Template* GateParticle = nullptr;
    bool editOnEditor = false;

    void Fields(platform::FieldVisitor& f) override;
    void Awake() final;

    virtual void BuffGateAmount(float amount = 1);
    virtual void AssignGateModel();
    virtual void AssignGateText();
    virtual void DeactivateGate(bool shouldShowEffects = true);

    void IncreaseGateAmountPerLevel(int level, float multiplier);
    // Puts a space before every upper-case letter and trims leading spaces: "FireRate" reads "Fire Rate".
    static std::string ParseGateBuffName(const std::string& curGateName);
    float GetBuffAmount() const { return BuffAmount; }
    GateBuffType GetGateBuffType() const { return currentGateBuffType; }
    bool IsDeactivated() const { return isDeactivated; }

    bool isDoubleGateMember() const { return isDoubleGate; }

protected:
    // The creation step; subclasses extend it and call the base.
    virtual void OnCreate();
    // The liquid of `Gradiant`, if it has one.
    LiquidVolume* GradiantLiquid() const;
    // Kills `bounce` and starts a new one: +0.1 on every axis in 0.3 s, back in 0.3 s.
    void Bounce(platform::Sequence& bounce);
    // The text of the current amount and buff: "+5\nFire Rate".
    std::string AmountText() const;
    // Paint from the runner raises the gate by the shot's damage (whole units); shared by the gates that take paint.
    void TakePaint(platform::Collider& other);

    platform::Vec3 startScale{1, 1, 1};
    bool isDeactivated = false;
    bool isDoubleGate = false;
    platform::Ref<DoubleGateManager> doubleGateManager;
    platform::Sequence bounceTween;
};
