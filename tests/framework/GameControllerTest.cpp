// The level-flow controller: set-up on creation, first-run keys, completion and game over, scene choice, restarts,
// collecting money, the sound holders and the loader scene.
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "framework/AudioEvent.h"
#include "framework/LevelController.h"
#include "framework/MergeGateGameController.h"
#include "framework/RunnerGameController.h"
#include "platform/content/SceneLoader.h"
#include "platform/device/Application.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/LevelSliderController.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {
// The map is static and outlives the single test, so the fixture sets the counts to zero. A name
// not seen before starts at 0.
int& Count(const char* name) {
    static std::map<std::string, int> counts;
    return counts[name];
}
// Plain functions, so that the address given to Subscribe can be given again to Unsubscribe.
void CountCompleted() { ++Count("completed"); }
void CountSameScene() { ++Count("same"); }
void CountGameOver() { ++Count("over"); }
void CountWallet() { ++Count("wallet"); }
void CountCollected() { ++Count("collected"); }
}  // namespace

// Base of the controller tests: it counts the controller's events and can start a level with
// chosen stored values. Tests with a table of cases call TearDown and SetUp themselves to get a
// fresh world for each case, so the two must undo each other completely.
class GameControllerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (const char* n : {"completed", "same", "over", "wallet", "collected"}) Count(n) = 0;
        // The events are static members and outlive the world, so these subscriptions stay until
        // they are taken back.
        GameController::OnLevelCompleted.Subscribe(&CountCompleted);
        GameController::OnLevelCompletedSameScene.Subscribe(&CountSameScene);
        GameController::OnGameOver.Subscribe(&CountGameOver);
        GameController::OnTotalMoneyChanged.Subscribe(&CountWallet);
        GameController::OnCollectableCollected.Subscribe(&CountCollected);
    }
    // Mirrors SetUp. A handler left subscribed would count twice after the next SetUp, and the
    // exact counts in the tests would fail.
    void TearDown() override {
        GameController::OnLevelCompleted.Unsubscribe(&CountCompleted);
        GameController::OnLevelCompletedSameScene.Unsubscribe(&CountSameScene);
        GameController::OnGameOver.Unsubscribe(&CountGameOver);
        GameController::OnTotalMoneyChanged.Unsubscribe(&CountWallet);
        GameController::OnCollectableCollected.Unsubscribe(&CountCollected);
        ShellTest::TearDown();
    }
    // Starts at a stored level, as on a later start of the app. The values are written before the
    // panels load because the controller reads them on creation. A tutorial of 0 opens the start
    // panel instead, so the check for the gameplay panel is left out then.
    void PlayFromGameplay(int level = 1, int tutorial = 1) {
        // A stored version of 1 marks the first run as done; without it the set-up would write
        // level 1 over the chosen one.
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, tutorial);
        prefs().SetInt(Data::Level, level);
        LoadPanels();
        if (tutorial != 0) ASSERT_EQ(Current(), "GamePlayPanel");
    }
};

TEST_F(GameControllerTest, CreationSetsUpTheApp) {
    for (const char* sound : {"Disabled", "Enabled", ""}) {
        SCOPED_TRACE(sound);
        // The test framework has already called SetUp once, so each case first takes down what
        // stands.
        TearDown();
        SetUp();
        prefs().SetFloat(Data::Version, 1);
        prefs().SetString(Data::Sound, sound);
        // Both settings start at the opposite of what is expected, so the checks below can pass
        // only if the controller changes them.
        world.time().SetTargetFrameRate(-1);
        world.input().SetMultiTouchEnabled(true);
        LoadPanels();
        EXPECT_EQ(world.time().targetFrameRate(), 60);
        EXPECT_FALSE(world.input().multiTouchEnabled());
        // Only the exact text Disabled mutes; the other two values give full volume.
        EXPECT_EQ(Volume(), std::string(sound) == "Disabled" ? 0 : 1);
    }
}

