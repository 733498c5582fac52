// Shipped levels played headless by the real game: at every frame the UI geometry handed to the renderer is exactly
// what the canvas builds afresh for that frame from nothing kept between frames (graphics' triangles, canvas poses,
// the batcher's work), so nothing the canvas keeps from earlier frames changes what is drawn while the camera moves.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/PaintRunnerGame.h"
#include "platform/app/AppRunner.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "support/LevelRunOptions.h"

using namespace platform;

namespace {

bool SameVertices(const std::vector<UiVertex>& a, const std::vector<UiVertex>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(UiVertex)) == 0);
}

bool SameCommands(const std::vector<UiGeometryCommand>& a, const std::vector<UiGeometryCommand>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        const UiGeometryCommand &x = a[k], &y = b[k];
        if (x.page != y.page || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount || x.clip != y.clip ||
            std::memcmp(&x.clipRect, &y.clipRect, sizeof x.clipRect) != 0)
            return false;
    }
    return true;
}

struct UiFrameCheck {
    int frames = 0;
    int moved = 0;  // frames whose geometry differs from the frame before's
    std::vector<UiVertex> last;
    UiGeometry fresh;
    std::vector<std::string> faults;

    void OnEndCameraRendering(Camera& camera) {
        CanvasSystem* cs = camera.world().GetSystem<CanvasSystem>();
        if (!cs || !cs->backend()) return;
        const UiGeometry& kept = cs->frame();
        cs->BuildFresh(camera.world(), fresh);
        std::string what;
        if (!SameVertices(kept.vertices, fresh.vertices))
            what += " vertices (" + std::to_string(kept.vertices.size()) + " kept, " +
                    std::to_string(fresh.vertices.size()) + " afresh)";
        if (kept.indices != fresh.indices) what += " indices";
        if (!SameCommands(kept.commands, fresh.commands))
            what += " commands (" + std::to_string(kept.commands.size()) + " kept, " +
                    std::to_string(fresh.commands.size()) + " afresh)";
        if (!what.empty() && faults.size() < 10) faults.push_back("frame " + std::to_string(frames) + ":" + what);
        if (!SameVertices(kept.vertices, last)) ++moved;
        last = kept.vertices;
        ++frames;
    }
};

struct Level {
    const char* scene;
    bool cameraRides;  // the camera follows a runner, so the world's labels move across the screen
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.scene; }

class UiFrameTest : public testing::TestWithParam<Level> {
protected:
    ScratchDir dir_{"pr-ui-frame-"};
};

TEST_P(UiFrameTest, EveryFrameIsWhatTheCanvasBuildsAfresh) {
    // The middle of the desktop screen: starts a runner level's run, a touch on the fill scene's rings otherwise.
    const AppOptions o = LevelRunOptions(dir_, GetParam().scene, 0.05f, 30, "0.5 tap 270 480\n");
    UiFrameCheck check;
    Camera::OnEndCameraRendering.Subscribe(&check, &UiFrameCheck::OnEndCameraRendering);
    AppRunner game(app::PaintRunnerGame(), o);
    EXPECT_EQ(game.Run(), 0) << "see " << o.logFile;
    Camera::OnEndCameraRendering.Unsubscribe(&check, &UiFrameCheck::OnEndCameraRendering);
    EXPECT_GT(check.frames, 300);
    if (GetParam().cameraRides) EXPECT_GT(check.moved, check.frames / 3);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
}

// The first runner level (numbers on its paint jars and wall blocks), a merge-runner level, an arcade idle yard and
// the last runner level.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, UiFrameTest,
                         testing::Values(Level{"Level 1", true}, Level{"Level 4", true}, Level{"Level 6", false},
                                         Level{"Level 14", true}),
                         [](const testing::TestParamInfo<Level>& info) {
                             std::string name = info.param.scene;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
