#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Mini-game and level-end notices. Nothing raises them yet; the camera listens.
class ObserverManager : public platform::Component {
    PR_COMPONENT(ObserverManager)

public:
    static inline platform::Event<> OnMiniGameStarted;
    static inline platform::Event<> OnMiniGameEnd;
    static inline platform::Event<> OnLevelEndStarted;
};