TEST_F(GameControllerTest, AFreshInstallationWritesTheFirstRunKeys) {
    // Changed before the panels load, since the controller takes the wallet's start value during
    // its creation.
    db->Load<FloatVariable>("StartingWallet")->Value = 120;
    LoadPanels();
    struct Int {
        const char* key;
        int value;
    };
    // The first entry names its type and the list takes its element type from it, so the others
    // can be bare braces.
    for (Int k : {Int{"Level", 1}, {"Tutorial", 0}, {"InitialGunLevel", 0}, {"Income", 0}, {"HighestScore", 0},
                  {"FireRateLevel", 1}, {"IncomeLevel", 1}, {"InitialLevelLevel", 1}, {"AppTrackingTransparencyShown", 0}})
        EXPECT_EQ(prefs().GetInt(k.key, -1), k.value) << k.key;
    struct Float {
        const char* key;
        float value;
    };
    for (Float k : {Float{"TotalCurrency", 120}, {"SessionCurrency", 0}, {"RingSpeed", 4}, {"FireRate", 0.8f},
                    {"HighscoreZPos", 0}, {"FireRateAmount", 1}, {"IncomeAmount", 1}, {"InitialLevelAmount", 0},
                    {"Version", 1}})
        EXPECT_FLOAT_EQ(prefs().GetFloat(k.key, -1), k.value) << k.key;
    // The two switches are stored as words and not as numbers, so they are checked apart from the
    // tables.
    EXPECT_EQ(prefs().GetString(Data::Sound), "Enabled");
    EXPECT_EQ(prefs().GetString(Data::Vibration), "Enabled");
    EXPECT_FALSE(prefs().HasUnsavedChanges());
}

TEST_F(GameControllerTest, ASecondStartOverwritesNothing) {
    db->Load<FloatVariable>("StartingWallet")->Value = 120;
    LoadPanels();
    // These stand for progress made since the first run. Both differ from the first-run value of
    // 1, so an overwrite would show.
    prefs().SetInt(Data::Level, 7);
    prefs().SetInt("FireRateLevel", 3);
    db->Load<FloatVariable>("StartingWallet")->Value = 999;  // changed since: the wallet stays
    LoadPanels();
    EXPECT_EQ(prefs().GetInt(Data::Level), 7);
    EXPECT_EQ(prefs().GetInt("FireRateLevel"), 3);
    EXPECT_EQ(Wallet(), 120);
}

TEST_F(GameControllerTest, ADuplicateControllerRemovesItself) {
    LoadPanels();
    GameController* first = GameController::instance();
    platform::SceneObject& extra = world.CreateObject("Second");
    // The first controller is already registered as the instance, so this one has to give way; a
    // frame is run before the result is checked.
    extra.AddComponent<GameController>();
    Frames(1);
    EXPECT_EQ(GameController::instance(), first);
    EXPECT_EQ(extra.GetComponent<GameController>(), nullptr);  // the component went, the object stays
    EXPECT_EQ(LevelCompletedPanel::OnNextLevelButtonPressed.SubscriberCount(), 1u);  // only the first listens
    EXPECT_EQ(GamePlayPanel::OnLevelRestart.SubscriberCount(), 1u);
}

