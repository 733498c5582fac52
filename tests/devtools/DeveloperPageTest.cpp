// The developer page in a shipped level scene: opened from the start panel's DEV button, listing the tuning assets,
// its edits seen by the game at once, and its start, restart and back buttons.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "devtools/ButtonData.h"
#include "devtools/SetVariables.h"
#include "devtools/VariableManager.h"
#include "devtools/VariablesData.h"
#include "framework/DataAssets.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/Sprite.h"
#include "platform/core/DeveloperTools.h"
#include "platform/render/Material.h"
#include "ui/GamePlayPanel.h"
#include "ui/StartPanel.h"
#include "ui/UpgradePanel.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {
const std::string kSafe = "Canvas/SafeArea/";
const std::string kPage = kSafe + "DeveloperPage";
const std::string kEditor = kSafe + "DeveloperEditor";
const std::string kDev = kSafe + "StartPanel/DeveloperPageButton";
}  // namespace

class DeveloperPageTest : public ShellTest {
protected:
    bool ShippedBuildList() const override { return true; }

    void SetUp() override {
        ShellTest::SetUp();
        world.EmplaceSystem<platform::DeveloperTools>(true);
    }

    VariableManager& Page() { return *ComponentAt<VariableManager>(kPage); }
    SetVariables& Editor() { return *ComponentAt<SetVariables>(kEditor); }
    // The list button of the asset with this name.
    std::string ListButton(const std::string& asset) { return kPage + "/List/" + asset; }
    // Opens the page from the start panel and the asset's editor from the list.
    void OpenEditor(const std::string& asset) {
        Press(kDev);
        ASSERT_TRUE(Shown(kPage));
        Press(ListButton(asset));
        ASSERT_TRUE(Shown(kEditor));
    }
    platform::InputField* Row(size_t i) {
        return Editor().inputFields.at(i)->transform().GetChild(0)->sceneObject().GetComponent<platform::InputField>();
    }
};

TEST_F(DeveloperPageTest, TheDevButtonShowsOnlyWithTheDeveloperSwitch) {
    world.EmplaceSystem<platform::DeveloperTools>(false);
    LoadPanels("Level 1");
    EXPECT_EQ(Current(), "StartPanel");
    EXPECT_FALSE(Shown(kDev));  // a player's build: the template's flag is off and so is the switch
    world.EmplaceSystem<platform::DeveloperTools>(true);
    LoadPanels("Level 1");
    EXPECT_TRUE(Shown(kDev));
    EXPECT_FALSE(Shown(kPage));
    Press(kDev);
    EXPECT_TRUE(Shown(kPage));
    EXPECT_EQ(Current(), "StartPanel");  // the page opens over the start panel
}

TEST_F(DeveloperPageTest, EveryLevelOfEveryModeOpensThePageFromItsStartPanel) {
    const auto& levels = scenes->buildList().levels();
    ASSERT_GE(levels.size(), 10u);
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        LoadPanels(level);
        ASSERT_EQ(Current(), "StartPanel");
        ASSERT_TRUE(Shown(kDev));
        Press(kDev);
        EXPECT_TRUE(Shown(kPage));
        EXPECT_EQ(Object(kPage + "/List")->transform().childCount(), Page().variablesData->Variables.size());
        Press(ListButton("PlayerSpeed"));
        EXPECT_TRUE(Shown(kEditor));
        EXPECT_EQ(Editor().inputFields.size(), 2u);
        Press(kEditor + "/BackButton");
        Press(kPage + "/BackButton");
        EXPECT_FALSE(Shown(kPage));
    }
}

