#pragma once
#include "framework/TutorialStep.h"
#include "platform/core/Event.h"

namespace platform {
class PreferenceStore;
class World;
}  // namespace platform

// The one owner of the tutorial step: everything that reads or moves it goes through here, and every write that
// changes it is announced, so that hints and buttons can follow.
class TutorialProgress {
public:
    // Raised after the stored step changed.
    static inline platform::Event<> OnTutorialStepChanged;

    // The step a stored int stands for, and back.
    static TutorialStep FromStored(int stored);
    static int ToStored(TutorialStep step) { return static_cast<int>(step); }

    // The stored step (read with default FirstStart).
    static TutorialStep Read(const platform::PreferenceStore& prefs);
    static TutorialStep Read(platform::World& world);
    // Stores the step without saving (the next save takes it) and announces a change.
    static void Set(platform::World& world, TutorialStep step);
    // The add-ring purchase: one step on once the tutorial has begun, with no upper bound. Returns the step after.
    static TutorialStep AdvanceByRingPurchase(platform::World& world);

    // Whether the first level has been completed (any step past FirstStart).
    static bool HasBegun(TutorialStep step) { return step != TutorialStep::FirstStart; }
};