// Completes level 4 from four starting points. The level must be played for the completion to
// count, and passLevel decides between the completion panel and staying in the scene.
TEST_F(GameControllerTest, LevelCompletion) {
    struct Case {
        const char* name;
        int tutorial;  // 0 opens on the start panel
        bool passLevel;
        const char* panelAfter;
        int tutorialAfter;
        float walletAfter;
        int completed, same;
    };
    // In a counted completion with passLevel the level goes from 4 to 5 and the wallet from 100 to
    // 100 + 25 = 125. In the same scene the level still rises, but the 25 stays unbanked. A
    // tutorial of 0 becomes 1, while 3 stays as it is.
    const Case cases[] = {
        {"start panel current", 0, true, "StartPanel", 0, 100, 0, 0},
        {"first completion", -1, true, "LevelCompletedPanel", 1, 125, 1, 0},
        {"a later completion", 3, true, "LevelCompletedPanel", 3, 125, 1, 0},
        {"same scene", 3, false, "GamePlayPanel", 3, 100, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Tutorial -1: a first start whose player has just begun the level from the start panel.
        PlayFromGameplay(4, c.tutorial < 0 ? 0 : c.tutorial);
        // Leaves the start panel while the stored tutorial is still 0, which is the state a first
        // completion starts from.
        if (c.tutorial < 0) Press("Canvas/SafeArea/StartPanel/StartArea");
        // Written after the load and not saved, so the store has an unsaved change when the level
        // is completed.
        prefs().SetFloat(Data::TotalCurrency, 100);
        Game().passLevel = c.passLevel;
        Session().Value = 25;
        // A value other than 0 shows whether the completion resets the slider.
        LevelSliderController::value.Set(world, 3);
        Game().LevelCompleted();
        EXPECT_EQ(Current(), c.panelAfter);
        // Both kinds of completion count for the stored level; the one refused on the start panel
        // does not.
        bool counted = c.completed + c.same > 0;
        EXPECT_EQ(prefs().GetInt(Data::Level), counted ? 5 : 4);
        EXPECT_EQ(prefs().GetInt(Data::Tutorial), c.tutorialAfter);
        EXPECT_EQ(Wallet(), c.walletAfter);
        EXPECT_EQ(Count("completed"), c.completed);
        EXPECT_EQ(Count("same"), c.same);
        EXPECT_EQ(LevelSliderController::value, c.completed ? 0 : 3);
        // A completion that counts saves the store, including the 100 written above. A refused one
        // leaves that change unsaved.
        EXPECT_EQ(prefs().HasUnsavedChanges(), !counted);
    }
}

TEST_F(GameControllerTest, GameOverShowsItsPanelAndResetsTheProgress) {
    PlayFromGameplay(3);
    // Progress within the level is lost on game over, while the stored level 3 is kept for the
    // next try.
    LevelSliderController::value.Set(world, 5);
    Game().GameOver();
    EXPECT_EQ(Current(), "GameOverPanel");
    EXPECT_EQ(Count("over"), 1);
    EXPECT_EQ(LevelSliderController::value, 0);
    EXPECT_EQ(prefs().GetInt(Data::Level), 3);
}

TEST_F(GameControllerTest, RestartDropsOnlyTheUnbankedCurrency) {
    PlayFromGameplay();
    prefs().SetFloat(Data::TotalCurrency, 10);
    // Goes straight to the wallet, 10 + 15 = 25, and so survives the restart below.
    Game().SetCollectable(15);
    EXPECT_EQ(Count("wallet"), 1);
    // Unbanked money of the running level, which the restart throws away at once, before the scene
    // is loaded again.
    Session().Value = 60;
    // The scene has the same name before and after, so only the end of the old canvas proves that
    // it was loaded again.
    platform::Ref<platform::SceneObject> canvas(Object("Canvas"));
    Game().RestartGame();
    EXPECT_EQ(Session().Value, 0);
    Frames(2);
    EXPECT_FALSE(canvas);
    EXPECT_EQ(scenes->activeSceneName(), "TestPanels");
    EXPECT_EQ(Wallet(), 25);
}

TEST_F(GameControllerTest, CollectOnTheObjectBanksHalfASecondLater) {
    PlayFromGameplay();
    prefs().SetFloat(Data::TotalCurrency, 100);
    Session().Value = 30;
    platform::Ref<platform::SceneObject> pickup(&world.CreateObject("Pickup"));
    // The flags after the amount ask for the pickup to be banked and for its object to be
    // destroyed.
    Game().Collect(*pickup, 5, true, true);
    EXPECT_EQ(Count("collected"), 1);
    EXPECT_TRUE(pickup);  // destroyed at the end of the frame, after its position was read
    Frames(1);
    EXPECT_FALSE(pickup);
    world.time().SetTimeScale(0);  // the delay ignores the time scale
    // With the frame before, 28 frames or about 0.47 s have passed, just short of the delay. The
    // next three bring it to about 0.52 s.
    Frames(27);
    EXPECT_EQ(Wallet(), 100);
    EXPECT_EQ(Count("wallet"), 0);
    Frames(3);
    // 100 + 5: the 30 collected earlier in the level is cleared, not added.
    EXPECT_EQ(Wallet(), 105);
    EXPECT_EQ(Session().Value, 0);  // a saved pickup clears the level's unbanked currency
    EXPECT_EQ(Count("wallet"), 1);
}

// Retrying (or leaving the level) right after a coin: its delayed banking goes with the scene, so it banks then.
TEST_F(GameControllerTest, ASavedPickupIsBankedOnceWhenTheSceneEndsWithinItsDelay) {
    struct Case {
        const char* name;
        float before;  // seconds from the pickup to the restart
        bool onUI;     // stacked on the "+N" counter instead
    };
    // The times fall before, during and after each stage on the way to the wallet. The late cases
    // check the opposite risk: money that is already banked must not be added again by the
    // restart.
    for (const Case& c : {Case{"at once", 0, false}, Case{"within the delay", 0.3f, false},
                          Case{"after the delay", 0.6f, false}, Case{"stacked, in its punch", 0.1f, true},
                          Case{"stacked, waiting", 0.8f, true}, Case{"stacked, flying", 1.5f, true},
                          Case{"stacked, banked", 2.5f, true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlayFromGameplay();
        if (c.onUI) Game().SetMoneyCollectSelection(GameController::MoneyCollectSelection::onUI);
        prefs().SetFloat(Data::TotalCurrency, 100);
        Game().Collect(world.CreateObject("Pickup"), 5, true, true);
        // If the restart banked this one too, the wallet would read 112 instead of 105.
        if (!c.onUI) Game().Collect(world.CreateObject("Pickup"), 7, false, true);  // unbanked: dropped by a retry
        Seconds(c.before);
        Game().RestartGame();
        Frames(2);
        EXPECT_EQ(scenes->activeSceneName(), "TestPanels");
        EXPECT_EQ(Wallet(), 105);
        EXPECT_FALSE(prefs().HasUnsavedChanges());
        // Gives a delayed banking left over from the old scene time to run; it would raise the
        // wallet to 110.
        Seconds(1);
        EXPECT_EQ(Wallet(), 105);
        EXPECT_EQ(Session().Value, 0);
    }
}

TEST_F(GameControllerTest, CollectUnsavedAddsToTheLevelAndIsBankedAtCompletion) {
    PlayFromGameplay();
    prefs().SetFloat(Data::TotalCurrency, 100);
    platform::SceneObject& pickup = world.CreateObject("Pickup");
    Game().Collect(pickup, 5, false, false);
    // Just past the half-second delay, after which an unsaved pickup is added to the level's
    // currency and the wallet is unchanged.
    Seconds(0.6f);
    EXPECT_EQ(Session().Value, 5);
    EXPECT_EQ(Wallet(), 100);
    EXPECT_NE(world.Find("Pickup"), nullptr);  // kept when asked
    // Completion moves the 5 from the level into the wallet, so 100 becomes 105.
    Game().LevelCompleted();
    EXPECT_EQ(Wallet(), 105);
}

TEST_F(GameControllerTest, CollectOnTheInterfaceStacksOnTheCounter) {
    PlayFromGameplay();
    Game().SetMoneyCollectSelection(GameController::MoneyCollectSelection::onUI);
    platform::SceneObject& pickup = world.CreateObject("Pickup");
    // The counter shows the amount at once, but the level's currency gets it only after the
    // counter's animation, hence the long wait below.
    Game().Collect(pickup, 5, false);
    EXPECT_EQ(TextAt("Canvas/SafeArea/GamePlayPanel/CollectableCounter/Text"), "+5");
    Seconds(2.5f);
    EXPECT_EQ(Session().Value, 5);
}

TEST_F(GameControllerTest, CollectMoneyBanksAtOnce) {
    PlayFromGameplay();
    prefs().SetFloat(Data::TotalCurrency, 100);
    // Cleared by the direct banking and not added: the wallet becomes 100 + 7 and not 127.
    Session().Value = 20;
    Game().CollectMoney(7);
    EXPECT_EQ(Session().Value, 0);
    EXPECT_EQ(Wallet(), 107);
    EXPECT_EQ(Count("wallet"), 1);
    EXPECT_FALSE(prefs().HasUnsavedChanges());
}

TEST_F(GameControllerTest, ASceneWithoutAGameplayPanelStillCountsPickups) {
    // Set to collect on the interface although there is no panel to show it, so the controller has
    // to fall back.
    const char* scene = R"({"objects": [{"id": "game", "name": "GameController", "components": [
        {"class": "GameController", "fields": {"sessionCurrency": "SessionCurrency", "passLevel": true,
                                               "moneyCollectSelection": "onUI"}}]}]})";
    ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, scene, "scenes/bare.json"));
    Frames(1);
    platform::SceneObject& pickup = world.CreateObject("Pickup");
    Game().Collect(pickup, 4, false);
    EXPECT_TRUE(platform::Log::Contains("Collect: the scene has no GamePlayPanel"));
    // No frame has passed since the pickup: without a counter to animate, the amount is added
    // directly.
    EXPECT_EQ(Session().Value, 4);
    Game().LevelCompleted();  // no panel manager: nothing to complete from
    EXPECT_EQ(prefs().GetInt(Data::Level), 1);
    Game().GameOver();
    EXPECT_TRUE(platform::Log::Contains("GameOver: the scene has no panel manager"));
}

