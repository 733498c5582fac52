#pragma once
#include "platform/core/Component.h"

namespace platform {

// Fades and locks a whole subtree: its alpha multiplies every graphic below; not interactable switches off the
// controls below; not blocking raycasts lets the pointer pass through to what is underneath.
class CanvasGroup : public Component {
    PR_COMPONENT(CanvasGroup)

public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override { Touch(); }
    void OnDisable() override { Touch(); }

    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool i) { interactable_ = i; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool b) {
        blocksRaycasts_ = b;
        Touch();
    }

    // Whether the groups above (and on) an object let its controls be used / be hit.
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);

private:
    // The canvas drawing the subtree stops trusting what it kept of it.
    void Touch();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace platform
