/*
 * Text, keys and pointer events go through the world's input, a frame at a time, and the tests
 * check how a text field, a joystick and a slider answer: their values, the child elements they
 * drive and the listeners they call. Press points are worked out by hand from the layout, where
 * one canvas unit is one pixel except in the test that halves the screen. A field has to be tapped
 * before typing reaches it, and a stick pressed before moves deflect it. Text filtering and the
 * slider's clamping are checked by direct calls, without input.
 */
#include "CanvasFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/Joystick.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/TextLabel.h"

namespace canvas_test {
namespace {

// Middle of the fixture's screen, where MakeRect puts an element by default; a tap here hits the
// input field.
constexpr Vec2 kCentre{540, 960};

// ---- Input field ----

struct TypingCase {
    InputContentType type;
    const char* typed;
    const char* expected;
};

// Characters that do not fit are dropped one by one and the rest is kept: in "1.5.2" the second
// point goes and the 2 stays, giving "1.52". A minus sign counts at the start alone, and an
// exponent's "e" is not accepted. The limit of 0 passed here means no limit.
TEST(InputFieldFilter, ContentTypesKeepWhatTheyAllow) {
    const TypingCase cases[] = {
        {InputContentType::IntegerNumber, "12a3", "123"},
        {InputContentType::IntegerNumber, "-5-", "-5"},
        {InputContentType::IntegerNumber, "5-", "5"},
        {InputContentType::IntegerNumber, "1.5", "15"},
        {InputContentType::DecimalNumber, "1.5.2", "1.52"},
        {InputContentType::DecimalNumber, "-0.25", "-0.25"},
        {InputContentType::DecimalNumber, ".5", ".5"},
        {InputContentType::DecimalNumber, "x1e3", "13"},
        {InputContentType::Standard, "Gate \xC3\xA9!", "Gate \xC3\xA9!"},
        {InputContentType::Standard, "a\tb\nc", "abc"},
    };
    for (const TypingCase& c : cases)
        EXPECT_EQ(InputField::Filter(c.type, c.typed, 0), c.expected) << c.typed;
    // The limit counts characters, not bytes: the accented letter takes two bytes in UTF-8, so a
    // limit of 2 keeps three bytes and does not cut the letter in half.
    EXPECT_EQ(InputField::Filter(InputContentType::Standard, "h\xC3\xA9llo", 2), "h\xC3\xA9");
}

class InputFieldTest : public CanvasTest {
protected:
    InputField* field = nullptr;
    TextLabel* label = nullptr;
    TextLabel* placeholder = nullptr;
    // Every text passed to the two events, in call order, so tests can check how often a listener
    // ran as well as with what.
    std::vector<std::string> ended, changed;

