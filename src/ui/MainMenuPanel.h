#pragma once
#include "ui/Panel.h"

// A panel without content.
class MainMenuPanel : public Panel {
    PR_COMPONENT(MainMenuPanel)

public:
    void Initialize() override {}
};
