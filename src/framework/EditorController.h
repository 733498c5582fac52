#pragma once
#include "platform/core/Component.h"

// A marker scenes carry for editor tooling; it has no fields and does nothing at run time.
class EditorController : public platform::Component {
    PR_COMPONENT(EditorController)
};
