/*
 * Builds the JSON text by hand, listing levels without balls as 0. While a pair glides together to
 * merge, its balls are in no count and its slots are not yet in freeSlots.
 */
#include "ball_clicker/BallClickerDump.h"

#include "ball_clicker/MergeClickerGameController.h"

std::string BallClickerDump::Json(platform::World&) {
    MergeClickerGameController* game = MergeClickerGameController::instance();
    if (!game) return "null";
    std::string out = "{\"balls\": {";
    for (int l = 0; l < BallController::kLevelCount; ++l) {
        auto level = static_cast<BallController::BallLevels>(l);
        out += std::string(l ? ", " : "") + "\"" + BallController::LevelName(level) +
               "\": " + std::to_string(game->BallCount(level));
    }
    return out + "}, \"freeSlots\": " + std::to_string(game->availablePositions.size()) + "}";
}
