#pragma once
// A mode as small as a mode can be, built on the framework and the UI shell alone: the level is won after a number
// of taps. It stands for every new mode folder: it derives the level flow and links nothing of the other modes.
#include "framework/GameController.h"

class TapModeController : public GameController {
    PR_COMPONENT(TapModeController)

public:
    int tapsToWin = 3;
    int taps = 0;

    void Fields(platform::FieldVisitor& f) override;
    void Tap();
};
