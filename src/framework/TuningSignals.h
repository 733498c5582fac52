#pragma once
#include "platform/core/Event.h"

// What the developer tuning page tells the game: it has written new values into shared data assets. Components that
// keep something they worked out from an asset (a purchase button's price) work it out again.
struct TuningSignals {
    static inline platform::Event<> OnAssetsEdited;
};