TEST_F(DeveloperPageTest, TheListNamesEveryTuningAssetWithTheIconOfItsKind) {
    LoadPanels("Level 1");
    Press(kDev);
    VariableManager& page = Page();
    const auto& assets = page.variablesData->Variables;
    platform::SceneObject* list = Object(kPage + "/List");
    ASSERT_EQ(list->transform().childCount(), assets.size());
    for (size_t i = 0; i < assets.size(); ++i) {
        platform::SceneObject& b = list->transform().GetChild(i)->sceneObject();
        EXPECT_EQ(b.GetComponentInChildren<platform::TextLabel>()->text(), assets[i]->name());
        EXPECT_EQ(b.name(), assets[i]->name());
        EXPECT_EQ(b.GetComponent<ButtonData>()->currentObject, assets[i]);
        EXPECT_EQ(b.GetComponent<ButtonData>()->SetVariables.Get(), &Editor());
        platform::Sprite* icon = b.transform().GetChild(1)->sceneObject().GetComponent<platform::Image>()->sprite();
        EXPECT_NE(icon, nullptr) << assets[i]->name();
        EXPECT_EQ(icon, page.Icons(assets[i]));
    }
    // Every asset the level's components hold that the page edits is on the list: the runner's speed and limits,
    // both currencies and every upgrade of the level flow.
    auto listed = [&](const platform::Asset* a) { return std::find(assets.begin(), assets.end(), a) != assets.end(); };
    for (UpgradeVariable* u : Game().Upgrades) EXPECT_TRUE(listed(u)) << u->name();
    EXPECT_TRUE(listed(Game().sessionCurrency));
    EXPECT_TRUE(listed(Game().totalCurrency));
    EXPECT_TRUE(listed(db->Load<FloatVariable>("PlayerSpeed")));
    EXPECT_TRUE(listed(db->Load<ClampVariable>("PlatformLimits")));

    // One icon per kind, each its own; none for a kind the page does not know.
    IntListVariable il;
    FloatListVariable fl;
    BoolVariable b;
    ClampVariable c;
    FloatVariable f;
    IntVariable i;
    StringVariable s;
    UpgradeVariable u;
    Materials m;
    std::vector<platform::Sprite*> icons;
    for (platform::Asset* a : std::initializer_list<platform::Asset*>{&il, &fl, &b, &c, &f, &i, &s, &u}) {
        platform::Sprite* icon = page.Icons(a);
        EXPECT_NE(icon, nullptr) << a->AssetClass();
        EXPECT_EQ(std::count(icons.begin(), icons.end(), icon), 0) << a->AssetClass() << " shares an icon";
        icons.push_back(icon);
    }
    EXPECT_EQ(page.Icons(&m), nullptr);
    EXPECT_EQ(page.Icons(nullptr), nullptr);
}

TEST(DeveloperPageContentTest, ThePageListsEveryTuningAssetOfTheContent) {
    // Every asset of a kind the page edits, wherever it lies under content/assets, is on the page's list: a mode that
    // adds one adds it to the DeveloperPage template too.
    namespace fs = std::filesystem;
    const fs::path content(PR_SOURCE_DIR "/content");
    std::ifstream page(content / "templates" / "DeveloperPage.json");
    const nlohmann::json t = nlohmann::json::parse(page);
    std::vector<std::string> listed;
    for (const auto& child : t["children"])
        for (const auto& c : child.value("components", nlohmann::json::array()))
            if (c["class"] == "VariablesData") listed = c["fields"]["Variables"].get<std::vector<std::string>>();
    ASSERT_FALSE(listed.empty());
    const std::vector<std::string> kinds = {"IntListVariable", "FloatListVariable", "BoolVariable", "ClampVariable",
                                            "FloatVariable", "IntVariable", "StringVariable", "UpgradeVariable"};
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content / "assets")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream f(entry.path());
        const nlohmann::json a = nlohmann::json::parse(f, nullptr, false);
        if (!a.is_object() || std::find(kinds.begin(), kinds.end(), a.value("class", "")) == kinds.end()) continue;
        ++found;
        EXPECT_NE(std::find(listed.begin(), listed.end(), entry.path().stem().string()), listed.end())
            << entry.path() << " is not on the developer page";
    }
    EXPECT_GT(found, 10);
}

TEST_F(DeveloperPageTest, PagesMoveUpWhenTheUpgradeButtonsShareTheStartPanel) {
    LoadPanels("Level 1");
    Press(kDev);
    ASSERT_TRUE(Page().upgradePanel);
    ASSERT_TRUE(Page().upgradePanel->isSelected(Panel::startPanel));
    EXPECT_EQ(Object(kPage)->transform().localPosition(), platform::Vec3(0, 250, 0));
    EXPECT_EQ(Object(kEditor)->transform().localPosition(), platform::Vec3(0, 250, 0));
}

