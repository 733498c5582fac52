/*
 * Answers reads from a map in memory and writes the changed keys to SQLite on Save. Setters and
 * deletions touch only the map, the dirty_ keys and clearAll_; Save turns those into a numbered
 * batch, which it commits on the calling thread or hands to the writer thread. The writer's
 * outcomes come back through Poll, which Save and Flush call, and both routes end in Finish. After
 * a failure the writer keeps its batch, while a store without a writer marks the keys dirty again.
 */
#include "platform/prefs/PreferenceStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/PrefBatch.h"
#include "platform/prefs/PrefDatabase.h"
#include "platform/prefs/PrefWriter.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The default is returned for a missing key and also for one of another type: a key stored as int
// 3 and read through GetFloat gives the default, not 3.0.
template <typename T, typename D>
T Get(const PrefMap& values, std::string_view key, D&& defaultValue) {
    auto it = values.find(key);
    if (it != values.end())
        if (const T* v = std::get_if<T>(&it->second)) return *v;
    return T(std::forward<D>(defaultValue));
}

// An empty HOME counts as unset; the user's password entry is tried next, and an empty path means
// that neither gave a directory.
fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

namespace {
// The changes point into the batch instead of copying it, so the batch must stay alive and
// unchanged until Commit returns. An empty optional becomes the null that marks a deletion.
bool CommitBatch(PrefDatabase& db, const PrefBatch& batch, std::string& error) {
    std::vector<PrefDatabase::Change> changes;
    changes.reserve(batch.changes.size());
    for (const auto& [key, value] : batch.changes) changes.push_back({&key, value ? &*value : nullptr});
    return db.Commit(batch.clearAll, changes, error);
}
}  // namespace

// With an empty path, or when Open returns null, db_ stays null: values can still be set and read,
// but a Save with changes logs an error and returns false.
PreferenceStore::PreferenceStore(std::string databaseFile, CommitMode mode)
    : path_(std::move(databaseFile)), inMemory_(false) {
    if (path_.empty())
        Log::Error("Preference store: no database file given; progress is kept in memory only");
    else
        db_ = PrefDatabase::Open(path_, values_);
    // The lambda captures the database pointer and not the store, so the writer keeps working
    // after a move, which hands over db_ but leaves the database object where it is.
    if (db_ && mode == CommitMode::Writer)
        writer_ = std::make_unique<PrefWriter>(
            [db = db_.get()](const PrefBatch& batch, std::string& error) { return CommitBatch(*db, batch, error); });
}

// Only batches already handed over are finished here; changes made since the last Save are not
// written.
PreferenceStore::~PreferenceStore() {
    // What was saved is committed before the file closes.
    if (writer_) Flush();
    // Joins the thread while db_ is still alive, whatever order the members are destroyed in.
    writer_.reset();
}

PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
    if (this == &other) return *this;
    if (writer_) Flush();
    writer_.reset();  // before the file it writes goes
    path_ = std::move(other.path_);
    db_ = std::move(other.db_);
    writer_ = std::move(other.writer_);
    values_ = std::move(other.values_);
    dirty_ = std::move(other.dirty_);
    clearAll_ = other.clearAll_;
    inMemory_ = other.inMemory_;
    lastCommitFailed_ = other.lastCommitFailed_;
    reported_ = std::move(other.reported_);
    saves_ = other.saves_;
    afterCommit_ = std::move(other.afterCommit_);
    return *this;
}

// With XDG_DATA_HOME=/data and the name demo this gives /data/demo; with it unset and
// HOME=/home/u, /home/u/.local/share/demo. A failure to create the directory is logged and the
// path returned all the same.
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

// dirty_ records keys, not values, so setting a key to 1, 2 and then 3 between saves writes just
// the 3.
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
    // The ? format quotes and escapes the text, so a line break in a value cannot split the log
    // line.
    return fmt::format("string:{:?}", std::get<std::string>(v));
}

template <typename T>
std::string ValueText(T v) {
    return fmt::format("{}", v);
}
}  // namespace

// Limits what is read and leaves the stored value alone: within 0 to 10, a stored 15 reads as 10
// and -3 as 0. The default passes through the same check. The insert into reported_ succeeds once
// per key, which keeps a getter called every frame from flooding the log.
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
    // NaN fails both comparisons and would come out as max, so a value that is not finite takes
    // the default instead.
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
    // The copy holds what was saved; the writer is idle while it is made (only this thread hands it work).
    if (writer_) writer_->Flush();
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
    // A dirty key with no map entry is how a deletion is remembered: TakeChanges finds no value
    // for it and puts nullopt in the batch.
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

