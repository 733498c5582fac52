#pragma once
// A component that draws the renderer on its own object in its own way: each pass draws the renderer's whole mesh,
// at full detail, with a shader of the component's choice (the liquid in a flask of the game is one). The renderer
// finds it on Awake; the component may also hand itself over with RenderComponent::SetDrawOverride.
#include <vector>

#include "platform/core/Component.h"

namespace platform {

class Shader;

struct OverridePass {
    const Shader* shader = nullptr;  // no shader: the pass is skipped
    Color color = Color::White();
    Color color2 = Color::White();
    float param = 0;
    // Blended passes draw with the transparent ones, without depth writes, back faces culled; the others draw both
    // faces with the opaque ones.
    bool blended = false;
    float inflate = 1;  // scale about the mesh's centre, so a shell sits a little outside what it holds
};

class RenderOverride : public Component {
public:
    virtual void Passes(std::vector<OverridePass>& out) const = 0;
};

}  // namespace platform
