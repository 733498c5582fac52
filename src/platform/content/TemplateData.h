#pragma once
// Internal to the content module: the parsed tree inside a Template.
#include "platform/content/JsonText.h"
#include "platform/content/Template.h"

namespace platform {

struct Template::Data {
    content::Json root;
};

}  // namespace platform