    void SetUp() override {
        CanvasTest::SetUp();
        SceneObject& canvas = MakeCanvas();
        RectTransform& rt = MakeRect("Field", canvas, {600, 100});
        rt.sceneObject().AddComponent<Image>();
        field = &rt.sceneObject().AddComponent<InputField>();
        label = &MakeRect("Text", rt.sceneObject(), {580, 90}).sceneObject().AddComponent<TextLabel>();
        placeholder = &MakeRect("Placeholder", rt.sceneObject(), {580, 90}).sceneObject().AddComponent<TextLabel>();
        placeholder->SetText("0 or 1");
        // The field writes into this label and shows or hides the placeholder, so the tests can
        // check both without drawing.
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        field->onValueChanged.AddListener([this](const std::string& t) { changed.push_back(t); });
    }
    void TearDown() override {
        // The world outlives these vectors and ends the edit when it tears the field down.
        field->onEndEdit.RemoveAllListeners();
        field->onValueChanged.RemoveAllListeners();
    }
    // Feeds the text and, if given, a full press and release of one key within a single frame.
    // Typing "7" with Return in one call therefore checks that the text is taken in before the
    // edit ends.
    void Type(const std::string& text, const char* key = nullptr) {
        world.input().BeginFrame();
        world.input().FeedText(text);
        if (key) {
            world.input().FeedKeyDown(key);
            world.input().FeedKeyUp(key);
        }
        world.Step(kDt);
    }
};

TEST_F(InputFieldTest, TypingEditsTheFocusedFieldAndReturnEnds) {
    Type("99");  // not focused yet: ignored
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    Tap(kCentre);
    ASSERT_TRUE(field->isFocused());
    // The type is set while the field already has focus and holds for what is typed from then on.
    field->SetContentType(InputContentType::IntegerNumber);
    Type("-1x2");
    EXPECT_EQ(field->text(), "-12");
    // The bar is the caret. It is added to the label during the edit and is not part of the
    // field's text, so it is gone once the edit ends.
    EXPECT_EQ(label->text(), "-12|");
    EXPECT_FALSE(placeholder->enabled());
    Type("", "Backspace");
    EXPECT_EQ(field->text(), "-1");
    Type("7", "Return");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "-17");
    EXPECT_EQ(label->text(), "-17");
    EXPECT_EQ(ended, (std::vector<std::string>{"-17"}));
    EXPECT_EQ(changed, (std::vector<std::string>{"-12", "-1", "-17"}));  // once per frame of typing
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEdit) {
    field->SetContentType(InputContentType::DecimalNumber);
    Tap(kCentre);
    Type("2.5.0");
    EXPECT_EQ(field->text(), "2.50");
    // The field covers 240 to 840 across and 910 to 1010 up, so this press falls outside it, ends
    // the edit and reports the text once.
    Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"2.50"}));
    Type("1");
    EXPECT_EQ(field->text(), "2.50");
}

TEST_F(InputFieldTest, SetTextIsCheckedAndNotifies) {
    field->SetContentType(InputContentType::IntegerNumber);
    field->SetText("15");
    field->SetText("abc");  // nothing allowed: empty
    EXPECT_EQ(field->text(), "");
    field->SetTextWithoutNotify("42");
    // The silent "42" is missing here, while "abc" is recorded as the empty text it was reduced
    // to.
    EXPECT_EQ(changed, (std::vector<std::string>{"15", ""}));
    EXPECT_EQ(field->text(), "42");
    field->SetCharacterLimit(3);
    Tap(kCentre);
    // "42" leaves room for one more character under the limit of 3, so the 7 goes in and the 8 and
    // 9 are dropped.
    Type("789");
    EXPECT_EQ(field->text(), "427");
}

TEST_F(InputFieldTest, NonInteractableFieldDoesNotFocus) {
    field->SetInteractable(false);
    Tap(kCentre);
    EXPECT_FALSE(field->isFocused());
}

// ---- Joystick ----

class JoystickTest : public CanvasTest {
protected:
    Joystick* stick = nullptr;
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;

    // Builds touch area, background and handle from the outside in, then hands the last two to the
    // stick. The screen size must be set before this call if a test needs another one.
    void Build(JoystickType type) {
        SceneObject& canvas = MakeCanvas();
        // The touch area covers the lower half; the background is a 400-unit circle at the area's centre.
        RectTransform& area = MakeRect("Area", canvas, {1080, 960}, {0, -480});
        area.sceneObject().AddComponent<Image>().SetColor(Color::Clear());
        background = &MakeRect("Background", area.sceneObject(), {400, 400});
        background->sceneObject().AddComponent<Image>();
        handle = &MakeRect("Handle", background->sceneObject(), {150, 150});
        handle->sceneObject().AddComponent<Image>();
        stick = &area.sceneObject().AddComponent<Joystick>();
        stick->SetType(type);
        stick->SetBackground(background);
        stick->SetHandle(handle);
        // Lets the stick set itself up before the first press: the floating tests expect its
        // background to be hidden on return.
        Frame();
    }
};

