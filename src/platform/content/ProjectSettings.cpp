/*
 * Turns the project file into a settings value, or into nothing plus a list of problems, by
 * reading over a struct that starts with its defaults and then checking ranges.
 */
#include "platform/content/ProjectSettings.h"

#include "platform/content/JsonFieldReader.h"

namespace platform {

std::optional<ProjectSettings> ProjectSettings::Load(const std::filesystem::path& contentRoot, ContentErrors& errors) {
    // Kept apart from `errors`, which may already hold another file's problems (SceneManager
    // passes one list to two loads) and would then fail a good file here.
    ContentErrors local;
    ProjectSettings s;
    if (auto doc = content::LoadJsonFile(contentRoot, kFile, local)) {
        content::ReadContext ctx{local, kFile, nullptr, nullptr};
        content::JsonFieldReader::ReadObject(*doc, "", "the project settings", ctx, [&](FieldVisitor& v) { s.Fields(v); });
    }
    if (local.empty()) {
        if (s.targetResolution.width <= 0 || s.targetResolution.height <= 0)
            local.Add(kFile, "/targetResolution", "width and height must be positive");
        if (s.targetFrameRate <= 0) local.Add(kFile, "/targetFrameRate", "must be positive");
        if (s.defaultEase.empty()) local.Add(kFile, "/defaultEase", "must name an ease");
    }
    errors.Append(local);
    if (!local.empty()) return std::nullopt;
    return s;
}

}  // namespace platform
