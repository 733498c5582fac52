#pragma once
// The frame every level scene shares: the main camera and the runner's virtual camera, the sun, the audio-source
// pool, the level-flow controller with its two audio sources and sound events, and the screen canvas with the panel
// manager, every panel, the tutorial overlay and the play button.
#include <string>
#include <vector>

#include "levels/DescriptionReader.h"

namespace levels {

struct FrameLook {
    V4 sky{0.80, 0.90, 0.98, 1};
    V4 sunColour{1.0, 0.97, 0.92, 1};
    double sunIntensity = 0.62;
    V4 skyAmbient{0.56, 0.60, 0.68, 1};
    V4 groundAmbient{0.40, 0.38, 0.36, 1};
    V3 sunRotation{50, -30, 0};
    double cameraPitch = 32;  // degrees down, on the track and over the merge area
    std::string grass = "ArtGrass";  // material of the ground around the track
};

// Ids other parts refer to.
struct FrameIds {
    static constexpr const char* camera = "mainCamera";
    static constexpr const char* runnerCamera = "runnerCamera";
    static constexpr const char* game = "game";
    static constexpr const char* canvas = "canvas";
    static constexpr const char* upgrades = "upgrades";
    static constexpr const char* tutorial = "tutorial";
    static constexpr const char* play = "playButton";
    static constexpr const char* ringsButton = "ringsButton";
    static constexpr const char* developerPage = "developerPage";
    static constexpr const char* developerEditor = "developerEditor";
};

class FramePart {
public:
    // `look` from the level's "look" object; the upgrade assets from the shared settings.
    // `hud` goes into the safe area over the panels (the run's gun-level slider).
    FramePart(FrameLook look, std::vector<std::string> upgrades, Json hud)
        : look_(look), upgrades_(std::move(upgrades)), hud_(std::move(hud)) {}

    // Root objects, in scene order.
    std::vector<Json> Objects() const;

    static FrameLook ReadLook(DescriptionReader& r, FrameLook base);

    // Pieces every mode's scene builds the same way.
    // The level-flow controller: `component` with the fields all modes share, then `extra`, and its two audio sources.
    static Json GameController(const std::string& component, Json upgrades, bool passLevel, const Json& extra);
    // The screen canvas, with a panel manager over `panels`.
    static Json Canvas(Json panels);
    static Json SafeArea();
    static Json AudioPool();
    static Json StartPanel();
    static Json CompletedPanel();
    // The developer tuning page and its editor; `upgradePanel` (if any) is hidden under the page.
    static void AddDeveloperPage(Json& safe, const std::string& upgradePanel = "");

private:
    Json Cameras() const;
    Json RunnerCamera() const;
    Json Sun() const;
    static Json RingsButton();
    static Json PlayButton();
    Json Controller() const;
    Json ScreenCanvas() const;

    FrameLook look_;
    std::vector<std::string> upgrades_;
    Json hud_;
};

}  // namespace levels
