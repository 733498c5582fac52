/*
 * Replaces an object's normal drawing with a liquid pass and an optional glass pass. Awake
 * installs this component as the draw override, Passes builds the list from look(), and OnDestroy
 * takes the override back.
 */
#include "framework/LiquidVolume.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

PR_REGISTER_COMPONENT(LiquidVolume);

void LiquidVolume::Fields(platform::FieldVisitor& f) {
    f("level", level);
    f("liquidColor1", liquidColor1);
    f("liquidColor2", liquidColor2);
    f("flaskMaterial", flaskMaterial);
    f("shader", shader);
}

void LiquidVolume::Awake() {
    frozen_ = Current();
    if (auto* r = sceneObject().GetComponent<platform::RenderComponent>()) r->SetDrawOverride(this);
}

// Keeps the look of this moment, so later field changes do not show while the component is
// disabled.
void LiquidVolume::OnDisable() { frozen_ = Current(); }

void LiquidVolume::OnDestroy() {
    if (auto* r = sceneObject().GetComponent<platform::RenderComponent>())
        if (r->drawOverride() == this) r->SetDrawOverride(nullptr);
}

LiquidVolume::Look LiquidVolume::look() const { return enabled() ? Current() : frozen_; }

void LiquidVolume::Passes(std::vector<platform::OverridePass>& out) const {
    Look l = look();
    platform::OverridePass liquid;
    liquid.shader = shader;
    liquid.color = l.color1;
    liquid.color2 = l.color2;
    liquid.param = std::clamp(l.level, 0.0f, 1.0f);
    out.push_back(liquid);
    if (l.flask) {
        platform::OverridePass glass;
        glass.shader = &l.flask->shader();
        glass.color = l.flask->color();
        glass.blended = true;
        // Slightly larger than the liquid, so the glass encloses it.
        glass.inflate = 1.03f;
        out.push_back(glass);
    }
}
