/*
 * Gives the panel interface's virtual destructor its single out-of-line definition.
 */
#include "framework/LevelFlowPanels.h"

LevelFlowPanels::~LevelFlowPanels() = default;
