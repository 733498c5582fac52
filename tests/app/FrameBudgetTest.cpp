// Every level of the build list played headless by the real game on every device profile: the tall notched phone
// has the longest view down the track (and the most pixels on it: far things keep their detail longest), the tablet
// the widest across it, and each screen size lays the UI out and bakes its text differently. At every frame the
// scene stays within the budget of 100k triangles and 100 draw calls, and the scene and the UI together within 100
// draw calls: the start panel and the run, the level's end, and the fill scene with its pause and settings panels
// over it. The draw stats are built headless exactly as in a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/PaintRunnerGame.h"
#include "platform/app/AppRunner.h"
#include "platform/content/BuildList.h"
#include "platform/content/ContentErrors.h"
#include "platform/core/World.h"
#include "platform/device/DeviceProfile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "support/LevelRunOptions.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kTriangleBudget = 100000;
constexpr int kDrawCallBudget = 100;

// A new player's first look and run: the start panel, a touch, the whole track to past the wall (the longest
// runner level reaches it in about a minute). A returning player's: the level opens on the fill scene.
enum class View { Run, FillScene };

struct BudgetCase {
    std::string scene;
    std::string device;
    View view;
};

void PrintTo(const BudgetCase& c, std::ostream* os) {
    *os << c.scene << " on " << c.device << (c.view == View::Run ? ", played" : ", on the fill scene");
}

std::vector<std::string> LevelScenes() {
    platform::ContentErrors errors;
    std::optional<platform::BuildList> list = platform::BuildList::Load(PR_CONTENT_DIR, errors);
    if (!list) return {};
    if (list->marksLevels()) return list->levels();
    // Unmarked lists count every scene after the loader and the menu as a level.
    std::vector<std::string> scenes = list->scenes();
    return {scenes.begin() + std::min<size_t>(2, scenes.size()), scenes.end()};
}

std::vector<BudgetCase> Cases() {
    std::vector<BudgetCase> out;
    for (const std::string& scene : LevelScenes())
        for (const platform::DeviceProfile& d : platform::DeviceProfile::All()) {
            out.push_back({scene, std::string(d.name), View::Run});
            out.push_back({scene, std::string(d.name), View::FillScene});
        }
    return out;
}

std::string CaseName(const testing::TestParamInfo<BudgetCase>& info) {
    std::string name = info.param.scene + "_" + info.param.device + (info.param.view == View::Run ? "_run" : "_fill");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class FrameBudgetTest : public testing::TestWithParam<BudgetCase> {
protected:

    platform::RenderStats Play(const std::string& scene, const std::string& device, const std::string& script,
                               double seconds) {
        // The camera moves about a unit a frame: no stretch of track is skipped.
        platform::AppOptions o = LevelRunOptions(dir_, scene, 0.1f, seconds, script);
        o.deviceName = device;
        o.dumpFile = (dir_.Path() / "dump.json").string();  // the dump is where the run's last world is read
        platform::RenderStats stats;
        platform::AppRunner game(app::PaintRunnerGame(), o);
        game.dump().Add("budget", [&stats](platform::World& w) {
            if (auto* r = w.GetSystem<platform::Renderer>()) stats = r->stats();
            return std::string("null");
        });
        EXPECT_EQ(game.Run(), 0) << scene << " on " << device << " did not run; see " << o.logFile;
        return stats;
    }

    ScratchDir dir_{"pr-frame-budget-"};
};

TEST_P(FrameBudgetTest, SceneStaysWithinTheBudgetAtEveryFrame) {
    const BudgetCase& c = GetParam();
    platform::RenderStats s;
    if (c.view == View::Run) {
        // A touch in the middle starts a runner level from its start panel and does no harm in the other modes.
        const platform::DeviceProfile* d = platform::DeviceProfile::Find(c.device);
        ASSERT_NE(d, nullptr) << c.device;
        const platform::ScreenRect safe = d->safeArea();
        s = Play(c.scene, c.device,
                 "0.5 tap " + std::to_string(int(safe.x + safe.width / 2)) + " " + std::to_string(int(safe.y + safe.height / 2)) +
                     "\n",
                 80);
    } else {
        // The first start writes the defaults; a player past the first level then opens on the fill scene.
        Play(c.scene, c.device, "", 0.1);
        {
            platform::PreferenceStore store((dir_.Path() / "data" / std::string(platform::PreferenceStore::kFileName)).string());
            store.SetInt("Tutorial", 1);
            ASSERT_TRUE(store.Save());
        }
        // The pause panel over it, then the settings panel from it (where the level has them).
        s = Play(c.scene, c.device, "1.5 key Escape\n2.5 trypress Canvas/SafeArea/PausePanel/SettingsButton\n", 4);
    }
    ASSERT_GT(s.frame, 0) << "nothing was drawn";
    std::printf("%s: worst frames %lld triangles, %d scene, %d UI and %d draw calls in all\n",
                testing::PrintToString(c).c_str(), static_cast<long long>(s.peakTriangles), s.peakSceneDrawCalls,
                s.peakUiDrawCalls, s.peakDrawCalls);
    EXPECT_LE(s.peakTriangles, kTriangleBudget) << "at frame " << s.peakTrianglesFrame;
    EXPECT_LE(s.peakSceneDrawCalls, kDrawCallBudget) << "at frame " << s.peakSceneDrawCallsFrame;
    EXPECT_LE(s.peakDrawCalls, kDrawCallBudget) << "scene and UI, at frame " << s.peakDrawCallsFrame;
}

TEST(FrameBudgetLevelsTest, TheBuildListNamesTheLevelsToPlay) { EXPECT_FALSE(LevelScenes().empty()); }

INSTANTIATE_TEST_SUITE_P(EveryLevel, FrameBudgetTest, testing::ValuesIn(Cases()), CaseName);

}  // namespace
