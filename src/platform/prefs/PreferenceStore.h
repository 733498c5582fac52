#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefEntry.h"

namespace platform {

class PrefDatabase;
class PrefWriter;
struct PrefBatch;

// Int, float and string values by key. The in-memory map is what reads see; Save writes every change made since the
// last Save to the database file in one transaction. Nothing unsaved is written on destruction: the app calls Save on
// a clean quit, so a store dropped without Save loses its unsaved writes, as a killed process would.
class PreferenceStore {
public:
    // Where a save's durable commit runs. A commit with synchronous FULL waits for the disk (milliseconds), so the
    // game's store hands it to a writer thread and the frame goes on; saves handed over are committed in order, and
    // one that fails is kept and tried again, together with the saves made after it.
    enum class CommitMode {
        OnSave,  // Save commits before it returns
        Writer,  // Save hands the changes to the writer thread; Flush waits for them
    };
    // The app's choice: the writer thread, except in the browser build, which has no threads.
#ifdef __EMSCRIPTEN__
    static constexpr CommitMode kAppCommitMode = CommitMode::OnSave;
#else
    static constexpr CommitMode kAppCommitMode = CommitMode::Writer;
#endif

    // No file: for tests and tools. Save succeeds and keeps nothing.
    PreferenceStore();
    // Opens or creates the database file (and its folder). An unreadable file is moved aside and a fresh store
    // started; if no file can be used at all the store still works in memory and Save reports failure.
    explicit PreferenceStore(std::string databaseFile, CommitMode mode = CommitMode::OnSave);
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

    // OnSave: true when every change is on disk; on failure it logs, returns false and keeps the changes for a later
    // Save. Writer: hands the changes to the writer and returns at once; false when the store has no file or the
    // writer's last commit failed (it is tried again with these changes).
    bool Save();
    // Waits until every save made so far is on disk (trying a failed one again once); true when it is. Unsaved
    // writes stay unsaved. The app flushes on quit, on a scene change and when it is paused.
    bool Flush();
    // Logs the writer's finished commits ("saved #N" once a save is on disk) and calls the after-commit hook. The
    // frame calls it (through Prefs); Save and Flush do too.
    void Poll();
    // Called on the frame thread after each commit that reached the disk (the browser build syncs its storage here).
    void SetAfterCommit(std::function<void()> hook) { afterCommit_ = std::move(hook); }

    // Writes not on disk yet: unsaved, or saved and not yet committed.
    bool HasUnsavedChanges() const;

    // Every key with its value, sorted by key.
    std::vector<PrefEntry> Entries() const;

    // Empty for the in-memory store.
    const std::string& Path() const { return path_; }
    // False for the in-memory store and for a file store that could not open its file.
    bool IsPersistent() const { return db_ != nullptr; }

private:
    void Set(std::string_view key, PrefValue value);
    // The changes since the last Save, numbered and logged as save #N; they are no longer unsaved.
    PrefBatch TakeChanges();
    void KeepForNextSave(const PrefBatch& batch);
    void CommitNow(PrefBatch batch);
    void Finish(int firstSave, int lastSave, bool ok, size_t rows, const std::string& error);

    std::string path_;
    std::unique_ptr<PrefDatabase> db_;
    std::unique_ptr<PrefWriter> writer_;  // Writer mode with a file; stopped before db_ goes
    PrefMap values_;
    std::set<std::string, std::less<>> dirty_;  // keys written or deleted since the last Save
    bool clearAll_ = false;                     // DeleteAll since the last Save
    bool inMemory_ = true;
    bool lastCommitFailed_ = false;
    mutable std::set<std::string, std::less<>> reported_;  // keys whose unusable value was logged
    int saves_ = 0;                                        // saves begun, numbering the log lines
    std::function<void()> afterCommit_;
};

}  // namespace platform