TEST_F(GameControllerTest, UnsetAssetsAreReportedAndNothingBreaks) {
    // The session currency is left out and the one upgrade is null. The messages name the object
    // and the index, so that the faulty entry can be found in the scene.
    const char* scene = R"({"objects": [{"id": "game", "name": "Flow", "components": [
        {"class": "GameController", "fields": {"Upgrades": [null]}}]}]})";
    ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, scene, "scenes/unset.json"));
    EXPECT_TRUE(platform::Log::Contains("GameController on \"Flow\": sessionCurrency is not set"));
    EXPECT_TRUE(platform::Log::Contains("GameController on \"Flow\": Upgrades[0] is not set"));
    // Banking works without the session currency: the wallet starts at 0 here and holds 3
    // afterwards.
    Game().CollectMoney(3);
    EXPECT_EQ(Wallet(), 3);
    // There is no session currency to clear, so the call only has to return.
    Game().ResetCollectable();
}

TEST_F(GameControllerTest, OpenInstagramPageOpensTheProfileLinkSetting) {
    std::vector<std::string> opened;
    // The opener records the address instead of opening it, and the policy is given the one scheme
    // that the link uses.
    world.EmplaceSystem<platform::Application>(platform::UrlPolicy({"instagram"}), [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    platform::ProjectSettings settings;
    settings.profileLink = "instagram://user?username=test.account";
    // The settings are handed over on construction, so a new scene manager is needed. The
    // fixture's pointer is set again below, because the loading helpers go through it.
    world.EmplaceSystem<platform::SceneManager>(world, *db, platform::BuildList(BuildScenes()), settings);
    scenes = world.GetSystem<platform::SceneManager>();
    LoadPanels();
    Game().OpenInstagramPage();
    EXPECT_EQ(opened, std::vector<std::string>{"instagram://user?username=test.account"});
}

TEST_F(GameControllerTest, SoundHoldersRegisterTheirOwnInstance) {
    const char* merge = R"({"objects": [{"id": "game", "name": "Merge", "components": [
        {"class": "MergeGateGameController", "fields": {"sessionCurrency": "SessionCurrency",
                                                        "mergeSound": "MergeSound", "spraySound": "SpraySound"}}]}]})";
    ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, merge, "scenes/merge.json"));
    ASSERT_NE(MergeGateGameController::instance(), nullptr);
    // Both accessors lead to the same object: the derived controller also fills the place of the
    // base one.
    EXPECT_EQ(static_cast<GameController*>(MergeGateGameController::instance()), GameController::instance());
    EXPECT_EQ(MergeGateGameController::instance()->mergeSound->name(), "MergeSound");

    const char* runner = R"({"objects": [{"id": "game", "name": "Runner", "components": [
        {"class": "RunnerGameController", "fields": {"collectableSound": "CollectableSound"}}]}]})";
    // Loaded into the same world while the merge controller is still there, so the runner one is
    // the duplicate.
    ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, runner, "scenes/runner.json"));
    Frames(1);
    EXPECT_EQ(RunnerGameController::instance(), nullptr);  // a second controller in the scene removes itself
    EXPECT_EQ(world.Find("Runner")->GetComponent<RunnerGameController>(), nullptr);
}

