/*
 * Builds the wall row by row in one pass, carrying health, its growth, the z offset and the next
 * colour from row to row. Pieces come out in row order with the prize last, and a failed layout
 * returns an error and no pieces.
 */
#include "wall/WallLayout.h"

namespace wall {

// Start 10, increase 5 and increase of increase 2 give rows 0 to 3 health 10, 15, 22 and 31.
int RowHealth(const WallSettings& s, int row) {
    int h = s.obstacleStartHealth, d = s.obstacleHealthIncrease;
    for (int i = 0; i < row; ++i) {
        h += d;
        d += s.obstacleHealthIncreaseOfIncrease;
    }
    return h;
}

WallLayoutResult LayOutWall(const WallSettings& s) {
    WallLayoutResult out;
    if (!s.hasObstaclePrefab) {
        out.error = "You did not assign obstaclePrefab. Cannot create level end.";
        return out;
    }
    int h = s.obstacleStartHealth, d = s.obstacleHealthIncrease, c = 0;
    float z = 0, x = s.obstacleXAmount;
    int n = s.bigObstacleAppearanceNumber;
    for (int i = 0; i < s.obstacleLength; ++i) {
        // With n = 5 rows 4 and 9 are big; testing n for 0 first avoids a modulo by zero.
        bool big = n != 0 && (i % n) + 1 == n && s.hasBigObstaclePrefab;
        if (big) {
            out.pieces.push_back({WallPiece::Kind::bigBlock, i, 0, {0, 0, z}, 0, h + s.bigObstacleExtraHealth, -1});
        } else {
            if (s.colorCount <= 0) {
                out.error = "The wall has no colours for its row " + std::to_string(i) + ". Cannot create level end.";
                out.pieces.clear();
                return out;
            }
            // Big rows leave c alone, so ordinary rows cycle through the colours without a gap.
            if (c > s.colorCount - 1) c = 0;
            float fi = static_cast<float>(i);
            for (int j = 0; j < 3; ++j)
                out.pieces.push_back({WallPiece::Kind::block, i, j,
                                      {-x + static_cast<float>(j) * x, 0.08f * fi, z}, 0.04f * fi, h, c});
            c += 1;
        }
        h += d;
        z += s.obstacleZAmount;
        d += s.obstacleHealthIncreaseOfIncrease;
    }
    if (s.hasBigPrizePrefab && s.showBigPrize)
        out.pieces.push_back({WallPiece::Kind::prize, s.obstacleLength, 0,
                              {0, 0, static_cast<float>(s.obstacleLength) * s.obstacleZAmount + 10}, 0, 0, -1});
    out.ok = true;
    return out;
}

}  // namespace wall
