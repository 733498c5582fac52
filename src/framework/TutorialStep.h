#pragma once

// The steps of the tutorial as stored under Data::Tutorial. The numbers are what saves hold: never renumber them.
// Each add-ring purchase once the tutorial has begun raises the stored int by one, past RunStarted too, so any int
// above RunStarted is a step as well: the tutorial is over there.
enum class TutorialStep : int {
    FirstStart = 0,      // no level completed yet: the start panel opens the level
    LevelCompleted = 1,  // the first level was completed with a scene change
    RingBought = 2,      // the first ring was bought
    RingsMerged = 3,     // two rings were merged, or a second one bought
    RingPlaced = 4,      // a ring was put on the ring spline
    SpeedBought = 5,     // ring speed was bought, or the play hint shown
    RunStarted = 6,      // play was pressed in the runner
};