// The scene for a level number, through the next-level button of the completion panel.
class SceneChoiceTest : public GameControllerTest {
protected:
    // The loader and the panels take the first two places and the levels follow, so 12 scenes hold
    // 10 levels.
    std::vector<std::string> BuildScenes() const override {
        std::vector<std::string> s{"Loader", "TestPanels"};
        for (int i = 1; i <= 10; ++i) s.push_back("Level " + std::to_string(i));
        return s;
    }
};

TEST_F(SceneChoiceTest, TwelveScenesAndTheirLogLines) {
    struct Case {
        int level;  // after the completion
        const char* line;
        const char* scene;
    };
    // Level numbers wrap round the 10 level scenes: 11 gives (11 - 1) % 10 + 1 = 1 and 20 gives
    // 10. In this table the multiples of ten log the Check 1 line, where the plain remainder would
    // be 0.
    const Case cases[] = {
        {1, "Check 2: Real Level - 1 , Scene Count - 12", "Level 1"},
        {10, "Check 1: Real Level - 10 , Scene Count - 12", "Level 10"},
        {11, "Check 2: Real Level - 1 , Scene Count - 12", "Level 1"},
        {20, "Check 1: Real Level - 10 , Scene Count - 12", "Level 10"},
    };
    PlayFromGameplay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Drops the lines of the load and of the case before, since exactly one line is expected
        // below.
        platform::Log::ClearCapture();
        prefs().SetInt(Data::Level, c.level);
        Session().Value = 9;
        // Raised directly, without opening the completion panel; the controller listens to the
        // event and picks the scene for the level stored above.
        LevelCompletedPanel::OnNextLevelButtonPressed.Raise();
        EXPECT_EQ(Session().Value, 0);
        ASSERT_EQ(platform::Log::Captured().size(), 1u);
        EXPECT_EQ(platform::Log::Captured()[0], c.line);
        Frames(1);  // the scene loads at the end of the frame
        EXPECT_EQ(scenes->activeSceneName(), c.scene);
    }
}

