/*
 * Reads the build list into plain vectors, checks its scene and level names, and yields a list
 * only if no problem was found. Problems gather in a local collection first, so errors already
 * held by the caller cannot make a good file fail. Lookups afterwards are exact, linear searches
 * over the stored names.
 */
#include "platform/content/BuildList.h"

#include <algorithm>

#include "platform/content/JsonFieldReader.h"

namespace platform {

namespace {
struct BuildFile {
    std::vector<std::string> scenes;
    std::vector<std::string> levels;
    void Fields(FieldVisitor& f) {
        f("scenes", scenes);
        f("levels", levels);
    }
};

// Looks only at the first `before` names, which must not exceed the size. In {"A", "B", "A"},
// index 2 is the one reported as a repeat.
bool Listed(const std::vector<std::string>& names, size_t before, const std::string& name) {
    auto end = names.begin() + static_cast<std::ptrdiff_t>(before);
    return std::find(names.begin(), end, name) != end;
}
}  // namespace

std::optional<BuildList> BuildList::Load(const std::filesystem::path& contentRoot, ContentErrors& errors) {
    ContentErrors local;
    auto doc = content::LoadJsonFile(contentRoot, kFile, local);
    BuildFile data;
    if (doc) {
        content::ReadContext ctx{local, kFile, nullptr, nullptr};
        content::JsonFieldReader::ReadObject(*doc, "", "the build list", ctx, [&](FieldVisitor& v) { data.Fields(v); });
        // An absent key leaves the vector empty without an error from the reader, so it is
        // reported here.
        if (doc->is_object() && !doc->contains("scenes")) local.Add(kFile, "", "expected {\"scenes\": [...]}");
    }
    for (size_t i = 0; i < data.scenes.size(); ++i) {
        const std::string path = content::PathIndex("/scenes", i);
        if (data.scenes[i].empty()) local.Add(kFile, path, "empty scene name");
        else if (Listed(data.scenes, i, data.scenes[i]))
            local.Add(kFile, path, "scene \"" + data.scenes[i] + "\" is listed twice");
    }
    for (size_t i = 0; i < data.levels.size(); ++i) {
        const std::string path = content::PathIndex("/levels", i);
        if (!Listed(data.scenes, data.scenes.size(), data.levels[i]))
            local.Add(kFile, path, "level \"" + data.levels[i] + "\" is not one of the scenes");
        else if (Listed(data.levels, i, data.levels[i]))
            local.Add(kFile, path, "level \"" + data.levels[i] + "\" is marked twice");
    }
    errors.Append(local);
    if (!local.empty()) return std::nullopt;
    // An empty "levels" array still counts as marking: marksLevels() is then true with no levels,
    // unlike a file without the key.
    const bool marked = doc && doc->is_object() && doc->contains("levels");
    if (!marked) return BuildList(std::move(data.scenes));
    return BuildList(std::move(data.scenes), std::move(data.levels));
}

bool BuildList::IsLevel(std::string_view name) const {
    return std::find(levels_.begin(), levels_.end(), name) != levels_.end();
}

int BuildList::IndexOf(std::string_view name) const {
    auto it = std::find(scenes_.begin(), scenes_.end(), name);
    return it == scenes_.end() ? -1 : static_cast<int>(it - scenes_.begin());
}

}  // namespace platform
