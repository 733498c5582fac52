/*
 * Registers the panel class and exposes its panel list as a field.
 */
#include "ui/PopUpPanel.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

PR_REGISTER_COMPONENT(PopUpPanel);

void PopUpPanel::Fields(platform::FieldVisitor& f) { f("popUpPanels", popUpPanels); }
