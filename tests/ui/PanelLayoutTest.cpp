// The panels as laid out for a portrait phone: every control is a comfortable touch target and every label reads.
#include "platform/canvas/EventTrigger.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Selectable.h"
#include "ui/GameOverPanel.h"
#include "ui/GamePlayPanel.h"
#include "ui/LevelCompletedPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingsPanel.h"
#include "ui/ShellFixture.h"
#include "ui/StartPanel.h"

using namespace shell_test;

namespace {
// 48 dp on a phone 360 dp wide, in units of the 1080-wide reference layout.
constexpr float kMinTouch = 48.0f * 1080 / 360;
// Labels drawn at least this large (reference units) stay legible on a 540 x 960 screen.
constexpr float kMinFont = 40;

void Walk(platform::SceneObject& o, std::vector<platform::SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (platform::Transform* c : o.transform().children()) Walk(c->sceneObject(), out);
}
}  // namespace

class PanelLayoutTest : public ShellTest {
protected:
    void Check(const char* panel) {
        SCOPED_TRACE(panel);
        std::vector<platform::SceneObject*> shown;
        Walk(*Object("Canvas"), shown);
        int controls = 0;
        for (platform::SceneObject* o : shown) {
            auto* rect = o->GetComponent<platform::RectTransform>();
            if (!rect) continue;
            platform::ScreenRect r = rect->screenRect();
            if (o->GetComponent<platform::Selectable>() || o->GetComponent<platform::EventTrigger>()) {
                ++controls;
                EXPECT_GE(std::min(r.width, r.height), kMinTouch) << o->name();
                EXPECT_GE(r.x, -0.5f) << o->name() << " leaves the screen";
                EXPECT_LE(r.x + r.width, 1080.5f) << o->name() << " leaves the screen";
            }
            if (auto* label = o->GetComponent<platform::TextLabel>(); label && !label->text().empty())
                EXPECT_GE(label->renderedFontSize(), kMinFont) << o->name() << " \"" << label->text() << "\"";
        }
        EXPECT_GT(controls, 0);
    }
};

TEST_F(PanelLayoutTest, TouchTargetsAndLabelsOnEveryPanel) {
    prefs().SetFloat(Data::Version, 1);
    prefs().SetFloat(Data::TotalCurrency, 123456);  // a long wallet text
    prefs().SetInt(Data::Level, 128);
    LoadPanels();
    Check("StartPanel");
    PanelManager::ShowPanel<GamePlayPanel>(false, true);
    Check("GamePlayPanel");
    PanelManager::ShowPanel<LevelCompletedPanel>(false, true);
    Check("LevelCompletedPanel");
    PanelManager::ShowPanel<GameOverPanel>(false, true);
    Check("GameOverPanel");
    PanelManager::ShowPanel<PausePanel>(false, true);
    Check("PausePanel");
    PanelManager::ShowPanel<SettingsPanel>(false, true);
    Check("SettingsPanel");
}
