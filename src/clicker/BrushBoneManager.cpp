/*
 * Registers the bristle bone component, whose one flag starts out true.
 */
#include "clicker/BrushBoneManager.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(BrushBoneManager);
