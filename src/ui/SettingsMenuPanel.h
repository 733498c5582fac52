#pragma once
#include "ui/Panel.h"

// A panel without content.
class SettingsMenuPanel : public Panel {
    PR_COMPONENT(SettingsMenuPanel)

public:
    void Initialize() override {}
};