// Stored data can hold any level: the largest int is completed without wrapping round, and below 1 plays level 1.
TEST_F(SceneChoiceTest, StoredLevelsOutOfRangeStillLoadALevelScene) {
    // The largest int, 2147483647, stays as it is on completion and its last digit picks Level 7.
    // The values below 1 read as level 1, so completing them stores 2.
    const struct {
        int stored, after;
        const char* scene;
    } cases[] = {{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), "Level 7"},
                 {0, 2, "Level 2"},
                 {-5, 2, "Level 2"},
                 {std::numeric_limits<int>::min(), 2, "Level 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        PlayFromGameplay(c.stored);
        Game().LevelCompleted();
        EXPECT_EQ(prefs().GetInt(Data::Level), c.after);
        Game().LoadNextLevel();
        Frames(1);
        EXPECT_EQ(scenes->activeSceneName(), c.scene);
    }
}

TEST_F(SceneChoiceTest, SameSceneLevelsReloadTheActiveScene) {
    PlayFromGameplay();
    // The build list has level scenes here, yet with passLevel off the active scene is loaded
    // again in place of one of them.
    Game().passLevel = false;
    platform::Ref<platform::SceneObject> canvas(Object("Canvas"));
    Game().LoadNextLevel();
    Frames(1);
    EXPECT_FALSE(canvas);
    EXPECT_EQ(scenes->activeSceneName(), "TestPanels");
}

class NoLevelScenesTest : public GameControllerTest {
protected:
    // Two scenes that are not levels, so there is nothing to wrap the level number round; a
    // remainder by zero would be the danger.
    std::vector<std::string> BuildScenes() const override { return {"Loader", "TestPanels"}; }
};

TEST_F(NoLevelScenesTest, NextLevelWithNoLevelScenesIsReportedAndLoadsNothing) {
    PlayFromGameplay(3);
    Game().LevelCompleted();
    // The call reports the problem and returns without asking for a load, so the completion panel
    // stays open.
    Game().LoadNextLevel();
    EXPECT_TRUE(platform::Log::Contains("LoadNextLevel: the build list holds no level scenes (2 scenes"));
    EXPECT_FALSE(scenes->loadPending());
    EXPECT_EQ(prefs().GetInt(Data::Level), 4);  // the completion is kept
    EXPECT_EQ(Current(), "LevelCompletedPanel");
}

// The loader scene, with scenes of its own in a scratch content folder.
class LoaderTest : public testing_support::WorldTest {
protected:
    std::filesystem::path root;
    std::unique_ptr<platform::AssetDatabase> db;
    platform::SceneManager* scenes = nullptr;

