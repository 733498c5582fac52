#include "platform/content/BuildList.h"

#include <algorithm>

#include "platform/content/JsonFieldReader.h"

namespace platform {

namespace {
struct BuildFile {
    std::vector<std::string> scenes;
    void Fields(FieldVisitor& f) { f("scenes", scenes); }
};
}  // namespace

std::optional<BuildList> BuildList::Load(const std::filesystem::path& contentRoot, ContentErrors& errors) {
    ContentErrors local;
    auto doc = content::LoadJsonFile(contentRoot, kFile, local);
    BuildFile data;
    if (doc) {
        content::ReadContext ctx{local, kFile, nullptr, nullptr};
        content::JsonFieldReader::ReadObject(*doc, "", "the build list", ctx, [&](FieldVisitor& v) { data.Fields(v); });
        if (doc->is_object() && !doc->contains("scenes")) local.Add(kFile, "", "expected {\"scenes\": [...]}");
    }
    for (size_t i = 0; i < data.scenes.size(); ++i) {
        const std::string path = content::PathIndex("/scenes", i);
        if (data.scenes[i].empty()) local.Add(kFile, path, "empty scene name");
        else if (std::find(data.scenes.begin(), data.scenes.begin() + static_cast<std::ptrdiff_t>(i), data.scenes[i]) !=
                 data.scenes.begin() + static_cast<std::ptrdiff_t>(i))
            local.Add(kFile, path, "scene \"" + data.scenes[i] + "\" is listed twice");
    }
    errors.Append(local);
    if (!local.empty()) return std::nullopt;
    return BuildList(std::move(data.scenes));
}

int BuildList::IndexOf(std::string_view name) const {
    auto it = std::find(scenes_.begin(), scenes_.end(), name);
    return it == scenes_.end() ? -1 : static_cast<int>(it - scenes_.begin());
}

}  // namespace platform
