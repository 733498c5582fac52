/*
 * Registers the particle's experience holder, which FoamManager fills and SpongeManager reads.
 */
#include "clicker/FoamParticleManager.h"

#include "platform/core/Registry.h"

PR_REGISTER_COMPONENT(FoamParticleManager);
