#pragma once
// One kind of resource of the arcade-idle mode: its look, its name on the labels, the step between stacked items
// and the scale an item grows to when it is made.
#include <string>

#include "framework/DataAssets.h"
#include "platform/core/Math.h"

namespace platform {
class Template;
}

class ArcadeIdleResources : public platform::Asset {
    PR_DATA_ASSET(ArcadeIdleResources)
    const platform::Template* resourcePrefab = nullptr;
    std::string resourceString;
    float resourceHeight = 0;
    platform::Vec3 resourceScale{1, 1, 1};
    void Fields(platform::FieldVisitor& f) override;
};
