// The real game on the build's content, headless: a level scene makes its UI pictures (glyphs of every label, world
// labels at every size they come near at, the sprites its components show) when it loads, so a scripted minute of
// play puts nothing more into the atlas. Level 1, a merge runner level, an arcade idle level and the last runner level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/PaintRunnerGame.h"
#include "platform/app/AppRunner.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/CanvasWarmup.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/content/BuildList.h"
#include "platform/content/ContentErrors.h"
#include "platform/core/World.h"
#include "support/LevelRunOptions.h"
#include "support/SameAtlas.h"

namespace fs = std::filesystem;

namespace {

// A level by its place among the build list's levels; 0 for the last.
std::string LevelAt(size_t place) {
    platform::ContentErrors errors;
    std::optional<platform::BuildList> list = platform::BuildList::Load(PR_CONTENT_DIR, errors);
    if (!list || list->levels().size() < place) return {};
    return place == 0 ? list->levels().back() : list->levels()[place - 1];
}

class SceneWarmupTest : public testing::TestWithParam<size_t> {
protected:
    ScratchDir dir_{"pr-scene-warmup-"};
};

TEST_P(SceneWarmupTest, AMinuteOfPlayAddsNothingToTheAtlas) {
    const std::string scene = LevelAt(GetParam());
    ASSERT_FALSE(scene.empty()) << "no level " << GetParam() << " in the build list";
    // A touch in the middle starts a runner level and does no harm in the other modes.
    platform::AppOptions o = LevelRunOptions(dir_, scene, 0.05f, 60, "0.5 tap 540 960\n");
    o.dumpFile = (dir_.Path() / "dump.json").string();
    uint64_t late = 0, made = 0;
    int resets = -1;
    platform::AppRunner game(app::PaintRunnerGame(), o);
    game.dump().Add("warmup", [&](platform::World& w) {
        if (auto* ui = w.GetSystem<platform::CanvasSystem>()) {
            late = ui->latePictures();
            resets = ui->lateResets();
            made = ui->atlas().additions();
        }
        return std::string("null");
    });
    ASSERT_EQ(game.Run(), 0) << scene << " did not run; see " << o.logFile;
    EXPECT_GT(made, 0u) << "nothing was drawn";
    EXPECT_EQ(late, 0u) << scene << ": pictures made after the load";
    EXPECT_EQ(resets, 0) << scene << ": the atlas started afresh during play";
}

// The warm-up makes its pictures' pixels on several threads and puts them into the atlas in the order it asks for
// them: with the threads taking the jobs the other way round, the atlas is still the one made on one thread; an
// atlas that keeps no pixels (headless) gets every picture at the same place from its size alone.
TEST(SceneWarmupBakeTest, ALevelsAtlasBakedOnManyThreadsIsTheOneBakedOnOne) {
    for (size_t place : {size_t{1}, size_t{0}}) {
        const std::string scene = LevelAt(place);
        ASSERT_FALSE(scene.empty()) << "no level " << place << " in the build list";
        SCOPED_TRACE(scene);
        ScratchDir dir("pr-scene-bake-");
        platform::AppOptions o = LevelRunOptions(dir, scene, 1.0f / 60, 0.1, "");
        o.dumpFile = (dir.Path() / "dump.json").string();
        platform::AppRunner game(app::PaintRunnerGame(), o);
        bool compared = false;
        game.dump().Add("bakes", [&](platform::World& w) {
            struct Bake {
                platform::UiAtlas atlas;
                platform::FontLibrary fonts{PR_CONTENT_DIR};
                platform::CanvasWarmup::Made made;
            };
            auto bake = [&](int threads, platform::PictureBake::JobOrder order, bool pixels = true) {
                auto b = std::make_unique<Bake>();
                if (!pixels) {  // as the atlas of a drawer that draws nothing
                    b->atlas.SetKeepPixels(false);
                    b->atlas.SetKeepPictures(false);
                    b->atlas.ReleasePixels(0);
                }
                b->made = platform::CanvasWarmup::Run(w, b->atlas, b->fonts, platform::CanvasSystem::kWorldPictureLimit,
                                                      threads, order);
                return b;
            };
            const auto one = bake(1, platform::PictureBake::JobOrder::AsAsked);
            const auto many = bake(4, platform::PictureBake::JobOrder::Reversed);
            EXPECT_GT(one->made.glyphs, 200);
            EXPECT_GT(one->atlas.additions(), 200u);
            ExpectSameAtlas(one->atlas, one->made.places, many->atlas, many->made.places);
            // Placed by their sizes alone, the pictures go to the same places.
            const auto sizes = bake(4, platform::PictureBake::JobOrder::AsAsked, false);
            ExpectSameAtlas(one->atlas, one->made.places, sizes->atlas, sizes->made.places, false);
            compared = true;
            return std::string("null");
        });
        ASSERT_EQ(game.Run(), 0) << scene << " did not run; see " << o.logFile;
        EXPECT_TRUE(compared);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SceneWarmupTest, testing::Values(1, 4, 6, 0),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return info.param == 0 ? std::string("Last") : "Level" + std::to_string(info.param);
                         });

}  // namespace
