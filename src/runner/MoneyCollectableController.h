#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class BoxCollider;
}

// A money pickup on the track: the runner's body (or the merge-runner's) collects it.
class MoneyCollectableController : public platform::Component {
    PR_COMPONENT(MoneyCollectableController)

public:
    float moneyAmount = 1;

    void Fields(platform::FieldVisitor& f) override { f("moneyAmount", moneyAmount); }
    void Start() override;

    void MoneyCollected();

private:
    platform::Ref<platform::BoxCollider> boxCollider;
};
