/*
 * The component's event is a reference to the shared ModeSignals::OnFillSceneOpened, so a listener
 * on either name hears the same raise; there is no second event.
 */
#pragma once
// The button that opens the fill scene.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/ModeSignals.h"

namespace platform {
class Button;
}

class UpgradeRingsButtonController : public platform::Component {
    PR_COMPONENT(UpgradeRingsButtonController)

public:
    static inline platform::Event<>& OnUpgradeButtonPressed = ModeSignals::OnFillSceneOpened;

    platform::Ref<platform::Button> upgradeButton;

    void Fields(platform::FieldVisitor& f) override;
    void OnUpgradeButtonClicked();
};
