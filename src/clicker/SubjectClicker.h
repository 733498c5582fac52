#pragma once
// The fill scene's screen signals. Nothing in the game raises them yet; scenes and tools may.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class SubjectClicker : public platform::Component {
    PR_COMPONENT(SubjectClicker)

public:
    static inline platform::Event<> OnCurrentCapFull;
    static inline platform::Event<> OnUpgradeScreenOpen;
    static inline platform::Event<> OnSprayCanUpgrade;
    static inline platform::Event<> OnNewSprayOpen;
};
