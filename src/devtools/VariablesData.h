#pragma once
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

// The data assets the developer page lists, in the order of its buttons.
class VariablesData : public platform::Component {
    PR_COMPONENT(VariablesData)

public:
    std::vector<platform::Asset*> Variables;

    void Fields(platform::FieldVisitor& f) override;
};
