/*
 * Hands this component to the renderer on the same object and answers what to draw: the live
 * fields while enabled, otherwise a copy taken in OnDisable.
 */
#include "platform/render/LiquidVolume.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

namespace platform {

PR_REGISTER_COMPONENT(LiquidVolume);

void LiquidVolume::Fields(FieldVisitor& f) {
    f("level", level);
    f("liquidColor1", liquidColor1);
    f("liquidColor2", liquidColor2);
    f("flaskMaterial", flaskMaterial);
}

void LiquidVolume::Awake() {
    // Gives look() real values even if the component is off and OnDisable has not run yet.
    frozen_ = Current();
    if (RenderComponent* r = sceneObject().GetComponent<RenderComponent>()) r->SetLiquid(this);
}

void LiquidVolume::OnDisable() { frozen_ = Current(); }

void LiquidVolume::OnDestroy() {
    if (RenderComponent* r = sceneObject().GetComponent<RenderComponent>())
        if (r->liquid() == this) r->SetLiquid(nullptr);
}

LiquidVolume::Look LiquidVolume::look() const { return enabled() ? Current() : frozen_; }

}  // namespace platform
