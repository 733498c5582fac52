#pragma once
// Liquid inside the mesh of the renderer on the same object: filled from the bottom of the mesh (level 0) to its
// top (level 1), colour 1 at the bottom shading to colour 2 at the surface, drawn with `shader` (the content's
// "Liquid") and seen through the flask material, drawn a little outside it.
// Switching the component off freezes the look it had; switching it on shows the current values again.
#include "platform/render/RenderOverride.h"

namespace platform {
class Material;
class Shader;
}  // namespace platform

class LiquidVolume : public platform::RenderOverride {
    PR_COMPONENT(LiquidVolume)
public:
    void Fields(platform::FieldVisitor& f) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Passes(std::vector<platform::OverridePass>& out) const override;

    float level = 0.5f;
    platform::Color liquidColor1{0.2f, 0.6f, 1.0f, 1};
    platform::Color liquidColor2{0.5f, 0.85f, 1.0f, 1};
    platform::Material* flaskMaterial = nullptr;
    platform::Shader* shader = nullptr;

    struct Look {
        float level = 0;
        platform::Color color1, color2;
        platform::Material* flask = nullptr;
    };
    // What is drawn: the current values while enabled, else those it had when switched off.
    Look look() const;

private:
    Look Current() const { return {level, liquidColor1, liquidColor2, flaskMaterial}; }
    Look frozen_;
};
