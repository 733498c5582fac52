#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// Shows the first cob variant up to level 9 and the second from level 10.
class CornCollectableParentController : public platform::Component {
    PR_COMPONENT(CornCollectableParentController)

public:
    std::vector<platform::Ref<platform::SceneObject>> corns;

    void Fields(platform::FieldVisitor& f) override { f("corns", corns); }
    void Start() override;
};
