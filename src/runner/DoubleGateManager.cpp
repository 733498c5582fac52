/*
 * Collects its direct children as gates on start; when one is chosen, it switches off the
 * colliders of the others and changes nothing else about them.
 */
#include "runner/DoubleGateManager.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

using namespace platform;

PR_REGISTER_COMPONENT(DoubleGateManager);

void DoubleGateManager::Start() {
    Gates.clear();
    for (Transform* child : transform().children()) Gates.emplace_back(&child->sceneObject());
}

void DoubleGateManager::DeactivateGates(SceneObject& chosenGate) {
    for (const auto& g : Gates) {
        SceneObject* gate = g.Get();
        if (!gate || gate == &chosenGate) continue;
        if (auto* c = gate->GetComponent<Collider>()) c->SetEnabled(false);
    }
}
