#pragma once
#include "platform/core/Component.h"

namespace platform {
class Material;
}


// Scrolls a conveyor band's material (shared, so every band using it moves) at OffsetSpeed texture units a second.
class BandManager : public platform::Component {
    PR_COMPONENT(BandManager)

public:
    platform::Material* BandMaterial = nullptr;
    float OffsetSpeed = 1;

    void Fields(platform::FieldVisitor& f) override;
    void Update() override;

    float offset() const { return offset_; }

private:
    float offset_ = 0;
};
