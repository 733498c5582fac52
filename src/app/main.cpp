/*
 * Passes the game's description and command line to the engine's runner.
 */
#include "app/PaintRunnerGame.h"
#include "platform/app/AppRunner.h"

int main(int argc, char** argv) { return platform::AppRunner::Main(app::PaintRunnerGame(), argc, argv); }
