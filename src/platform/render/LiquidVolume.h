#pragma once
// Liquid inside the mesh of the renderer on the same object: filled from the bottom of the mesh (level 0) to its
// top (level 1), colour 1 at the bottom shading to colour 2 at the surface, seen through the flask material.
// Switching the component off freezes the look it had; switching it on shows the current values again.
#include "platform/core/Component.h"

namespace platform {

class Material;

class LiquidVolume : public Component {
    PR_COMPONENT(LiquidVolume)
public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    float level = 0.5f;
    Color liquidColor1{0.2f, 0.6f, 1.0f, 1};
    Color liquidColor2{0.5f, 0.85f, 1.0f, 1};
    Material* flaskMaterial = nullptr;

    struct Look {
        float level = 0;
        Color color1, color2;
        Material* flask = nullptr;
    };
    // What is drawn: the current values while enabled, else those it had when switched off.
    Look look() const;

private:
    Look Current() const { return {level, liquidColor1, liquidColor2, flaskMaterial}; }
    Look frozen_;
};

}  // namespace platform
