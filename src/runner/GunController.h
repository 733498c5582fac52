#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "spray_cans/SprayCanSignals.h"

namespace platform {
class Animator;
}


// One gun model under the runner's gun parent: how many spray cans a load takes, and the wheel the steering turns.
class GunController : public platform::Component {
    PR_COMPONENT(GunController)

public:
    int sprayCount = 1;
    platform::Ref<platform::SceneObject> gunWheel;
    platform::Ref<platform::Animator> anim;

    // The gun wants a load of this many cans; the spray-can manager answers.
    static inline platform::Event<int>& OnSprayCanCanPlaced = SprayCanSignals::OnGunLoadRequested;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    void OnSprayCanPlaced();
    // The gun's animator, fetched now if the gun has not had its first frame yet.
    platform::Animator* animator();
};
