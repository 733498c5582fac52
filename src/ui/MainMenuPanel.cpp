/*
 * Registers the panel's component type; showing and hiding come from Panel.
 */
#include "ui/MainMenuPanel.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(MainMenuPanel);
