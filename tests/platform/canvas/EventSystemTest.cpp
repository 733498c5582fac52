/*
 * Drives the canvas UI with simulated pointer input and checks what reaches buttons, event
 * triggers and pointer-over-UI queries. Tests lay out elements in canvas units around the screen
 * centre, feed taps, presses, moves and releases in screen pixels, then read back click counters,
 * control states and tints. Input is handled as the world steps, so a frame or a pointer event
 * runs between changing the scene and checking the UI's answer. EventTest supplies the canvas and
 * the counting buttons, while Probe and ClickTarget stand in for game components that own a
 * listener or are called by name.
 */
#include "CanvasFixture.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/EventTrigger.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/core/Log.h"

namespace canvas_test {
namespace {

class EventTest : public CanvasTest {
protected:
    // Not owned; set again for each test, since the test framework builds a new fixture object
    // every time.
    SceneObject* canvas = nullptr;
    void SetUp() override {
        CanvasTest::SetUp();
        canvas = &MakeCanvas();
    }
    // A 200 x 200 button centred at (x, y) in canvas units from the screen centre, counting its clicks.
    Button& MakeButton(const char* name, Vec2 at, int& clicks, SceneObject* parent = nullptr) {
        RectTransform& rt = MakeRect(name, parent ? *parent : *canvas, {200, 200}, at);
        // The Image is what the pointer hits and what the button tints: ButtonTintFollowsThePress
        // finds a target graphic though none is assigned by hand.
        rt.sceneObject().AddComponent<Image>();
        Button& b = rt.sceneObject().AddComponent<Button>();
        // Holds a reference to the caller's counter, so no click may be delivered once that
        // variable is out of scope.
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    // Half of a 1080 x 1920 screen. Tests add canvas offsets to it directly, which holds only
    // while one canvas unit is one pixel and y runs the same way in both.
    static constexpr Vec2 kCentre{540, 960};
};

TEST_F(EventTest, ClickGoesToTheTopElementOnly) {
    int below = 0, above = 0;
    MakeButton("Below", {0, 0}, below);
    MakeButton("Above", {50, 0}, above);  // later sibling: drawn on top
    Tap(kCentre + Vec2(20, 0));           // inside both
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // Above spans x from -50 to 150 around the centre and Below from -100 to 100, so 20 lies in
    // both and -80 only in Below.
    Tap(kCentre + Vec2(-80, 0));  // only inside the lower one
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
}

TEST_F(EventTest, HigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
    int front = 0, back = 0;
    SceneObject& overlay = MakeCanvas("Overlay", 5);
    MakeButton("Front", {0, 0}, front, &overlay);
    SceneObject& late = MakeCanvas("Late", 0);  // made later, lower order
    MakeButton("Back", {0, 0}, back, &late);
    Tap(kCentre);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

TEST_F(EventTest, ClickOnAChildGraphicReachesItsButton) {
    int clicks = 0;
    Button& b = MakeButton("Button", {0, 0}, clicks);
    RectTransform& label = MakeRect("Label", b.sceneObject(), {150, 60});
    // Text lets the pointer through by default. As a target the label is hit in front of the
    // button, so the click has to climb from the child to the parent that handles it.
    label.sceneObject().AddComponent<TextLabel>().SetRaycastTarget(true);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, NonInteractableButtonTakesNoClickAndStillCoversWhatIsBelow) {
    int below = 0, top = 0;
    MakeButton("Below", {0, 0}, below);
    Button& b = MakeButton("Top", {0, 0}, top);
    // Unlike switching the component off, this leaves the graphic in the raycast: the button
    // swallows the tap and Below must not get it.
    b.SetInteractable(false);
    Tap(kCentre);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(b.currentState(), Selectable::State::Disabled);
    EXPECT_EQ(b.targetGraphic()->tint(), b.colors().disabled);
    b.SetInteractable(true);
    Tap(kCentre);
    EXPECT_EQ(top, 1);
}

TEST_F(EventTest, PressThatLeavesTheButtonBeforeReleaseDoesNotClick) {
    int clicks = 0;
    MakeButton("Button", {0, 0}, clicks);
    Down(kCentre);
    // The button reaches 100 to each side of the centre, so 300 is well outside.
    Move(kCentre + Vec2(300, 0));
    Up(kCentre + Vec2(300, 0));
    EXPECT_EQ(clicks, 0);
    // Coming back before the release still clicks (down and up both over it).
    Down(kCentre);
    Move(kCentre + Vec2(300, 0));
    Move(kCentre);
    Up(kCentre);
    EXPECT_EQ(clicks, 1);
    // A press that starts outside and ends inside does not.
    Down(kCentre + Vec2(300, 0));
    Move(kCentre);
    Up(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, PressAndReleaseInOneFrameClicksOnce) {
    int clicks = 0;
    MakeButton("Button", {0, 0}, clicks);
    // Fed by hand so that press and release both arrive before a single Step. Looking only at
    // whether the pointer is held at the end of the frame would lose this click.
    world.input().BeginFrame();
    world.input().FeedPointerDown(kCentre);
    world.input().FeedPointerUp(kCentre);
    world.Step(kDt);
    EXPECT_EQ(clicks, 1);
    // Idle frames, to show that the finished press is not replayed.
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, ButtonTintFollowsThePress) {
    int clicks = 0;
    Button& b = MakeButton("Button", {0, 0}, clicks);
    Graphic* g = b.targetGraphic();
    ASSERT_NE(g, nullptr);
    Down(kCentre);
    EXPECT_EQ(b.currentState(), Selectable::State::Pressed);
    EXPECT_EQ(g->tint(), b.colors().pressed);
    EXPECT_EQ(g->color(), Color::White());  // the colour itself is left alone
    Up(kCentre);
    EXPECT_EQ(b.currentState(), Selectable::State::Highlighted);  // pointer still over it
    Move({10, 10});
    EXPECT_EQ(g->tint(), b.colors().normal);
}

TEST_F(EventTest, CanvasGroupsPassRaycastsThroughOrLockControls) {
    int below = 0, above = 0;
    MakeButton("Below", {0, 0}, below);
    SceneObject& group = MakeRect("Group", *canvas, {400, 400}).sceneObject();
    CanvasGroup& cg = group.AddComponent<CanvasGroup>();
    MakeButton("Above", {0, 0}, above, &group);

    // The group's children drop out of the raycast, so the tap falls through Above to Below.
    cg.SetBlocksRaycasts(false);
    Tap(kCentre);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);

    cg.SetBlocksRaycasts(true);
    // Now the group is hit again but locked: Above takes the tap without acting on it, and Below
    // stays at its earlier count of 1.
    cg.SetInteractable(false);
    Tap(kCentre);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);
    cg.SetInteractable(true);
    Tap(kCentre);
    EXPECT_EQ(above, 1);
}

// A control keeps the canvas groups above it between changes of the hierarchy: every way a group can come to lock
// it, or stop locking it, must reach its tint in the next frame.
TEST_F(EventTest, ControlsFollowTheGroupsAboveThemAsTheyChange) {
    int clicks = 0;
    SceneObject& outer = MakeRect("Outer", *canvas, {400, 400}).sceneObject();
    SceneObject& inner = MakeRect("Inner", outer, {400, 400}).sceneObject();
    SceneObject& elsewhere = MakeRect("Elsewhere", *canvas, {400, 400}).sceneObject();
    Button& b = MakeButton("Button", {0, 0}, clicks, &inner);
    Graphic* g = b.targetGraphic();
    // Runs exactly one frame before checking, which is the time a change has to reach the tint.
    // The unlocked tint is the normal one because the pointer is never put over the button here.
    auto expectLocked = [&](bool locked, const char* after) {
        Frames(1);
        SCOPED_TRACE(after);
        EXPECT_EQ(b.IsInteractable(), !locked);
        EXPECT_EQ(g->tint(), locked ? b.colors().disabled : b.colors().normal);
    };
    expectLocked(false, "no group");
    CanvasGroup& og = outer.AddComponent<CanvasGroup>();
    og.SetInteractable(false);
    expectLocked(true, "a locking group added above");
    og.SetEnabled(false);
    expectLocked(false, "the group switched off");
    og.SetEnabled(true);
    expectLocked(true, "switched on again");
    b.transform().SetParent(&elsewhere.transform(), false);
    expectLocked(false, "moved out from under it");
    CanvasGroup& second = elsewhere.AddComponent<CanvasGroup>();
    elsewhere.AddComponent<CanvasGroup>().SetInteractable(false);  // the second group of one object counts too
    expectLocked(true, "a second group on the new parent");
    // Locked before the other group is destroyed, so the control must stay locked through the one
    // that remains.
    second.SetInteractable(false);
    // Index 1 is the group added last, the locking one; the reference to the first stays in use
    // below.
    world.Destroy(*elsewhere.GetComponents<CanvasGroup>()[1]);
    expectLocked(true, "one of two locking groups gone");
    second.SetInteractable(true);
    expectLocked(false, "the other lets it through");
    // Off and on again with no frame between, so the cached groups must survive a toggle that no
    // frame ever sees.
    elsewhere.SetActive(false);
    elsewhere.SetActive(true);
    // Unlocked before the button moves back, so that the new group on Inner is the only one that
    // can lock it.
    og.SetInteractable(true);
    b.transform().SetParent(&inner.transform(), false);
    inner.AddComponent<CanvasGroup>().SetInteractable(false);
    expectLocked(true, "back under a new locking group");
}

TEST_F(EventTest, PointerOverUiAnswersForRaycastTargetsOfActiveCanvases) {
    RectTransform& panel = MakeRect("Panel", *canvas, {400, 400});
    Image& img = panel.sceneObject().AddComponent<Image>();
    RectTransform& textRt = MakeRect("Text", *canvas, {300, 100}, {0, 500});
    textRt.sceneObject().AddComponent<TextLabel>().SetText("Level 1");  // text takes no pointer by default

    struct Case {
        const char* what;
        Vec2 point;
        bool over;
    };
    // The panel covers 200 to each side of the centre, so 300 misses it. The text covers y offsets
    // 450 to 550, clear of the panel, so a hit there could come only from the text.
    const Case cases[] = {{"on the panel", kCentre, true},
                          {"beside it", kCentre + Vec2(300, 0), false},
                          {"on the text", kCentre + Vec2(0, 500), false}};
    for (const Case& c : cases) {
        Move(c.point);
        EXPECT_EQ(ui->IsPointerOverUI(), c.over) << c.what;
        // The static form looks the system up from the world and must agree with the member.
        EXPECT_EQ(CanvasSystem::IsPointerOverUI(world), c.over) << c.what;
    }
    Move(kCentre);
    // The pointer now rests on the panel. Each switch below is restored before the next is thrown,
    // so each has to turn the answer off by itself, without any pointer movement.
    img.SetRaycastTarget(false);
    Frame();
    EXPECT_FALSE(ui->IsPointerOverUI());
    img.SetRaycastTarget(true);
    panel.sceneObject().SetActive(false);
    Frame();
    EXPECT_FALSE(ui->IsPointerOverUI());
    panel.sceneObject().SetActive(true);
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    Frame();
    EXPECT_FALSE(ui->IsPointerOverUI());
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    Frame();
    EXPECT_TRUE(ui->IsPointerOverUI());
}

TEST(EventSystemNoCanvas, PointerOverUiIsFalseWithoutACanvasSystem) {
    World w;
    // There is no system to ask here, so the static lookup has to answer by itself.
    EXPECT_FALSE(CanvasSystem::IsPointerOverUI(w));
}

TEST_F(EventTest, WorldSpaceCanvasTakesNoPointer) {
    SceneObject& gate = world.CreateObject("Gate");
    Canvas& wc = gate.AddComponent<Canvas>();
    wc.SetRenderMode(CanvasRenderMode::WorldSpace);
    RectTransform::Of(gate).SetSizeDelta({5000, 5000});
    gate.AddComponent<Image>();
    // The position repeats the pointer's pixel coordinates and the size exceeds the screen, so a
    // rect wrongly read as screen space would be hit.
    gate.transform().SetPosition({540, 960, 0});
    Move(kCentre);
    EXPECT_FALSE(ui->IsPointerOverUI());
}

TEST_F(EventTest, EventTriggerPointerDownFiresOnThePressNotTheRelease) {
    RectTransform& area = MakeRect("StartArea", *canvas, {1080, 1920}, {0, 0});
    area.sceneObject().AddComponent<Image>().SetColor(Color::Clear());  // invisible, still hit
    EventTrigger& t = area.sceneObject().AddComponent<EventTrigger>();
    int downs = 0, ups = 0, clicks = 0;
    t.AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
    t.AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { ++ups; });
    t.AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { ++clicks; });
    Down({100, 100});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    // Holding the press for further frames must not fire PointerDown again.
    Frames(2);
    Up({100, 100});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, DragsStartPastTheThresholdAndEndOnRelease) {
    RectTransform& area = MakeRect("Area", *canvas, {1080, 1920});
    area.sceneObject().AddComponent<Image>();
    EventTrigger& t = area.sceneObject().AddComponent<EventTrigger>();
    // Records the events in order, so the final comparison checks sequence and deltas together.
    std::vector<std::string> seen;
    t.AddListener(EventTriggerType::BeginDrag, [&](PointerEventData&) { seen.push_back("begin"); });
    t.AddListener(EventTriggerType::Drag, [&](PointerEventData& e) { seen.push_back("drag " + std::to_string(int(e.delta.x))); });
    t.AddListener(EventTriggerType::EndDrag, [&](PointerEventData&) { seen.push_back("end"); });
    Down({100, 100});
    Move({105, 100});  // under the threshold
    EXPECT_TRUE(seen.empty());
    Move({115, 100});
    Move({135, 100});
    Frame();  // no movement: no drag event
    Up({135, 100});
    // Crossing the threshold gives begin and the first drag in the same move. Deltas count from
    // the previous pointer position: 115 - 105 = 10, not the 15 since the press, then 135 - 115 =
    // 20.
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "drag 10", "drag 20", "end"}));
}

