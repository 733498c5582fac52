// Ring purchases and the speed upgrade, and the tutorial from its first step to the play button.
#include "ClickerFixture.h"
#include "clicker/AddRingUpgradeController.h"
#include "clicker/SpeedUpgradeController.h"
#include "clicker/UpgradeRingsButtonController.h"
#include "framework/Data.h"
#include "framework/DataAssets.h"
#include "framework/GameController.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "runner/PlayerController.h"
#include "ui/PlayButtonController.h"
#include "ui/TutorialPanel.h"
#include "ui/UpgradePanel.h"

namespace fill_test {
namespace {

using Type = HolderController::HolderType;

class RingUpgradeTest : public ClickerTest {
protected:
    UpgradeVariable ringVar, speedVar;
    AddRingUpgradeController* addRing = nullptr;
    SpeedUpgradeController* speed = nullptr;
    platform::Button *addRingButton = nullptr, *speedButton = nullptr;
    HolderController *s0 = nullptr, *s1 = nullptr;
    MergeAreaController* area = nullptr;
    TutorialPanel* tutorial = nullptr;
    platform::Image* upgradePanelImage = nullptr;
    int playHints = 0;
    void PlayHint() { ++playHints; }

    template <class T>
    T& Buyer(const std::string& name, UpgradeVariable& var, platform::Button*& ui) {
        SceneObject& b = world.CreateObject(name);
        b.SetActive(false);
        ui = &b.AddComponent<platform::Button>();
        T& c = b.AddComponent<T>();
        c.upgradeVar = &var;
        b.SetActive(true);
        return c;
    }

    void SetUp() override {
        ClickerTest::SetUp();
        ringVar.UpgradeName = "AddRing";
        ringVar.InitialPrice = 10;
        speedVar.UpgradeName = "RingSpeed";
        speedVar.InitialPrice = 20;
        world.CreateObject("Game").AddComponent<GameController>();  // writes the first-run defaults
        prefs().SetFloat(Data::TotalCurrency, 1000);
        SceneObject& up = world.CreateObject("UpgradePanel");
        up.SetActive(false);
        up.AddComponent<UpgradePanel>();
        upgradePanelImage = &up.AddComponent<platform::Image>();
        up.SetActive(true);
        SceneObject& t = world.CreateObject("Tutorial");
        tutorial = &t.AddComponent<TutorialPanel>();
        for (auto* field : {&tutorial->handImage, &tutorial->addRingButton, &tutorial->upgradeSpeedButton,
                            &tutorial->playButton, &tutorial->brush})
            *field = platform::Ref<SceneObject>(&world.CreateObject("Target", &t.transform()));
        SceneObject& text = world.CreateObject("Hint", &t.transform());
        text.AddComponent<platform::TextLabel>();
        tutorial->tutorialText = platform::Ref<SceneObject>(&text);
        TutorialPanel::OnPlayButtonActivated.Subscribe(this, &RingUpgradeTest::PlayHint);
        s0 = &MakeHolder("Slot 0", Type::mergeArea, Vec3(-3, -2, 20));
        s1 = &MakeHolder("Slot 1", Type::mergeArea, Vec3(0, -2, 20));
        MakeSpline(3);
        area = &MakeArea();
        addRing = &Buyer<AddRingUpgradeController>("AddRing", ringVar, addRingButton);
        speed = &Buyer<SpeedUpgradeController>("Speed", speedVar, speedButton);
        Frames(1);
        // Listed after the manager's first frame, which would hide it with every other panel.
        PanelManager::instance()->_panels.emplace_back(up.GetComponent<UpgradePanel>());
        Recheck();
    }
    void TearDown() override {
        TutorialPanel::OnPlayButtonActivated.Unsubscribe(this, &RingUpgradeTest::PlayHint);
        ClickerTest::TearDown();
    }
    int Step() { return prefs().GetInt(Data::Tutorial, 0); }
    std::string Hint() { return tutorial->tutorialText->GetComponent<platform::TextLabel>()->text(); }
    void Recheck() { GameController::OnTotalMoneyChanged.Raise(); }
};

TEST_F(RingUpgradeTest, TheSpeedButtonIsOffAtStepOneWhateverTheWallet) {
    prefs().SetInt(Data::Tutorial, 1);
    Recheck();
    EXPECT_FALSE(speedButton->interactable());
    prefs().SetInt(Data::Tutorial, 2);
    Recheck();
    EXPECT_TRUE(speedButton->interactable());
    prefs().SetFloat(Data::TotalCurrency, 5);
    Recheck();
    EXPECT_FALSE(speedButton->interactable());
}

struct SpeedBuyCase {
    int step;
    int stepAfter;
    bool markedPressed;
    int playHints;
};
class SpeedBuyTest : public RingUpgradeTest, public testing::WithParamInterface<SpeedBuyCase> {};

TEST_P(SpeedBuyTest, BuyingSpeedRaisesItAndMovesTheTutorialOnlyAtFour) {
    prefs().SetInt(Data::Tutorial, GetParam().step);
    Recheck();
    speedButton->Press();
    EXPECT_FLOAT_EQ(spline->ringSpeed, 4.1f);  // the first-run speed 4, plus one step
    EXPECT_EQ(Step(), GetParam().stepAfter);
    EXPECT_EQ(tutorial->speedButtonPressed, GetParam().markedPressed);
    EXPECT_EQ(playHints, GetParam().playHints);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), 980);
}

