/*
 * Looks assets up by name among content files, objects added in code and built-in ones, and loads
 * each file at most once per database. The first lookup scans the folders into an index by name;
 * Find then loads every file of that name and keeps what the caller's test accepts. LoadFile
 * remembers each outcome by relative path, failures included, and leaves the reading to LoadEntry,
 * which works by kind of file. Loads can nest, as one asset's fields may name another. No lock
 * guards this state, so calls belong on one thread at a time.
 */
#include "platform/content/AssetDatabase.h"

#include "platform/content/BuiltinAssets.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/content/AssetLoaderRegistry.h"
#include "platform/content/JsonFieldReader.h"
#include "platform/content/Template.h"
#include "platform/core/Registry.h"

namespace platform {

using content::Json;

namespace {
constexpr const char* kDataFolder = "assets";
constexpr const char* kTemplateFolder = "templates";
}  // namespace

struct AssetDatabase::Impl {
    struct Candidate {
        File file;
        int loader = -1;
    };
    // The outcome for one file. A failed entry keeps its errors for later callers, and also any
    // asset it had created, so a pointer taken while it was loading stays valid.
    struct Entry {
        enum class State { Loading, Ready, Failed } state = State::Loading;
        std::unique_ptr<Asset> asset;
        ContentErrors errors;
    };

