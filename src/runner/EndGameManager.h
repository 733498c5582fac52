#pragma once
// The level-end wall: rows of blocks (ObstacleController children, laid out by the wall tool in tools/wall) and the
// high-score sign, which remembers across levels the deepest point where a run has ended.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "runner/WallLayoutSettings.h"

namespace platform {
class Template;
class TextLabel;
}  // namespace platform

class EndGameManager : public platform::Component, public WallLayoutSettings {
    PR_COMPONENT(EndGameManager)

public:
    // The templates and colours of the layout; its numbers are the WallLayoutSettings. The wall tool reads all of
    // them from the level file.
    const platform::Template* obstaclePrefab = nullptr;
    const platform::Template* bigObstaclePrefab = nullptr;
    const platform::Template* bigPrizePrefab = nullptr;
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
