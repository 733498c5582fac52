#pragma once
// The triple-gate machine behind the paint collectables: paint it receives fills its gates (10, 30 and 50 XP) one
// after the other; the second needs 1.5 times and the third 3 times as much paint per rise as the first.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class LiquidVolume;


class TripleGate;

class TripleGateController : public platform::Component {
    PR_COMPONENT(TripleGateController)

public:
    platform::Ref<platform::SceneObject> levelTextUI;
    platform::Ref<platform::SceneObject> percentageTextUI;
    platform::Ref<LiquidVolume> machineLiquid;
    std::vector<platform::Ref<platform::SceneObject>> gates;
    float currentGateValue = 0;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void AssignGateTexts();
    void OnGunUpgraded(int gunIndex, bool isGameStarted);
    void CollectableCollected(float amount);

    // "47.1%", "100%": no decimals when the share is a whole number, else one.
    static std::string PercentageText(float level);
    // The machine a collectable reaches through a trigger tagged "TripleGate": child 0 of the trigger's parent.
    static TripleGateController* FromTrigger(platform::SceneObject& trigger);

private:
    void FillGate(TripleGate& gate, float amount, float m, platform::SceneObject* label, int k);
};
