#pragma once
// Internal to the content module: building a scene inside a creation batch that the caller holds open, for the
// scene manager (which swaps scenes before the batch closes) and the content check (which never lets it wake).
#include <string>
#include <string_view>

#include "platform/content/ObjectBuilder.h"

namespace platform::content {

// True with the scene's objects made (roots in builder.roots()); false with nothing left behind and the problems in
// builder.errors().
bool BuildSceneText(ObjectBuilder& builder, std::string_view text, const std::string& file);
bool BuildSceneFile(ObjectBuilder& builder, const AssetDatabase& db, std::string_view name);

}  // namespace platform::content
