#pragma once
#include "platform/core/Event.h"

// What the gun and the fill scene's conveyor tell the spray cans. The gun and the conveyor publish these under their
// own names (GunController::OnSprayCanCanPlaced, ClickerSprayCanManager::OnSprayCansMovement) as references to these,
// so the cans depend on neither mode.
struct SprayCanSignals {
    // The gun wants a load of this many cans; the spray-can manager answers.
    static inline platform::Event<int> OnGunLoadRequested;
    // A conveyor beat: every fill-scene can steps one place left.
    static inline platform::Event<> OnConveyorBeat;
};
