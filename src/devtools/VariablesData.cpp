/*
 * Registers the component and exposes its asset list as a field.
 */
#include "devtools/VariablesData.h"

#include "platform/core/Fields.h"
#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(VariablesData);

void VariablesData::Fields(platform::FieldVisitor& f) { f("Variables", Variables); }