// Earlier marks are pointless once the table is emptied. Keys set afterwards become dirty again
// and are written after the clearing, in the same transaction.
void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool PreferenceStore::HasUnsavedChanges() const {
    return clearAll_ || !dirty_.empty() || (writer_ && writer_->Busy());
}

// Resets the marks as it builds the batch, so from here on the batch alone knows what has to be
// written; the caller must hand it over or commit it.
PrefBatch PreferenceStore::TakeChanges() {
    PrefBatch batch;
    batch.clearAll = clearAll_;
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        // The value is copied because the writer reads the batch on its own thread while the map
        // may be changing.
        batch.changes.emplace(key, it == values_.end() ? std::nullopt : std::optional<PrefValue>(it->second));
    }
    batch.firstSave = batch.lastSave = ++saves_;
    dirty_.clear();
    clearAll_ = false;
    // Each save is named in the log when it begins, with what it writes, and again once it is on disk, so that a run
    // killed at any moment can be checked against the saves it completed.
    std::string written;
    // Setting coins to 5 and deleting old, for example, is listed as "coins=int:5, old deleted".
    for (const auto& [key, value] : batch.changes) {
        written += written.empty() ? " " : ", ";
        written += key + (value ? "=" + ChangeText(*value) : " deleted");
    }
    Log::Info(fmt::format("Preference store: saving #{}{}:{}", batch.firstSave,
                          batch.clearAll ? " (all keys deleted first)" : "", written));
    return batch;
}

void PreferenceStore::KeepForNextSave(const PrefBatch& batch) {
    // The map holds the newest values, so marking the keys again keeps exactly what the batch would have written.
    for (const auto& [key, value] : batch.changes)
        if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    clearAll_ = clearAll_ || batch.clearAll;
}

void PreferenceStore::Finish(int firstSave, int lastSave, bool ok, size_t rows, const std::string& error) {
    lastCommitFailed_ = !ok;
    if (!ok) {
        Log::Error(fmt::format("Preference store \"{}\": save failed ({}); {} change(s) kept for the next save", path_,
                               error, rows));
        return;
    }
    // One commit can cover several merged saves: first 3 and last 5 log #3, #4 and #5.
    for (int n = firstSave; n <= lastSave; ++n) Log::Info(fmt::format("Preference store: saved #{}", n));
    if (afterCommit_) afterCommit_();
}

// The route without a writer; a failed batch goes back into the marks, since nothing else holds
// it.
void PreferenceStore::CommitNow(PrefBatch batch) {
    std::string error;
    const bool ok = CommitBatch(*db_, batch, error);
    if (!ok) KeepForNextSave(batch);
    Finish(batch.firstSave, batch.lastSave, ok, batch.size(), error);
}

// With a writer, the result is that of the last commit polled, so true can come back while this
// save is still waiting. Flush waits for the real outcome.
bool PreferenceStore::Save() {
    if (writer_) Poll();
    if (clearAll_ || !dirty_.empty()) {
        if (inMemory_) {
            dirty_.clear();
            clearAll_ = false;
            return true;
        }
        if (!db_) {
            Log::Error(fmt::format("Preference store \"{}\" is not open; {} change(s) not saved", path_, dirty_.size()));
            return false;
        }
        if (writer_) writer_->Hand(TakeChanges());
        else CommitNow(TakeChanges());
    } else if (writer_) {
        // Nothing new to hand over, but a failed batch may be parked in the writer; without one,
        // Retry does nothing.
        writer_->Retry();
    }
    return !lastCommitFailed_;
}

// Does not hand over dirty keys itself, so changes need a Save first to be covered.
bool PreferenceStore::Flush() {
    if (!writer_) return !lastCommitFailed_;
    const bool ok = writer_->Flush();
    // Polled after the wait, so the outcomes are logged and afterCommit_ has run before this
    // returns.
    Poll();
    return ok;
}

void PreferenceStore::Poll() {
    if (!writer_) return;
    for (const PrefWriter::Finished& f : writer_->TakeFinished()) Finish(f.firstSave, f.lastSave, f.ok, f.rows, f.error);
}

// Copies the map in key order, including changes that are not saved yet.
std::vector<PrefEntry> PreferenceStore::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

}  // namespace platform
