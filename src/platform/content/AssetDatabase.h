#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/AssetLoader.h"
#include "platform/content/ContentErrors.h"
#include "platform/core/Asset.h"

namespace platform {

// The assets of one content root, each loaded once on first use and then shared by reference until the database
// goes (the app keeps one for the whole process, so run-time changes to a data asset last until it ends).
// An asset's name is its file name without the ending, wherever it sits in its folder:
//   assets/**/<name>.json     data assets: {"class": "FloatVariable", "fields": {"Value": 5.2}}
//   templates/**/<name>.json  object templates (format in SceneLoader.h)
//   <folder>/**/<name><ext>   files of a registered AssetLoader (sprites, audio clips, ...)
// Several files may share a name when they are of different kinds; a lookup takes the one of the wanted type.
class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path contentRoot);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // The asset of that name and type, loading it on first use; nullptr (problems logged) when there is none.
    template <class T>
    T* Load(std::string_view name) {
        ContentErrors errors;
        T* t = Load<T>(name, errors);
        errors.Log();
        return t;
    }
    // Same, adding the problems to `errors` instead of logging them.
    template <class T>
    T* Load(std::string_view name, ContentErrors& errors) {
        Lookup l = Find(name, [](Asset& a) { return dynamic_cast<T*>(&a) != nullptr; }, errors);
        if (l.status != Status::Found) {
            errors.Add(Describe(l, name, AssetClassOf<T>()));
            return nullptr;
        }
        return dynamic_cast<T*>(l.asset);
    }

    enum class Status { Found, NotFound, Failed, WrongType, Ambiguous };
    struct Lookup {
        Status status = Status::NotFound;
        Asset* asset = nullptr;
        std::string detail;  // the classes found (WrongType) or the files (Ambiguous)
    };
    // Loads every file named `name` and keeps the one that `accepts` takes. Problems in those files go to `errors`.
    Lookup Find(std::string_view name, const std::function<bool(Asset&)>& accepts, ContentErrors& errors);
    // A message for a lookup that found nothing usable, such as: no asset named "Speed".
    static std::string Describe(const Lookup& lookup, std::string_view name, std::string_view wantedClass);

    // An asset made in code (tests, generated content), found by its name like the files.
    void Add(std::unique_ptr<Asset> asset);
    // A loader for this database only, in addition to the registered ones.
    void AddLoader(AssetLoader loader);

    enum class Kind { Data, Template, Loaded };
    struct File {
        std::string name;
        std::string file;  // relative to the content root
        Kind kind;
    };
    // Every asset file under the root, ordered by file.
    std::vector<File> Files();
    // Loads one file of Files(); nullptr when it is broken (problems in `errors`).
    Asset* LoadFile(const File& file, ContentErrors& errors);
    // Assets loaded so far, in load order (the developer page lists them).
    std::vector<Asset*> LoadedAssets() const;

    // Scenes and templates of this content that failed to build: a count, and the problems of the latest one. A
    // headless run ends on them; a window shows them.
    void NoteBuildFailure(std::string problems);
    size_t buildFailures() const { return buildFailures_; }
    const std::string& lastBuildFailure() const { return lastBuildFailure_; }

private:
    size_t buildFailures_ = 0;
    std::string lastBuildFailure_;
    struct Impl;
    void EnsureIndex();
    void LoadEntry(const File& file, std::unique_ptr<Asset>& out, ContentErrors& errors);

    template <class T>
    static const char* AssetClassOf() {
        if constexpr (requires { T::kAssetClass; }) return T::kAssetClass;
        else return "Asset";
    }

    std::filesystem::path root_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
