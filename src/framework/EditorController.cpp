/*
 * Registers the EditorController marker component; it adds no behaviour of its own.
 */
#include "framework/EditorController.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(EditorController);
