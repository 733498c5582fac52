#pragma once
// Stands in for the fill scene's can conveyor until it is in the build: the can at the filling spot.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ConveyorStandIn : public platform::Component {
    PR_COMPONENT(ConveyorStandIn)

public:
    platform::Ref<platform::SceneObject> currentFillingSprayCan;
};