TEST_F(JoystickTest, FixedStickReadsAxesAndClampsToTheRim) {
    Build(JoystickType::Fixed);
    const Vec2 c{540, 480};  // background centre on the screen
    struct Case {
        Vec2 offset;
        float h, v;
    };
    // Offsets are divided by the background's radius of 200, so 100 gives 0.5. {300, 400} is 500
    // long, beyond the rim; it is cut to length 1 with its direction kept, which gives 0.6 and
    // 0.8.
    const Case cases[] = {{{100, 0}, 0.5f, 0}, {{0, -200}, 0, -1}, {{600, 0}, 1, 0}, {{300, 400}, 0.6f, 0.8f}};
    Down(c);
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    for (const Case& k : cases) {
        Move(c + k.offset);
        EXPECT_NEAR(stick->horizontal(), k.h, 1e-4f) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(stick->vertical(), k.v, 1e-4f) << k.offset.x << "," << k.offset.y;
    }
    // The handle follows within the rim: at full deflection it sits on the background's radius.
    EXPECT_NEAR(handle->anchoredPosition().x, 0.6f * 200, 1e-3f);
    EXPECT_NEAR(handle->anchoredPosition().y, 0.8f * 200, 1e-3f);
    // Letting go away from the centre must bring both the axes and the handle back to zero.
    Up(c + Vec2(300, 400));
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    EXPECT_EQ(handle->anchoredPosition(), Vec2(0, 0));
}

TEST_F(JoystickTest, DeadZoneAndAxisOptions) {
    Build(JoystickType::Fixed);
    // The dead zone is a share of the radius. Past it the plain value is reported: 0.25 stays
    // 0.25, where stretching the remaining range would give 0.05 / 0.8 = 0.0625.
    stick->SetDeadZone(0.2f);
    const Vec2 c{540, 480};
    Down(c);
    Move(c + Vec2(30, 0));  // 0.15 of the radius
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    Move(c + Vec2(50, 0));  // 0.25: not rescaled
    EXPECT_NEAR(stick->horizontal(), 0.25f, 1e-4f);
    // The option takes hold in the middle of a drag: the finger is 100 to the right, yet
    // horizontal reads 0, and 60 down still gives -60 / 200 = -0.3.
    stick->SetAxisOptions(JoystickAxis::Vertical);
    Move(c + Vec2(100, -60));
    EXPECT_EQ(stick->horizontal(), 0.0f);
    EXPECT_NEAR(stick->vertical(), -0.3f, 1e-4f);
    Up(c);
}

TEST_F(JoystickTest, FloatingStickAppearsUnderTheFingerAndHidesOnRelease) {
    Build(JoystickType::Floating);
    EXPECT_FALSE(background->sceneObject().activeSelf());
    const Vec2 press{300, 300};
    // The background's centre jumps to the finger, so the press itself gives no deflection, and
    // moving 100 up from there gives 100 / 200 = 0.5.
    Down(press);
    EXPECT_TRUE(background->sceneObject().activeSelf());
    EXPECT_NEAR(background->transform().position().x, press.x, 1e-3f);
    EXPECT_NEAR(background->transform().position().y, press.y, 1e-3f);
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    Move(press + Vec2(0, 100));
    EXPECT_NEAR(stick->vertical(), 0.5f, 1e-4f);
    Up(press + Vec2(0, 100));
    EXPECT_FALSE(background->sceneObject().activeSelf());
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
}

TEST_F(JoystickTest, HidingTheStickMidDragReleasesIt) {
    Build(JoystickType::Floating);
    Down({300, 300});
    Move({300, 400});
    ASSERT_GT(stick->vertical(), 0);
    stick->sceneObject().SetActive(false);  // the panel goes away under the finger
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    // The release comes while the stick is inactive. Shown again, the stick must be idle with its
    // background hidden, and the new press below must work as a first one.
    Up({300, 400});
    stick->sceneObject().SetActive(true);
    Frame();
    EXPECT_FALSE(background->sceneObject().activeSelf());
    Down({500, 200});
    EXPECT_TRUE(background->sceneObject().activeSelf());
    EXPECT_NEAR(background->transform().position().x, 500, 1e-3f);
    Up({500, 200});
}

TEST_F(JoystickTest, ScaledCanvasKeepsTheFeel) {
    // Set before Build so the layout uses it. At half scale the 200-unit radius covers 100 pixels,
    // so a 50-pixel drag reads 0.5, the same share of the stick as on the full-size screen.
    world.screen().Set(540, 960, {0, 0, 540, 960});
    Build(JoystickType::Fixed);
    Down({270, 240});
    Move({270 + 50, 240});  // 100 canvas units at half scale
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-4f);
    Up({270, 240});
}

