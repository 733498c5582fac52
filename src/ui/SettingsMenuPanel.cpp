/*
 * Registers a panel class that adds only an empty Initialize to Panel.
 */
#include "ui/SettingsMenuPanel.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(SettingsMenuPanel);
