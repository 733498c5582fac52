#pragma once
// The options of a headless run of the game on the build's content, its data folder, log and input script in a
// scratch folder: what the level-wide tests (frame budget, draw list, UI frame, warm-up) play.
#include <string>

#include "platform/app/AppOptions.h"
#include "support/ScratchDir.h"

inline platform::AppOptions LevelRunOptions(const ScratchDir& dir, const std::string& scene, float dt, double seconds,
                                            const std::string& script) {
    platform::AppOptions o;
    o.headless = true;
    o.dt = dt;
    o.contentDir = PR_CONTENT_DIR;
    o.dataDir = dir.File("data");
    o.sceneName = scene;
    o.seconds = seconds;
    o.logFile = dir.File("run.log");
    o.scriptFile = dir.File("script.txt");
    ScratchDir::Write(o.scriptFile, script);
    return o;
}
