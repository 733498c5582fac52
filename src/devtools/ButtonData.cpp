/*
 * On Start it finds the button on its own object and subscribes DataSender to the clicks, and a
 * click passes currentObject to the editor page. Whoever creates the button must set SetVariables
 * before the first click.
 */
#include "devtools/ButtonData.h"

#include "devtools/SetVariables.h"
#include "framework/RequiredField.h"
#include "platform/canvas/Button.h"
#include "platform/core/Fields.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

PR_REGISTER_COMPONENT(ButtonData);

void ButtonData::Fields(platform::FieldVisitor& f) {
    f("SetVariables", SetVariables);
    f("currentObject", currentObject);
    f("button", button);
}

void ButtonData::Start() {
    // Replaces whatever reference the field held before.
    button = platform::Ref<platform::Button>(sceneObject().GetComponent<platform::Button>());
    if (!button) {
        RequiredField::Report(*this, "button");
        return;
    }
    button->onClick.AddListener(this, &ButtonData::DataSender);
}

void ButtonData::DataSender() {
    if (!RequiredField::Check(*this, "SetVariables", SetVariables)) return;
    SetVariables->Set(currentObject);
    SetVariables->sceneObject().SetActive(true);
}
