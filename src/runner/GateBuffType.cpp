/*
 * Finds a buff's name by its number in the enumeration table.
 */
#include "runner/GateBuffType.h"

const char* GateBuffTypeName(GateBuffType type) {
    for (const auto& e : platform::EnumNames<GateBuffType>::Entries())
        if (e.value == static_cast<int>(type)) return e.name;
    return "";
}