    std::vector<AssetLoader> loaders;
    bool indexed = false;
    // Asset name to the files that bear it; std::less<> lets Find search with a string_view.
    std::map<std::string, std::vector<Candidate>, std::less<>> index;
    // Keyed by path relative to the root, so files that share a name stay apart.
    std::unordered_map<std::string, Entry> byFile;
    std::multimap<std::string, std::unique_ptr<Asset>, std::less<>> inMemory;
    // Does not own: the assets belong to `byFile` and `inMemory`.
    std::vector<Asset*> loadOrder;
};

AssetDatabase::AssetDatabase(std::filesystem::path contentRoot) : root_(std::move(contentRoot)), impl_(new Impl) {
    // A copy of the registry as it is now; loaders registered later do not reach this database.
    impl_->loaders = AssetLoaderRegistry::All();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::AddLoader(AssetLoader loader) {
    impl_->loaders.push_back(std::move(loader));
    // The next lookup scans again with the new loader; files already loaded stay as they are.
    impl_->indexed = false;
}

void AssetDatabase::Add(std::unique_ptr<Asset> asset) {
    if (!asset) return;
    impl_->loadOrder.push_back(asset.get());
    // The key is fixed here, so renaming the asset later does not change the name it is found by.
    std::string name = asset->name();
    impl_->inMemory.emplace(std::move(name), std::move(asset));
}

std::vector<AssetDatabase::File> AssetDatabase::Files() {
    EnsureIndex();
    std::vector<File> out;
    for (auto& [name, list] : impl_->index)
        for (auto& c : list) out.push_back(c.file);
    // The index runs by asset name, so the list is put in order of path here.
    std::sort(out.begin(), out.end(), [](const File& a, const File& b) { return a.file < b.file; });
    return out;
}

std::vector<Asset*> AssetDatabase::LoadedAssets() const { return impl_->loadOrder; }

void AssetDatabase::NoteBuildFailure(std::string problems) {
    ++buildFailures_;
    lastBuildFailure_ = std::move(problems);
}

namespace {
// Files under root/folder whose names end with `ending`, named without it.
template <class F>
void Scan(const std::filesystem::path& root, const std::string& folder, const std::string& ending, F&& add) {
    namespace fs = std::filesystem;
    // With an error code in place of exceptions, a missing folder just adds nothing, and a failed
    // step ends the walk.
    std::error_code ec;
    fs::path dir = root / folder;
    if (!fs::is_directory(dir, ec)) return;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string fileName = it->path().filename().string();
        // A file must have something before the ending: "Speed.json" gives "Speed", while a bare
        // ".json" is skipped because its name would be empty.
        if (fileName.size() <= ending.size() || fileName.compare(fileName.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        // Named from the walk itself: resolving each path against the root took most of the scan.
        add(fileName.substr(0, fileName.size() - ending.size()),
            folder + "/" + it->path().lexically_relative(dir).generic_string());
    }
}
}  // namespace

void AssetDatabase::EnsureIndex() {
    Impl& m = *impl_;
    // Scanned once: files that appear on disk later are not seen until AddLoader resets the index.
    if (m.indexed) return;
    m.index.clear();
    auto addTo = [&](Kind kind, int loader) {
        // `kind` and `loader` are captured by value because the outer call has returned by the
        // time Scan uses the inner lambda.
        return [&, kind, loader](std::string n, std::string file) {
            m.index[n].push_back({File{n, std::move(file), kind}, loader});
        };
    };
    Scan(root_, kDataFolder, ".json", addTo(Kind::Data, -1));
    Scan(root_, kTemplateFolder, ".json", addTo(Kind::Template, -1));
    for (size_t i = 0; i < m.loaders.size(); ++i)
        Scan(root_, m.loaders[i].folder, m.loaders[i].extension, addTo(Kind::Loaded, static_cast<int>(i)));
    // Directory walks come in no fixed order; sorting makes the load order and the text of an
    // ambiguous result repeatable.
    for (auto& [n, list] : m.index)
        std::sort(list.begin(), list.end(),
                  [](const Impl::Candidate& a, const Impl::Candidate& b) { return a.file.file < b.file.file; });
    m.indexed = true;
}

// Every file of the name is loaded, even when one already fits, since only the loaded object can
// be tested for its type. Problems of a broken namesake therefore reach `errors` even when the
// status is Found.
AssetDatabase::Lookup AssetDatabase::Find(std::string_view name, const std::function<bool(Asset&)>& accepts,
                                          ContentErrors& errors) {
    Impl& m = *impl_;
    EnsureIndex();

    Lookup result;
    std::vector<Asset*> accepted;
    std::vector<std::string> acceptedWhere;
    std::vector<std::string> otherClasses;
    bool anyFailed = false;
    // Sorts an asset into the accepted ones or the classes that did not fit, each class listed
    // once.
    auto consider = [&](Asset* a, const std::string& where) {
        if (accepts(*a)) {
            accepted.push_back(a);
            acceptedWhere.push_back(where);
        } else if (std::find(otherClasses.begin(), otherClasses.end(), a->AssetClass()) == otherClasses.end()) {
            otherClasses.push_back(a->AssetClass());
        }
    };
    for (auto [it, end] = m.inMemory.equal_range(name); it != end; ++it) consider(it->second.get(), "(made in code)");
    if (auto it = m.index.find(name); it != m.index.end()) {
        // Nested lookups leave this list alone because the index is already built. Calling
        // AddLoader during a load would break that: the next lookup clears the index while it is
        // being walked here.
        for (const Impl::Candidate& c : it->second) {
            Asset* a = LoadFile(c.file, errors);
            if (a) consider(a, c.file.file);
            else anyFailed = true;
        }
    }
    // Built-in assets are a fallback: an accepted file or added asset of the same name hides them,
    // one of another type does not.
    if (accepted.empty())
        for (Asset* a : BuiltinAssets::Named(name)) consider(a, "(built in)");
    // Two files named Coin of different types are no conflict if only one is accepted. A wrong
    // type is reported ahead of a failed load, so Failed means that nothing of that name loaded.
    if (accepted.size() == 1) {
        result.status = Status::Found;
        result.asset = accepted[0];
    } else if (accepted.size() > 1) {
        result.status = Status::Ambiguous;
        for (const std::string& w : acceptedWhere) result.detail += (result.detail.empty() ? "" : ", ") + w;
    } else if (!otherClasses.empty()) {
        result.status = Status::WrongType;
        for (const std::string& c : otherClasses) result.detail += (result.detail.empty() ? "" : " and ") + c;
    } else {
        result.status = anyFailed ? Status::Failed : Status::NotFound;
    }
    return result;
}

std::string AssetDatabase::Describe(const Lookup& l, std::string_view name, std::string_view wantedClass) {
    const std::string q = "\"" + std::string(name) + "\"";
    switch (l.status) {
        case Status::Found: return {};
        case Status::NotFound: return "no asset named " + q;
        // The reasons are not repeated, as Find has already added them to its caller's errors.
        case Status::Failed: return "asset " + q + " failed to load";
        case Status::WrongType: return "asset " + q + " is a " + l.detail + ", expected " + std::string(wantedClass);
        case Status::Ambiguous: return "asset name " + q + " is ambiguous: " + l.detail;
    }
    return {};
}

Asset* AssetDatabase::LoadFile(const File& file, ContentErrors& errors) {
    Impl& m = *impl_;
    // References to map elements survive the nested loads that may add entries.
    auto [it, fresh] = m.byFile.try_emplace(file.file);
    Impl::Entry& entry = it->second;
    if (!fresh) {
        // Ready, or still loading further up this call chain (assets that point at each other share pointers).
        if (entry.state != Impl::Entry::State::Failed) return entry.asset.get();
        // A broken file is not tried again; each later caller gets the stored errors.
        errors.Append(entry.errors);
        return nullptr;
    }
    // The entry is in the map as Loading before this call, so a nested load of the same file ends
    // at the check above and does not recurse without end.
    LoadEntry(file, entry.asset, entry.errors);
    // One error is enough to fail the file, even if an object was created.
    if (!entry.errors.empty() || !entry.asset) {
        entry.state = Impl::Entry::State::Failed;
        errors.Append(entry.errors);
        return nullptr;
    }
    entry.state = Impl::Entry::State::Ready;
    // Added after the nested loads, so an asset comes after those it pulled in. If A names B and B
    // names A, loading A lists B first.
    m.loadOrder.push_back(entry.asset.get());
    return entry.asset.get();
}

void AssetDatabase::LoadEntry(const File& file, std::unique_ptr<Asset>& out, ContentErrors& errors) {
    const std::filesystem::path path = root_ / file.file;
    if (file.kind == Kind::Template) {
        std::string text, error;
        if (!content::ReadTextFile(path, text, error)) return errors.Add(file.file, "", error);
        out = Template::FromText(*this, file.name, text, file.file, errors);
        return;
    }
    if (file.kind == Kind::Loaded) {
        const AssetLoader* loader = nullptr;
        // The loader is picked again from the path, and the first match in order of registration
        // wins. The slash is part of the comparison, so a folder "sprites" does not claim
        // "spritesheets/a.png".
        for (const AssetLoader& l : impl_->loaders) {
            const std::string& f = file.file;
            const std::string& ext = l.extension;
            bool inFolder = f.compare(0, l.folder.size() + 1, l.folder + "/") == 0;
            if (inFolder && f.size() > ext.size() && f.compare(f.size() - ext.size(), ext.size(), ext) == 0) {
                loader = &l;
                break;
            }
        }
        std::string why;
        if (loader && loader->load) out = loader->load(path, why);
        // A loader that gives no reason still leaves an error, so the failure is not silent.
        if (!out) return errors.Add(file.file, "", why.empty() ? "could not be loaded" : why);
        out->SetName(file.name);
        return;
    }

    // A data asset: {"class": "FloatVariable", "fields": {...}}
    auto doc = content::LoadJsonFile(root_, file.file, errors);
    // `out` stays null, which LoadFile treats as a failure.
    if (!doc) return;
    if (!doc->is_object())
        return errors.Add(file.file, "", std::string("expected {\"class\": ..., \"fields\": {...}}, got ") + content::KindOf(*doc));
    // Goes on after an unknown key so that one load reports as many problems as it can; the file
    // fails all the same.
    for (auto k = doc->begin(); k != doc->end(); ++k)
        if (k.key() != "class" && k.key() != "fields")
            errors.Add(file.file, content::PathKey("", k.key()),
                       "unknown key \"" + k.key() + "\" of a data asset (expected class, fields)");
    // The string check has to come before get_ref, which throws on any other JSON type.
    auto cls = doc->find("class");
    if (cls == doc->end() || !cls->is_string()) return errors.Add(file.file, "/class", "expected the asset's class name");
    const AssetRegistry::Entry* reg = AssetRegistry::Find(cls->get_ref<const std::string&>());
    if (!reg) return errors.Add(file.file, "/class", "unknown asset class \"" + cls->get<std::string>() + "\"");
    // Published before its fields are read, so that assets naming each other get each other's pointer.
    out = reg->create();
    // Whoever reaches this asset through a cycle sees its name but perhaps not its fields, so it
    // should keep the pointer and read the values later.
    out->SetName(file.name);
    Asset* asset = out.get();
    // "fields" may be left out; the asset then keeps the values it was created with.
    if (auto f = doc->find("fields"); f != doc->end()) {
        // The context carries this database, so that assets named in fields are shared with every
        // other user of it.
        content::ReadContext ctx{errors, file.file, this, nullptr};
        content::JsonFieldReader::ReadObject(*f, "/fields", asset->AssetClass(), ctx,
                                             [asset](FieldVisitor& v) { asset->Fields(v); });
    }
}

}  // namespace platform
