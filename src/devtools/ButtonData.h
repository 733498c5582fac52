#pragma once
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
}
class SetVariables;

// One button of the developer page's list: opens the editor page on its asset.
class ButtonData : public platform::Component {
    PR_COMPONENT(ButtonData)

public:
    platform::Ref<::SetVariables> SetVariables;  // the editor page
    platform::Asset* currentObject = nullptr;    // the asset the button opens
    platform::Ref<platform::Button> button;      // found on the first frame

    void Fields(platform::FieldVisitor& f) override;
    void Start() override;
    // Fills the editor page with the asset's rows and shows it.
    void DataSender();
};
