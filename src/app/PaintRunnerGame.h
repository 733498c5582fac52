#pragma once
#include "platform/app/GameInfo.h"

namespace app {

// This game's choices for the engine's run loop: its name, its data folder, its content copy beside the program and
// the fields its --dump adds (current panel, wallet, fill scene, ball clicker).
platform::GameInfo PaintRunnerGame();

}  // namespace app
