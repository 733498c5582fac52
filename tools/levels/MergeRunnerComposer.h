#pragma once
// A merge-runner level: the character on a carrier that follows a straight track with money, obstacles, gates and
// stackable targets up to a finish line; the camera rides behind it with the merge area's tray in the lower part of
// the view (four slots and, just above them, the holder that chooses an object for the run); the buy buttons, the
// panels, and the mode's level-flow controller. It also writes the two object types' templates and models.
#include <string>
#include <utility>
#include <vector>

#include "levels/DescriptionReader.h"
#include "levels/LevelComposer.h"

namespace levels {

class MergeRunnerComposer {
public:
    explicit MergeRunnerComposer(const SharedSettings& shared) : shared_(shared) {}

    // The scene document {"objects": [...]}; problems go to the reader's list.
    Json Compose(DescriptionReader& level);

    // The object templates, the projectile, the target and their models: one set for every merge-runner level.
    static std::vector<std::pair<std::string, std::string>> SharedFiles();

    // Where the tray sits in front of the camera (camera-local), for tests and scripts.
    // The camera looks steeply down from high behind the character, so that nothing on the track rises between it
    // and the tray; the tray stands just beyond the depth at which dragged objects follow the finger.
    static constexpr double kCameraHeight = 12.5;
    static constexpr double kCameraBack = 8.5;
    static constexpr double kCameraPitch = 50;
    static constexpr double kTrayDepth = 7.6;
    static constexpr double kSlotY = -3.64;
    static constexpr double kSlotSpacing = 1.2;
    static constexpr double kSlotSize = 1.1;
    static constexpr int kSlotCount = 4;
    static constexpr double kRunPadHeight = 0.9;

private:
    Json Track(double finishZ) const;
    Json Carrier() const;
    Json Tray() const;
    Json Element(DescriptionReader& e, int index);
    Json Controller() const;
    Json ScreenCanvas() const;

    const SharedSettings& shared_;
    FrameLook look_;
    std::vector<Json> elements_;
};

}  // namespace levels
