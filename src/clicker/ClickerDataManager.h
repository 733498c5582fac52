#pragma once
// Sits beside the ring spline; carries no data of its own.
#include "platform/core/Component.h"

class ClickerDataManager : public platform::Component {
    PR_COMPONENT(ClickerDataManager)
};
