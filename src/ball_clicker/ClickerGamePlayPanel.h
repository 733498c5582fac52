#pragma once
// The ball clicker's gameplay panel: the usual HUD with a tap area over the play field that speeds the balls up.
#include "platform/core/Ref.h"
#include "ui/GamePlayPanel.h"

namespace platform {
class Button;
}

class ClickerGamePlayPanel : public GamePlayPanel {
    PR_COMPONENT(ClickerGamePlayPanel)

public:
    platform::Ref<platform::Button> screenPressButton;

    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override;
    void OnScreenPressed();
};
