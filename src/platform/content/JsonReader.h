#pragma once
#include <string_view>

#include "platform/content/JsonText.h"

namespace platform::content {

// A quick reader for the well-formed content files that make up nearly every load: the same document as the full
// parser (comments allowed; integers as signed or unsigned integers, other numbers as doubles), in a fraction of its
// time. It gives up, returning false, on anything it does not read plainly: a fault, a duplicate key, a number out of
// range, nesting deeper than it goes. ParseJson then reads the text again with the full parser, which names the fault.
class JsonReader {
public:
    static bool Read(std::string_view text, Json& out);
};

}  // namespace platform::content
