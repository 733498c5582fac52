#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "ui/Panel.h"

// A panel without behaviour; its list of panels is kept for the scenes that set it, and nothing reads it.
class PopUpPanel : public Panel {
    PR_COMPONENT(PopUpPanel)

public:
    std::vector<platform::Ref<Panel>> popUpPanels;

    void Fields(platform::FieldVisitor& f) override;
    void Initialize() override {}
};
