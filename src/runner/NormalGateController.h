#pragma once
#include "runner/GateController.h"

// A gate that paint raises by the shot's damage.
class NormalGateController : public GateController {
    PR_COMPONENT(NormalGateController)

public:
    void OnTriggerEnter(platform::Collider& other) override { TakePaint(other); }
};
