#pragma once
// The HUD's safe-area fitter is the canvas's own: on creation (and whenever the screen or its safe area changes) it
// sets its rectangle's anchors to the safe area as fractions of the screen.
#include "platform/canvas/SafeAreaFitter.h"

using SafeAreaFitter = platform::SafeAreaFitter;