    void SetUp() override {
        // The process id keeps test runs at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("pr_loader_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        const char* loader = R"({"objects": [{"name": "Loader", "components": [{"class": "LevelController"}]}]})";
        Write("Loader", loader);
        // The first level holds a loader object as well, which lets a test start the loader in the
        // very scene it would choose.
        Write("Level 1", R"({"objects": [{"name": "One"}, {"name": "Loader", "components": [{"class": "LevelController"}]}]})");
        Write("Level 2", R"({"objects": [{"name": "Two"}]})");
        world.EmplaceSystem<platform::Prefs>();
        db = std::make_unique<platform::AssetDatabase>(root);
        // Two places come before the levels, as in the game's own list. Menu has no file in the
        // scratch folder, so a wrong index that lands on it could not load.
        scenes = &world.EmplaceSystem<platform::SceneManager>(
            world, *db, platform::BuildList({"Loader", "Menu", "Level 1", "Level 2"}), platform::ProjectSettings{});
    }
    void TearDown() override {
        // The objects go while the asset database still exists: it is a member of this fixture and
        // is destroyed before the world in the base class.
        for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        std::filesystem::remove_all(root, ec);
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a scene is loaded from it.
    void Write(const std::string& scene, const char* text) { std::ofstream(root / "scenes" / (scene + ".json")) << text; }
};

TEST_F(LoaderTest, SendsTheAppToTheCurrentLevelsSceneAfterOneFrame) {
    // With two level scenes, level 3 wraps to the first and level 4 to the second.
    const std::pair<int, const char*> table[] = {{1, "Level 1"}, {2, "Level 2"}, {3, "Level 1"}, {4, "Level 2"}};
    for (auto [level, scene] : table) {
        SCOPED_TRACE(level);
        platform::Prefs::Of(world).SetInt(Data::Level, level);
        ASSERT_TRUE(scenes->LoadSceneNow("Loader"));
        Frames(1);  // Start: the routine waits a frame
        EXPECT_EQ(scenes->activeSceneName(), "Loader");
        // The routine asks for the scene in this frame, and the load is done by its end.
        Frames(1);
        EXPECT_EQ(scenes->activeSceneName(), scene);
    }
}

TEST_F(LoaderTest, AStoredLevelBelowOnePlaysLevelOne) {
    for (int level : {0, -5, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(level);
        // Keeps the message of the value before from satisfying the check below.
        platform::Log::ClearCapture();
        platform::Prefs::Of(world).SetInt(Data::Level, level);
        ASSERT_TRUE(scenes->LoadSceneNow("Loader"));
        Frames(2);
        EXPECT_EQ(scenes->activeSceneName(), "Level 1");
        EXPECT_TRUE(platform::Log::Contains("Stored level " + std::to_string(level) + " is below 1; it reads as level 1"));
    }
}

TEST_F(LoaderTest, DoesNotReloadTheSceneThatIsAlreadyActive) {
    platform::Prefs::Of(world).SetInt(Data::Level, 1);
    ASSERT_TRUE(scenes->LoadSceneNow("Level 1"));
    // An object of the loaded scene; a reload would destroy it and turn the reference false,
    // though the scene's name would be the same.
    platform::Ref<platform::SceneObject> one(world.Find("One"));
    Frames(3);
    EXPECT_TRUE(one);
    // The flag is set although nothing was loaded: being in the right scene already counts as
    // done.
    EXPECT_TRUE(world.Find("Loader")->GetComponent<LevelController>()->isNextSceneLoaded);
}

TEST_F(LoaderTest, StopLoadRoutineLoadsAtOnceAndOnlyOnce) {
    platform::Prefs::Of(world).SetInt(Data::Level, 2);
    ASSERT_TRUE(scenes->LoadSceneNow("Loader"));
    auto* loader = world.Find("Loader")->GetComponent<LevelController>();
    // Starts the routine, which is now waiting out its frame.
    Frames(1);
    loader->StopLoadRoutine();
    EXPECT_TRUE(loader->isNextSceneLoaded);
    // The load is only requested here; the scene changes at the end of the next frame.
    EXPECT_TRUE(scenes->loadPending());
    loader->StopLoadRoutine();  // already on its way: nothing more
    Frames(1);
    EXPECT_EQ(scenes->activeSceneName(), "Level 2");
}
