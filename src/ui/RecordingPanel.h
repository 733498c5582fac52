#pragma once
#include "platform/core/Ref.h"
#include "ui/Panel.h"

namespace platform {
class SceneObject;
class Sprite;
}  // namespace platform

// Draws a hand at the touch point so that screen recordings show where the player touches. Shown and hidden together
// with chosen main panels.
class RecordingPanel : public Panel {
    PR_COMPONENT(RecordingPanel)

public:
    static constexpr float kOffsetX = 40, kOffsetY = -60;  // the hand sits right of and below the touch

    bool showHandAlways = false;

    ~RecordingPanel() override;
    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void OnDestroy() override;
    void Update() override;
    bool isSelected(int panelSelection) const { return Panel::isSelected(panelSelection, recordingPanelShownPanels); }

private:
    void Unsubscribe();
    void PlaceHand();
    void SetHandSprite(platform::Sprite* sprite);

    platform::Sprite* handImage = nullptr;
    platform::Sprite* tapHandImage = nullptr;
    platform::Ref<platform::SceneObject> imageObject;
    int recordingPanelShownPanels = 0;  // Panel::SidePanels bits
};
