#pragma once
// The level-end wall's layout: rows of three blocks (or one big block every N-th row) with growing health, a fill
// colour per ordinary row, and the prize behind the wall. Pure computation; WallSceneWriter puts it into a level file.
#include <array>
#include <string>
#include <vector>

#include "runner/WallLayoutSettings.h"

namespace wall {

using Vec3 = std::array<float, 3>;

// The wall's settings: the level's EndGameManager's layout settings (one definition, WallLayoutSettings), and which
// of its templates are set and how many colours it lists.
struct WallSettings : WallLayoutSettings {
    bool hasObstaclePrefab = false;
    bool hasBigObstaclePrefab = false;
    bool hasBigPrizePrefab = false;
    int colorCount = 0;
};

struct WallPiece {
    enum class Kind { block, bigBlock, prize };
    Kind kind = Kind::block;
    int row = 0;
    int column = 0;      // 0, 1, 2 across an ordinary row
    Vec3 position{};     // local, under the wall
    float scaleAdd = 0;  // added to each axis of the template's scale
    int health = 0;      // 0 for the prize
    int colorIndex = -1; // into the wall's colours; -1 for big blocks and the prize
};

struct WallLayoutResult {
    bool ok = false;
    std::string error;
    std::vector<WallPiece> pieces;
};

// Health of row i: start + i x increase + increaseOfIncrease x i (i - 1) / 2.
int RowHealth(const WallSettings& s, int row);
WallLayoutResult LayOutWall(const WallSettings& s);

}  // namespace wall
