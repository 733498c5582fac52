#pragma once
// Input scripts that play the first two levels as a new player would. Times are offsets from `t0`, the moment the
// level's scene is in place; screen points are for the headless 540 x 960 screen.
#include "e2e/Script.h"

namespace e2e {

constexpr const char* kStartArea = "Canvas/SafeArea/StartPanel/StartArea";
constexpr const char* kNextLevel = "Canvas/SafeArea/LevelCompletedPanel/NextLevelButton";
constexpr const char* kRetry = "Canvas/SafeArea/GamePlayPanel/RetryButton";
constexpr const char* kUpgrades = "Canvas/SafeArea/UpgradePanel/Buttons/";

// Level 1 on its start panel: tap the start area, steer a little left and right, and run into the wall. The run
// ends well within kLevelOneSeconds.
void PlayLevelOne(Script& s, double t0);
constexpr double kLevelOneSeconds = 45;

// Level 1 on its start panel, played for money: tap the start area, then steer into the coin rows beside the
// straight line, around its obstacles, and back to the middle for the last row and the wall.
void SteerLevelOne(Script& s, double t0);

// Level 2 on the merge-area view at tutorial step 1: buy two rings, merge them, put the merged ring on the ring
// spline, buy ring speed, tap the spline, press play, then tap the start area and run into the wall.
void WalkTutorialAndPlayLevelTwo(Script& s, double t0);
constexpr double kLevelTwoSeconds = 50;

}  // namespace e2e
