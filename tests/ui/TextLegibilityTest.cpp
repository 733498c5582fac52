// Every text of the shipped levels reads over whatever the 3D scene shows behind it: it has a contrasting outline, a
// contrasting drop shadow, or sits on an opaque backing of contrasting colour. The check is in the label's own units,
// relative to its size, so it holds on every device profile the canvas scales to.
#include <cmath>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/device/DeviceProfile.h"
#include "ui/GamePlayPanel.h"
#include "platform/canvas/TextLabel.h"
#include "ui/ShellFixture.h"

using namespace shell_test;

namespace {

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const platform::Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
// The usual contrast ratio of two colours, 1 (same) to 21 (black on white).
float Contrast(const platform::Color& a, const platform::Color& b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
constexpr float kMinContrast = 4.5f;
// An outline or shadow this fraction of the text's size is visible at every size the canvas draws it.
constexpr float kMinAid = 0.05f;

// Why the label reads, or an empty text when nothing makes it read.
std::string Aid(platform::TextLabel& label) {
    const platform::Color text = label.color();
    const float size = label.autoSize() ? label.fontSizeMax() : label.fontSize();
    if (label.outlineWidth() >= kMinAid * size && label.outlineColor().a >= 0.8f &&
        Contrast(text, label.outlineColor()) >= kMinContrast)
        return "outline";
    const platform::Vec2 off = label.shadowOffset();
    if (label.shadow() && std::hypot(off.x, off.y) >= kMinAid * size && label.shadowColor().a >= 0.8f &&
        Contrast(text, label.shadowColor()) >= kMinContrast)
        return "shadow";
    // The nearest picture behind it: its own object's parents, nearest first.
    for (platform::Transform* t = label.transform().parent(); t; t = t->parent()) {
        auto* image = t->sceneObject().GetComponent<platform::Image>();
        if (!image) continue;
        if (image->color().a >= 0.9f && Contrast(text, image->color()) >= kMinContrast) return "backing";
        break;
    }
    return "";
}

void Walk(platform::SceneObject& o, const std::string& path, std::vector<std::pair<std::string, platform::TextLabel*>>& out) {
    std::string here = path.empty() ? o.name() : path + "/" + o.name();
    if (auto* label = o.GetComponent<platform::TextLabel>()) out.emplace_back(here, label);
    for (platform::Transform* c : o.transform().children()) Walk(c->sceneObject(), here, out);
}

}  // namespace

class TextLegibilityTest : public ShellTest {
protected:
    bool ShippedBuildList() const override { return true; }
};

TEST_F(TextLegibilityTest, EveryTextOfEveryShippedLevelHasAnOutlineAShadowOrABacking) {
    prefs().SetFloat(Data::Version, 1);
    const std::vector<std::string> levels = scenes->buildList().levels();
    ASSERT_GE(levels.size(), 10u);
    for (const std::string& scene : levels) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(scenes->LoadSceneNow(scene));
        std::vector<std::pair<std::string, platform::TextLabel*>> labels;
        for (platform::SceneObject* root : world.RootObjects()) Walk(*root, "", labels);
        EXPECT_GT(labels.size(), 20u);  // panels, gates, wall blocks, cans
        for (auto& [path, label] : labels)
            EXPECT_NE(Aid(*label), "") << path << " \"" << label->text() << "\" has no outline, shadow or backing";
    }
}

TEST_F(TextLegibilityTest, TheAidsAreJudgedBySizeAndContrast) {
    platform::SceneObject& o = world.CreateObject("Probe");
    auto& label = o.AddComponent<platform::TextLabel>();
    label.SetText("Level 1");
    label.SetFontSize(100);
    label.SetColor(platform::Color::White());
    EXPECT_EQ(Aid(label), "");
    label.SetOutline(0.12f, {0.08f, 0.09f, 0.14f, 1});  // a hair's breadth at this size
    EXPECT_EQ(Aid(label), "");
    label.SetOutline(8, {0.85f, 0.85f, 0.9f, 1});  // thick but pale on white
    EXPECT_EQ(Aid(label), "");
    label.SetOutline(8, {0.08f, 0.09f, 0.14f, 1});
    EXPECT_EQ(Aid(label), "outline");
    label.SetOutline(0, {});
    label.SetShadow(true, {0, 0, 0, 1}, {4, -4});
    EXPECT_EQ(Aid(label), "shadow");
    world.DestroyImmediate(o);
}

TEST_F(TextLegibilityTest, TitlesStayOffTheRunnerAndTheRoadAheadOnEveryProfile) {
    for (const platform::DeviceProfile& p : platform::DeviceProfile::All()) {
        SCOPED_TRACE(p.name);
        world.screen().Set(p.width, p.height, p.safeArea(), p.dpi);
        prefs().SetFloat(Data::Version, 1);
        prefs().SetInt(Data::Tutorial, 0);
        LoadPanels("Level 1");
        auto rect = [&](const char* path) { return platform::RectTransform::Of(*Object(path)).screenRect(); };
        // The start panel's two lines sit together above the pointing hand, which marks the runner.
        platform::ScreenRect level = rect("Canvas/SafeArea/StartPanel/Level");
        platform::ScreenRect tap = rect("Canvas/SafeArea/StartPanel/TapToPlay");
        platform::ScreenRect hand = rect("Canvas/SafeArea/StartPanel/Hand");
        EXPECT_GE(level.y, tap.y + tap.height - 0.5f) << "the title overlaps TAP TO PLAY";
        EXPECT_GE(tap.y, hand.y + hand.height * 0.5f) << "TAP TO PLAY covers the runner";
        EXPECT_LE(level.y + level.height, static_cast<float>(p.height));
        // In play the title rides on the progress bar, which backs it.
        PanelManager::ShowPanel<GamePlayPanel>(false, true);
        platform::ScreenRect title = rect("Canvas/SafeArea/GamePlayPanel/Level");
        platform::ScreenRect bar = rect("Canvas/SafeArea/GamePlayPanel/LevelSlider");
        EXPECT_GE(title.x, bar.x);
        EXPECT_LE(title.x + title.width, bar.x + bar.width);
        EXPECT_NEAR(title.y + title.height / 2, bar.y + bar.height / 2, 1.0f);
        for (platform::SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
    }
}
