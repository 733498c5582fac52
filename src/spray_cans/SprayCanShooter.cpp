/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "spray_cans/SprayCanShooter.h"

SprayCanShooter::~SprayCanShooter() = default;
