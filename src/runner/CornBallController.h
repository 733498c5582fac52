#pragma once
#include "platform/core/Component.h"

// One ball of a corn cob once it has popped off: rolls onto the band, rides it spinning into the triple-gate machine
// and delivers one unit of paint there.
class CornBallController : public platform::Component {
    PR_COMPONENT(CornBallController)

public:
    static constexpr float kBandSpeed = 38.0f;

    bool isBallInBand = false;
    bool isInGate = false;
    bool canRotate = false;
    bool isFillingLiq = false;

    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
