/*
 * Registers the gate; its paint handling is the override in the header.
 */
#include "runner/NormalGateController.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(NormalGateController);