// ---- Slider ----

struct SliderCase {
    float min, max;
    bool whole;
    float set;
    float expected;
};

TEST_F(CanvasTest, SliderClampsAndRoundsWholeNumbers) {
    SceneObject& canvas = MakeCanvas();
    Slider& s = MakeRect("Slider", canvas, {600, 40}).sceneObject().AddComponent<Slider>();
    // The last row holds the odd inputs: a range given backwards, 5 to 2, still clamps 0 to its
    // lower end 2, and a value that is not a number falls to the minimum.
    const SliderCase cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1.0f},  {0, 1, false, -2, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},     {0, 10, true, 12, 10},
        {5, 2, false, 0, 2},         {0, 1, false, NAN, 0},
    };
    for (const SliderCase& c : cases) {
        // Range and rounding are set before the value, so the value is judged by the row's own
        // settings and not by those of the row before.
        s.SetRange(c.min, c.max);
        s.SetWholeNumbers(c.whole);
        s.SetValue(c.set);
        EXPECT_EQ(s.value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST_F(CanvasTest, SliderNotifiesChangesAndFollowsTheFinger) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& rt = MakeRect("Slider", canvas, {600, 40});
    rt.sceneObject().AddComponent<Image>();
    // Stretched over the whole slider, so the fill's anchors are shares of the slider's full 600
    // units.
    RectTransform& fillArea = MakeRect("FillArea", rt.sceneObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    RectTransform& fill = MakeRect("Fill", fillArea.sceneObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    fill.sceneObject().AddComponent<Image>();
    Slider& s = rt.sceneObject().AddComponent<Slider>();
    s.SetFillRect(&fill);
    s.SetRange(0, 100);
    std::vector<float> seen;
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s.SetValue(25);
    s.SetValue(25);  // unchanged: no call
    s.SetValueWithoutNotify(30);
    EXPECT_EQ(seen, (std::vector<float>{25}));
    // 30 out of 0 to 100 puts the fill's right anchor at 0.3, which is 180 of 600 units, starting
    // at the slider's left edge at x = 240. The silent set still updates the fill.
    EXPECT_NEAR(fill.anchorMax().x, 0.3f, 1e-6f);
    ExpectRect(fill.screenRect(), 240, 940, 180, 40);

    // A press jumps straight to the finger's place: 450 / 600 of the range is 75. The move below
    // goes past the left edge and is held at 0.
    Down({240 + 450, 960});  // three quarters along
    EXPECT_NEAR(s.value(), 75, 1e-3f);
    Move({100, 960});  // past the left end
    EXPECT_EQ(s.value(), 0);
    Up({100, 960});
    // A press at the middle would set 50, so a value still at 0 shows that it was ignored.
    s.SetInteractable(false);
    Down({240 + 300, 960});
    Up({240 + 300, 960});
    EXPECT_EQ(s.value(), 0);
}

TEST_F(CanvasTest, SliderWithFilledImageSetsItsFillAmount) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& rt = MakeRect("Bar", canvas, {600, 40});
    Image& img = MakeRect("Fill", rt.sceneObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1}).sceneObject().AddComponent<Image>();
    img.SetType(ImageType::Filled);
    img.SetFillMethod(FillMethod::Horizontal);
    Slider& s = rt.sceneObject().AddComponent<Slider>();
    // With an image of the Filled type the slider drives the fill amount in place of the anchors,
    // which therefore stay stretched at (1, 1). No range is set, and 0.4 comes through unchanged
    // as the fill amount.
    s.SetFillRect(&img.rectTransform());
    s.SetValue(0.4f);
    EXPECT_NEAR(img.fillAmount(), 0.4f, 1e-6f);
    EXPECT_EQ(img.rectTransform().anchorMax(), Vec2(1, 1));
}

}  // namespace
}  // namespace canvas_test
