// A mode that links only the framework, the UI shell and the engine: its scene loads by class names, the level flow
// and the panels run, and nothing of the other modes is in the program.
#include <fstream>
#include <sstream>

#include "TapModeController.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Registry.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {

class ModeLinkTest : public ShellTest {};

TEST_F(ModeLinkTest, AModeOnTheShellAloneWinsItsLevel) {
    // The program holds the shell's classes and the mode's, and none of the runner's or the fill scene's.
    for (const char* linked : {"TapModeController", "GameController", "PanelManager", "GamePlayPanel", "Canvas"})
        EXPECT_NE(platform::ComponentRegistry::Find(linked), nullptr) << linked;
    for (const char* absent : {"PlayerController", "SprayCanManager", "MergeAreaController", "ClickerSplineManager"})
        EXPECT_EQ(platform::ComponentRegistry::Find(absent), nullptr) << absent;

    // The panel test scene with the mode's controller in place of the plain level flow.
    std::ifstream in(std::string(PR_CONTENT_DIR) + "/scenes/TestPanels.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string plain = "\"class\": \"GameController\"";
    size_t at = scene.find(plain);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, plain.size(), "\"class\": \"TapModeController\"");

    prefs().SetFloat(Data::Version, 1);
    prefs().SetInt(Data::Tutorial, 1);
    prefs().SetInt(Data::Level, 4);
    ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, scene, "TapMode.json"));
    Frames(1);
    auto* mode = dynamic_cast<TapModeController*>(GameController::instance());
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(Current(), "GamePlayPanel");

    mode->Tap();
    mode->Tap();
    EXPECT_EQ(Current(), "GamePlayPanel");
    mode->Tap();
    Frames(1);
    EXPECT_EQ(Current(), "LevelCompletedPanel");
    EXPECT_EQ(prefs().GetInt(Data::Level, 0), 5);
}

}  // namespace
