#pragma once
// Small enumerations shared by tween handles and the engine.
#include "platform/core/Fields.h"

namespace platform {

// How a looping tween starts its next loop: from the start again, or back the way it came.
enum class LoopType : unsigned char { Restart, Yoyo };

// How a rotation tween reaches its Euler target: Fast takes the shortest way on each axis (never more than 180
// degrees); FastBeyond360 turns the full difference, so a target of 720 spins twice.
enum class RotateMode : unsigned char { Fast, FastBeyond360 };

}  // namespace platform

PR_ENUM_NAMES(platform::LoopType, {"Restart", 0}, {"Yoyo", 1});
PR_ENUM_NAMES(platform::RotateMode, {"Fast", 0}, {"FastBeyond360", 1});
