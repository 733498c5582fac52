#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

// A decoration at the level end: bobs back and forth and recolours its paint every 2 s.
class LevelEndObjectController : public platform::Component {
    PR_COMPONENT(LevelEndObjectController)

public:
    platform::Ref<platform::SceneObject> paint;
    std::vector<platform::Color> colors;
    float time = 1;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void Recolour();
};