TEST_F(DeveloperPageTest, AnEditedUpgradePriceIsWhatItsPurchaseButtonShowsAndCharges) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetFloat(Data::TotalCurrency, 100);
    LoadPanels("Level 1");
    const std::string price = kSafe + "UpgradePanel/Buttons/FireRateUpgradeButton/Face/Price";
    EXPECT_EQ(TextAt(price), "50");
    OpenEditor("FireRate");
    ASSERT_EQ(TextAt(kEditor + "/Rows/Name/Label"), "Name");
    EXPECT_EQ(Editor().RowText(2), "50");
    // Typed as a developer does: a press on the row, the old text erased, the new typed, Return.
    Press(kEditor + "/Rows/Initial Price/Input");
    EXPECT_TRUE(Row(2)->isFocused());
    for (int i = 0; i < 2; ++i) {
        world.input().BeginFrame();
        world.input().FeedKeyDown("Backspace");
        world.Step(kDt);
        world.input().BeginFrame();
        world.input().FeedKeyUp("Backspace");
        world.Step(kDt);
    }
    world.input().BeginFrame();
    world.input().FeedText("7");
    world.Step(kDt);
    EXPECT_EQ(Editor().RowText(2), "7");
    Press(kEditor + "/SaveButton");
    EXPECT_FALSE(Shown(kEditor));
    EXPECT_TRUE(Shown(kPage));
    EXPECT_EQ(db->Load<UpgradeVariable>("FireRate")->InitialPrice, 7);
    EXPECT_EQ(TextAt(price), "7");  // at once, with no change of the wallet
    Press(kPage + "/BackButton");
    EXPECT_FALSE(Shown(kPage));
    Press(kSafe + "UpgradePanel/Buttons/FireRateUpgradeButton");
    EXPECT_FLOAT_EQ(Wallet(), 93);
    EXPECT_EQ(prefs().GetInt("FireRateLevel", 0), 2);
}

TEST_F(DeveloperPageTest, StartGameStartsTheLevelAsTheStartAreaDoes) {
    LoadPanels("Level 1");
    static int started;
    started = 0;
    struct Note {
        static void Started() { ++started; }
    };
    StartPanel::OnGameStart.Subscribe(&Note::Started);
    Press(kDev);
    Press(kPage + "/StartButton");
    StartPanel::OnGameStart.Unsubscribe(&Note::Started);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Current(), "GamePlayPanel");
    EXPECT_FALSE(Shown(kPage));
    EXPECT_FALSE(Shown(kSafe + "StartPanel"));
    EXPECT_TRUE(PanelManager::instance()->_history.empty());
}

TEST_F(DeveloperPageTest, RestartErasesEveryKeyAndTheFirstRunDefaultsComeBackWithThePendingSaveKept) {
    // A store on disk with a save behind it and changes still waiting for the next one.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("pr-devpage-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                         std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(folder);
    const std::string file = (folder / "prefs.db").string();
    {
        platform::PreferenceStore store(file);
        auto& prefsSystem = world.EmplaceSystem<platform::Prefs>(store);
        (void)prefsSystem;
        LoadPanels("Level 1");
        prefs().SetInt(Data::Level, 4);
        prefs().SetFloat(Data::TotalCurrency, 900);
        prefs().SetInt("FireRateLevel", 3);
        prefs().SetString("Ring Container 2", "kept by a holder");
        ASSERT_TRUE(prefs().Save());
        prefs().SetInt(Data::Tutorial, 3);  // pending
        prefs().SetFloat(Data::HighscoreZPos, 12);
        ASSERT_TRUE(prefs().HasUnsavedChanges());

        Press(kDev);
        Press(kPage + "/RestartButton");
        Frames(2);  // the level scene loads again and its controller writes the first-run defaults
        EXPECT_EQ(scenes->activeSceneName(), "Level 1");
        EXPECT_EQ(prefs().GetInt(Data::Level, -1), 1);
        EXPECT_EQ(prefs().GetInt(Data::Tutorial, -1), 0);
        EXPECT_EQ(prefs().GetFloat(Data::TotalCurrency, -1), 0);
        EXPECT_EQ(prefs().GetFloat(Data::HighscoreZPos, -1), 0);
        EXPECT_EQ(prefs().GetInt("FireRateLevel", -1), 1);
        EXPECT_FALSE(prefs().HasKey("Ring Container 2"));
        EXPECT_EQ(prefs().GetFloat(Data::Version, 0), 1);
        EXPECT_EQ(Current(), "StartPanel");
        ASSERT_TRUE(prefs().Save());
        for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
        world.EmplaceSystem<platform::Prefs>();
    }
    // The file opens again and holds the fresh start, nothing of before.
    platform::PreferenceStore reopened(file);
    EXPECT_TRUE(reopened.IsPersistent());
    EXPECT_EQ(reopened.GetInt(Data::Level, -1), 1);
    EXPECT_EQ(reopened.GetFloat(Data::Version, 0), 1);
    EXPECT_FALSE(reopened.HasKey("Ring Container 2"));
    EXPECT_EQ(reopened.GetInt(Data::Tutorial, -1), 0);
    std::filesystem::remove_all(folder);
}
