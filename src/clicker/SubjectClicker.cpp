/*
 * Registers the component; its events are static and belong to no instance.
 */
#include "clicker/SubjectClicker.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(SubjectClicker);