INSTANTIATE_TEST_SUITE_P(Steps, SpeedBuyTest,
                         testing::Values(SpeedBuyCase{2, 2, true, 0}, SpeedBuyCase{3, 3, true, 0},
                                         SpeedBuyCase{4, 5, false, 1}, SpeedBuyCase{6, 6, false, 0}));

// While the tutorial shows and waits for a purchase, it holds what it does not need: a third ring, a second speed
// step, anything else. Held buttons look disabled; from the play hint on, and without the tutorial, nothing is held.
TEST_F(RingUpgradeTest, TheTutorialHoldsThePurchasesItDoesNotNeed) {
    UpgradeVariable otherVar;
    otherVar.UpgradeName = "Other";
    otherVar.InitialPrice = 10;
    platform::Button* otherButton = nullptr;
    Buyer<UpgradeButtonController>("Other", otherVar, otherButton);
    struct Case {
        int step;
        bool ring, speed, other;
    };
    const Case cases[] = {{1, true, false, false}, {2, true, true, false}, {3, false, true, false},
                          {4, false, true, false}, {5, true, true, true},   {6, true, true, true}};
    for (const Case& c : cases) {
        prefs().SetInt(Data::Tutorial, c.step);
        Recheck();
        EXPECT_EQ(addRingButton->interactable(), c.ring) << c.step;
        EXPECT_EQ(speedButton->interactable(), c.speed) << c.step;
        EXPECT_EQ(otherButton->interactable(), c.other) << c.step;
    }
    prefs().SetInt(Data::Tutorial, 2);
    speedButton->Press();
    EXPECT_TRUE(tutorial->speedButtonPressed);
    EXPECT_FALSE(speedButton->interactable()) << "one speed step is all the tutorial needs";
    EXPECT_TRUE(addRingButton->interactable());

    tutorial->sceneObject().SetActive(false);
    prefs().SetInt(Data::Tutorial, 3);
    Recheck();
    EXPECT_TRUE(addRingButton->interactable() && speedButton->interactable() && otherButton->interactable())
        << "a tutorial that is not shown holds nothing";
}

// The tutorial waits for a purchase the wallet cannot pay: it moves on to the play button at once.
TEST_F(RingUpgradeTest, AnUnpayablePurchaseSendsTheTutorialToThePlayButton) {
    SceneObject& play = world.CreateObject("Play");
    play.AddComponent<platform::Image>().SetEnabled(false);
    play.AddComponent<platform::Button>().SetEnabled(false);
    play.AddComponent<PlayButtonController>();
    tutorial->addRingButton = platform::Ref<SceneObject>(&addRing->sceneObject());
    tutorial->upgradeSpeedButton = platform::Ref<SceneObject>(&speed->sceneObject());
    prefs().SetInt(Data::Tutorial, 1);
    prefs().SetFloat(Data::TotalCurrency, 9);  // the ring costs 10
    Recheck();
    Frames(1);
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(playHints, 1);
    EXPECT_TRUE(play.GetComponent<platform::Image>()->enabled()) << "shown, although the step read 1 before";
    EXPECT_TRUE(play.GetComponent<platform::Button>()->enabled());

    // At step 4 the speed step is awaited: affordable, the tutorial waits; unaffordable, it moves on.
    prefs().SetInt(Data::Tutorial, 4);
    prefs().SetFloat(Data::TotalCurrency, 20);
    Frames(1);
    EXPECT_EQ(Step(), 4);
    prefs().SetFloat(Data::TotalCurrency, 19);
    Frames(1);
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(playHints, 2);
}