// Has no behaviour; it exists to be the owner that a listener is tied to.
struct Probe : Component {
    PR_COMPONENT(Probe)
};

TEST_F(EventTest, ListenerOfADestroyedOwnerIsSkipped) {
    int clicks = 0;
    Button& b = MakeButton("Button", {0, 0}, clicks);
    SceneObject& owner = world.CreateObject("Panel");
    Probe& p = owner.AddComponent<Probe>();
    int ownerCalls = 0;
    // Passing an owner ties the listener to that component's life, while the counting listener
    // from MakeButton has none and must go on running after the owner is destroyed.
    b.onClick.AddListener(&p, [&ownerCalls] { ++ownerCalls; });
    Tap(kCentre);
    EXPECT_EQ(ownerCalls, 1);
    world.Destroy(owner);
    Frame();
    Tap(kCentre);
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_EQ(clicks, 2);
}

struct ClickTarget : Component {
    PR_COMPONENT(ClickTarget)
    int calls = 0;
    void OnPlayPressed() { ++calls; }
};
// Makes the method callable by its class and method names, the strings the PersistentCalls below
// use.
PR_REGISTER_UI_ACTION(ClickTarget, OnPlayPressed);

TEST_F(EventTest, ContentBoundCallsRunOnClickAndBadOnesAreLogged) {
    int clicks = 0;
    Button& b = MakeButton("PlayButton", {0, 0}, clicks);
    ClickTarget& target = b.sceneObject().AddComponent<ClickTarget>();
    PersistentCall good{Ref<SceneObject>(&b.sceneObject()), "ClickTarget", "OnPlayPressed"};
    PersistentCall unknown{Ref<SceneObject>(&b.sceneObject()), "ClickTarget", "NoSuchMethod"};
    // The unregistered call must be logged and skipped without holding back the good call or the
    // listener added in code.
    b.onClickCalls() = {good, unknown};
    std::string why;
    EXPECT_TRUE(good.Check(why)) << why;
    EXPECT_FALSE(unknown.Check(why));
    EXPECT_NE(why.find("ClickTarget.NoSuchMethod"), std::string::npos);
    Tap(kCentre);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Log::Contains("UI 'PlayButton': cannot call: no operation ClickTarget.NoSuchMethod is registered"));

    // The operation is registered, but the canvas object carries no such component, so Check fails
    // for a different reason and names the object.
    PersistentCall wrongObject{Ref<SceneObject>(canvas), "ClickTarget", "OnPlayPressed"};
    EXPECT_FALSE(wrongObject.Check(why));
    EXPECT_NE(why.find("'Canvas' has no ClickTarget"), std::string::npos);
}

TEST_F(EventTest, ButtonDisabledAsBehaviourTakesNoTouch) {
    int clicks = 0;
    Button& b = MakeButton("Play", {0, 0}, clicks);
    b.SetEnabled(false);
    // An enabled Image is a pointer target even without a button, so it goes off too for the
    // pointer to count as over nothing.
    b.sceneObject().GetComponent<Image>()->SetEnabled(false);
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ui->IsPointerOverUI());
}

}  // namespace
}  // namespace canvas_test
