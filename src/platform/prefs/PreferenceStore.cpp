#include "platform/prefs/PreferenceStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/PrefDatabase.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

template <typename T, typename D>
T Get(const PrefMap& values, std::string_view key, D&& defaultValue) {
    auto it = values.find(key);
    if (it != values.end())
        if (const T* v = std::get_if<T>(&it->second)) return *v;
    return T(std::forward<D>(defaultValue));
}

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::string databaseFile) : path_(std::move(databaseFile)), inMemory_(false) {
    if (path_.empty())
        Log::Error("Preference store: no database file given; progress is kept in memory only");
    else
        db_ = PrefDatabase::Open(path_, values_);
}

PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

std::string PreferenceStore::DefaultDataDir(std::string_view gameName) {
    fs::path base;
    // The XDG rules: a relative $XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else
        base = HomeDir() / ".local" / "share";
    fs::path dir = base / gameName;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Error(fmt::format("Cannot create the data directory \"{}\": {}", dir.string(), ec.message()));
    return dir.string();
}

std::string_view PreferenceStore::TypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "int";
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return Get<int>(values_, key, defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(values_, key, defaultValue);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return Get<std::string>(values_, key, defaultValue);
}

namespace {
// As the save lines show a value: the type, then the shortest text that reads back the same.
std::string ChangeText(const PrefValue& v) {
    if (const int* i = std::get_if<int>(&v)) return fmt::format("int:{}", *i);
    if (const float* f = std::get_if<float>(&v)) return fmt::format("float:{}", *f);
    return fmt::format("string:{:?}", std::get<std::string>(v));
}

template <typename T>
std::string ValueText(T v) {
    return fmt::format("{}", v);
}
}  // namespace

int PreferenceStore::GetIntWithin(std::string_view key, int defaultValue, int min, int max) const {
    const int v = GetInt(key, defaultValue);
    if (v >= min && v <= max) return v;
    const int used = v < min ? min : max;
    if (reported_.insert(std::string(key)).second)
        Log::Warning(fmt::format("Preference \"{}\" holds {}, outside {} to {}; it reads as {}", key, v, min, max, used));
    return used;
}

float PreferenceStore::GetFloatWithin(std::string_view key, float defaultValue, float min, float max) const {
    const float v = GetFloat(key, defaultValue);
    if (v >= min && v <= max) return v;
    const float used = !std::isfinite(v) ? defaultValue : v < min ? min : max;
    if (reported_.insert(std::string(key)).second)
        Log::Warning(fmt::format("Preference \"{}\" holds {}, outside {} to {}; it reads as {}", key, ValueText(v),
                                 ValueText(min), ValueText(max), ValueText(used)));
    return used;
}

std::string PreferenceStore::CopyAside(std::string_view label) const {
    if (!db_) {
        Log::Error(fmt::format("Preference store \"{}\" has no file to copy aside", path_));
        return {};
    }
    std::string error;
    std::string copy = db_->CopyTo(label, error);
    if (copy.empty()) Log::Error(fmt::format("Preference store \"{}\" could not be copied aside: {}", path_, error));
    return copy;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;  // the map mirrors the file, so the file has no such key either
    values_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool PreferenceStore::Save() {
    if (!HasUnsavedChanges()) return true;
    if (inMemory_) {
        dirty_.clear();
        clearAll_ = false;
        return true;
    }
    size_t pending = dirty_.size();
    if (!db_) {
        Log::Error(fmt::format("Preference store \"{}\" is not open; {} change(s) not saved", path_, pending));
        return false;
    }
    std::vector<PrefDatabase::Change> changes;
    changes.reserve(pending);
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        changes.push_back({&key, it == values_.end() ? nullptr : &it->second});
    }
    // Each save is named in the log before and after its commit, with what it writes, so that a run killed at any
    // moment can be checked against the saves it completed.
    const int number = ++saves_;
    std::string written;
    for (const PrefDatabase::Change& c : changes) {
        written += written.empty() ? " " : ", ";
        written += *c.key + (c.value ? "=" + ChangeText(*c.value) : " deleted");
    }
    Log::Info(fmt::format("Preference store: saving #{}{}:{}", number, clearAll_ ? " (all keys deleted first)" : "",
                          written));
    std::string error;
    if (!db_->Commit(clearAll_, changes, error)) {
        Log::Error(fmt::format("Preference store \"{}\": save failed ({}); {} change(s) kept for the next save", path_,
                               error, pending + (clearAll_ ? 1 : 0)));
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    Log::Info(fmt::format("Preference store: saved #{}", number));
    return true;
}

std::vector<PrefEntry> PreferenceStore::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

}  // namespace platform
