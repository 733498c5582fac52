#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// The parent of a pair of gates side by side: taking one switches the other's collider off.
class DoubleGateManager : public platform::Component {
    PR_COMPONENT(DoubleGateManager)

public:
    std::vector<platform::Ref<platform::SceneObject>> Gates;

    void Start() override;
    void DeactivateGates(platform::SceneObject& chosenGate);
};
