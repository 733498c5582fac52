#pragma once
#include "platform/core/Fields.h"

// What a buff gate gives the runner.
enum class GateBuffType { Speed = 0, Power = 1, Range = 2, FireRate = 3, XP = 4 };

// The enumeration name ("FireRate"), or an empty text for a value outside it.
const char* GateBuffTypeName(GateBuffType type);

PR_ENUM_NAMES(GateBuffType, {"Speed", 0}, {"Power", 1}, {"Range", 2}, {"FireRate", 3}, {"XP", 4});
