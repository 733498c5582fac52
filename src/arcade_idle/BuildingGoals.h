#pragma once
// One building goal in the shape of a needed-resource entry. The zones carry their own goals; this asset lets a
// designer keep a goal by name.
#include "framework/DataAssets.h"

class ArcadeIdleResources;

class BuildingGoals : public platform::Asset {
    PR_DATA_ASSET(BuildingGoals)
    ArcadeIdleResources* resourcePrefab = nullptr;
    int need = 0;
    void Fields(platform::FieldVisitor& f) override;
};
