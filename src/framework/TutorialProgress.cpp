/*
 * Keeps the tutorial step as one int in the preference store. Reads go through a lower clamp, so
 * callers get FirstStart or a later step, and Set raises its event after the new value is written,
 * so a listener that reads the step sees the new one.
 */
#include "framework/TutorialProgress.h"

#include <limits>

#include "framework/Data.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

// Every int from FirstStart up is a step (ring purchases raise it without bound); below it, a damaged save.
TutorialStep TutorialProgress::FromStored(int stored) {
    return stored < ToStored(TutorialStep::FirstStart) ? TutorialStep::FirstStart : static_cast<TutorialStep>(stored);
}

TutorialStep TutorialProgress::Read(const platform::PreferenceStore& prefs) {
    return FromStored(prefs.GetIntWithin(Data::Tutorial, ToStored(TutorialStep::FirstStart),
                                         ToStored(TutorialStep::FirstStart), std::numeric_limits<int>::max()));
}

TutorialStep TutorialProgress::Read(platform::World& world) { return Read(platform::Prefs::Of(world)); }

void TutorialProgress::Set(platform::World& world, TutorialStep step) {
    platform::PreferenceStore& prefs = platform::Prefs::Of(world);
    // A missing key counts as a change even for FirstStart, because Read returns that same step as
    // its default.
    const bool changed = !prefs.HasKey(Data::Tutorial) || Read(prefs) != step;
    prefs.SetInt(Data::Tutorial, ToStored(step));
    if (changed) OnTutorialStepChanged.Raise();
}

TutorialStep TutorialProgress::AdvanceByRingPurchase(platform::World& world) {
    TutorialStep step = Read(world);
    // FirstStart and the largest int come back unchanged, the latter because adding one would
    // overflow; 6 becomes 7.
    if (!HasBegun(step) || ToStored(step) == std::numeric_limits<int>::max()) return step;
    step = FromStored(ToStored(step) + 1);
    Set(world, step);
    return step;
}
