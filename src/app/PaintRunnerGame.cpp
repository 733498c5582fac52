/*
 * Builds the description of this game that main hands to the engine's runner. Plain settings are
 * filled in at once, while the dump fields, the panel query and the overlay lines are callbacks
 * that read whichever world they are given when called, so nothing is kept here between calls.
 */
#include "app/PaintRunnerGame.h"

#include <nlohmann/json.hpp>

#include "arcade_idle/ArcadeIdleDump.h"
#include "ball_clicker/BallClickerDump.h"
#include "clicker/FillSceneDump.h"
#include "ui/UiQueries.h"

namespace app {

platform::GameInfo PaintRunnerGame() {
    platform::GameInfo game;
    game.name = "paintrunner";
    // Raise it with every release whose runs differ from the last one's: recordings keep to the version that made them.
    game.version = "1.0";
    game.dataFolderName = "paintrunner";
    // build/<preset>/src/app/paintrunner -> build/<preset>/content.
    game.contentDir = platform::ContentDirNextToProgram("../../content", "content");
    // The values are JSON text, so the panel name passes through nlohmann to gain its quotes and
    // escapes; ArcadeIdleDump::Json returns finished JSON and goes in unchanged.
    game.dumpFields = {
        {"panel", [](platform::World& w) { return nlohmann::json(UiQueries::CurrentPanelClassName(w)).dump(); }},
        {"wallet", [](platform::World& w) { return nlohmann::json(UiQueries::WalletValue(w)).dump(); }},
        {"fill", [](platform::World& w) { return FillSceneDump::Json(w); }},
        {"ballClicker", [](platform::World& w) { return BallClickerDump::Json(w); }},
        {"arcadeIdle", [](platform::World& w) { return ArcadeIdleDump::Json(w); }},
    };
    game.currentPanel = [](platform::World& w) { return UiQueries::CurrentPanelClassName(w); };
    // The overlay takes the bare panel name, without JSON quotes.
    game.overlayLines = {
        {"Panel", [](platform::World& w) { return UiQueries::CurrentPanelClassName(w); }},
        {"Wallet", [](platform::World& w) { return nlohmann::json(UiQueries::WalletValue(w)).dump(); }},
    };
    return game;
}

}  // namespace app
