#pragma once
// Stands in for the merge area's controller until it is in the build: counts the rebuilds of its holders.
#include "platform/core/Component.h"

class MergeAreaStandIn : public platform::Component {
    PR_COMPONENT(MergeAreaStandIn)

public:
    void InsantiateHolders() { ++holderBuilds; }
    int holderBuilds = 0;
};
