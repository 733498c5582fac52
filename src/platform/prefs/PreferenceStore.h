#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefEntry.h"

namespace platform {

class PrefDatabase;

// Int, float and string values by key. The in-memory map is what reads see; Save writes every change made since the
// last successful Save to the database file in one transaction. Nothing is written on destruction: the app calls
// Save on a clean quit, so a store dropped without Save loses its unsaved writes, as a killed process would.
class PreferenceStore {
public:
    // No file: for tests and tools. Save succeeds and keeps nothing.
    PreferenceStore();
    // Opens or creates the database file (and its folder). An unreadable file is moved aside and a fresh store
    // started; if no file can be used at all the store still works in memory and Save reports failure.
    explicit PreferenceStore(std::string databaseFile);
    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    static constexpr std::string_view kFileName = "prefs.db";
    // Every row is read at open: a file larger than this (a player's store holds a few KB) is taken for a broken
    // one and moved aside like an unreadable file, instead of loading it whole.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

    // $XDG_DATA_HOME/<gameName> (or ~/.local/share/<gameName>), created if missing. Logs and still returns the
    // path when it cannot be created; opening the store there then reports the failure.
    static std::string DefaultDataDir(std::string_view gameName);
    static std::string_view TypeName(PrefType type);  // "int", "float", "string"

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // A key stored under another type reads as the caller's default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Reads of numbers the game can only use within [min, max]. A stored value outside the range is logged once per
    // key, with the value, and reads as the nearest bound; NaN and infinities read as the default. Nothing is
    // written, so the stored value stays as it was until the game writes the key.
    int GetIntWithin(std::string_view key, int defaultValue, int min, int max) const;
    float GetFloatWithin(std::string_view key, float defaultValue, float min, float max) const;

    // Copies the database file as it is on disk to the first free "<file>.<label>-<n>"; returns that name, or empty
    // (with a log line) when there is no file or the copy fails.
    std::string CopyAside(std::string_view label) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // True when every change is on disk. On failure it logs, returns false and keeps the changes for a later Save.
    bool Save();
    bool HasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

    // Every key with its value, sorted by key.
    std::vector<PrefEntry> Entries() const;

    // Empty for the in-memory store.
    const std::string& Path() const { return path_; }
    // False for the in-memory store and for a file store that could not open its file.
    bool IsPersistent() const { return db_ != nullptr; }

private:
    void Set(std::string_view key, PrefValue value);

    std::string path_;
    std::unique_ptr<PrefDatabase> db_;
    PrefMap values_;
    std::set<std::string, std::less<>> dirty_;  // keys written or deleted since the last Save
    bool clearAll_ = false;                     // DeleteAll since the last Save
    bool inMemory_ = true;
    mutable std::set<std::string, std::less<>> reported_;
    int saves_ = 0;  // saves begun, numbering the log lines  // keys whose unusable value was logged
};

}  // namespace platform