TEST_F(RingUpgradeTest, AtStepZeroBuyingARingLeavesTheStep) {
    addRingButton->Press();
    Frames(10);
    EXPECT_EQ(Step(), 0);
    EXPECT_NE(s0->GetCurrentObject(), nullptr);
}

TEST_F(RingUpgradeTest, WithEverySlotTakenARingIsChargedAndNoneCreated) {
    addRingButton->Press();
    addRingButton->Press();
    Frames(10);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), 980);
    Recheck();
    EXPECT_TRUE(addRingButton->interactable());  // the wallet alone decides this button
    addRingButton->Press();
    Frames(10);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Data::TotalCurrency, 0), 970);
    size_t rings = 0;
    for (SceneObject* o : world.RootObjects()) {
        std::vector<MergeGateController*> found;
        o->GetComponentsInChildren<MergeGateController>(found, true);
        rings += found.size();
    }
    EXPECT_EQ(rings, 2u);
}

TEST_F(RingUpgradeTest, TheFillSceneButtonRaisesItsEvent) {
    SceneObject& b = world.CreateObject("UpgradeRings");
    auto& c = b.AddComponent<UpgradeRingsButtonController>();
    PlayButtonController::OnPlayButtonPressed.Raise();
    EXPECT_FALSE(spline->isFillScene);
    c.OnUpgradeButtonClicked();
    EXPECT_TRUE(spline->isFillScene);
}

TEST_F(RingUpgradeTest, TutorialFromStepOneToSix) {
    SceneObject& runner = world.CreateObject("Runner");
    runner.AddComponent<PlayerController>();
    prefs().SetInt(Data::Tutorial, 1);
    Frames(1);

    addRingButton->Press();  // add-ring: 1 -> 2
    Frames(10);
    EXPECT_EQ(Step(), 2);
    EXPECT_FALSE(tutorial->isMovement);
    EXPECT_TRUE(upgradePanelImage->enabled());

    addRingButton->Press();  // the second ring is made at step 2: the merge hint, then 3
    Frames(10);
    EXPECT_EQ(Step(), 3);
    EXPECT_TRUE(tutorial->isMovement);
    EXPECT_EQ(Hint(), "Merge the rings ");
    EXPECT_FALSE(upgradePanelImage->enabled());

    Drag(s0->transform().position(), s1->transform().position());  // merge: the hint now shows the placing
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Hint(), "Place the ring ");
    EXPECT_TRUE(tutorial->isMovement);
    ASSERT_NE(RingOn(*s1), nullptr);
    EXPECT_EQ(RingOn(*s1)->availableVersion, Version::two);

    HolderController& container = *containers[0]->GetComponent<HolderController>();
    Drag(s1->transform().position(), containers[0]->transform().position());  // place: 3 -> 4
    EXPECT_EQ(RingOn(container)->availableVersion, Version::two);
    EXPECT_EQ(Step(), 4);
    EXPECT_FALSE(tutorial->isMovement);
    EXPECT_EQ(Hint(), "Increase the speed of the ring");

    Recheck();
    ASSERT_TRUE(speedButton->interactable());
    speedButton->Press();  // speed: 4 -> 5 and the play hint
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(playHints, 1);

    spline->ClickerIncreaseRingSpeeds();  // tap: writes 6, and the play hint writes 5 again
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(playHints, 2);

    PlayButtonController::OnPlayButtonPressed.Raise();  // play: 5 -> 6
    EXPECT_EQ(Step(), 6);
}

}  // namespace
}  // namespace fill_test
