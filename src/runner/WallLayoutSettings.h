#pragma once
// The level-end wall's layout settings, declared once: EndGameManager carries them as editor-set fields, and the
// wall tool (tools/wall) reads the same names from a level file to lay the blocks out.
struct WallLayoutSettings {
    int obstacleStartHealth = 10;
    int obstacleHealthIncrease = 5;
    int obstacleHealthIncreaseOfIncrease = 2;
    int bigObstacleExtraHealth = 0;
    float obstacleXAmount = 2;
    float obstacleZAmount = 2;
    int bigObstacleAppearanceNumber = 0;
    bool showBigPrize = false;
    int obstacleLength = 0;

    // Visits every setting by its field name: the engine's FieldVisitor, or the tool's reader of a level file.
    template <class Visitor>
    void LayoutFields(Visitor& f) {
        f("obstacleStartHealth", obstacleStartHealth);
        f("obstacleHealthIncrease", obstacleHealthIncrease);
        f("obstacleHealthIncreaseOfIncrease", obstacleHealthIncreaseOfIncrease);
        f("bigObstacleExtraHealth", bigObstacleExtraHealth);
        f("obstacleXAmount", obstacleXAmount);
        f("obstacleZAmount", obstacleZAmount);
        f("bigObstacleAppearanceNumber", bigObstacleAppearanceNumber);
        f("showBigPrize", showBigPrize);
        f("obstacleLength", obstacleLength);
    }
};
