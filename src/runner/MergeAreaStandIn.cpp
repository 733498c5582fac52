/*
 * Registers a component whose whole behaviour, a counter, is in its header.
 */
#include "runner/MergeAreaStandIn.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(MergeAreaStandIn);
