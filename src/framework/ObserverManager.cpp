/*
 * Registers the component; its events are static, so listeners need no instance.
 */
#include "framework/ObserverManager.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(ObserverManager);
