#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// The conveyor that fill-scene cans stand on (their grandparent): a can that stops at the filling spot marks itself
// here, and every beat clears the mark. The fill scene's conveyor derives from it.
class SprayCanConveyor : public platform::Component {
public:
    platform::Ref<platform::SceneObject> currentFillingSprayCan;
};
