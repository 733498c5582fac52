#pragma once
// The level-end wall: rows of blocks (ObstacleController children, laid out by the wall tool in tools/wall) and the
// high-score sign, which remembers across levels the deepest point where a run has ended.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Template;
class TextLabel;
}  // namespace platform

class EndGameManager : public platform::Component {
    PR_COMPONENT(EndGameManager)

public:
    // The layout settings the wall tool reads from the level file.
    const platform::Template* obstaclePrefab = nullptr;
    const platform::Template* bigObstaclePrefab = nullptr;
    const platform::Template* bigPrizePrefab = nullptr;
    int obstacleStartHealth = 10;
    int obstacleHealthIncrease = 5;
    int obstacleHealthIncreaseOfIncrease = 2;
    int bigObstacleExtraHealth = 0;
    float obstacleXAmount = 2;
    float obstacleZAmount = 2;
    int bigObstacleAppearanceNumber = 0;
    bool showBigPrize = false;
    int obstacleLength = 0;
    std::vector<platform::Color> colors;

    bool useHighscorePost = false;
    platform::Ref<platform::SceneObject> highscoreSign;
    platform::Ref<platform::TextLabel> highscoreText;

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;

    void SetHighscorePosition(float zPos);
    float highscoreZ() const { return highscoreZ_; }
    bool setHighscoreCalled() const { return setHighscoreCalled_; }

private:
    void PlaceSign();
    void ShowHighscore(float z);

    bool setHighscoreCalled_ = false;
    float highscoreZ_ = 0;
};
