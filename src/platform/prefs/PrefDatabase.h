#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefEntry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The preference store's SQLite file: one table of (key, type, value), WAL journal, synchronous FULL.
class PrefDatabase {
public:
    struct Change {
        const std::string* key;
        const PrefValue* value;  // null: the key was deleted
    };

    // Opens or creates the file and loads its keys into `loaded`. A file that is not a readable store of ours is
    // moved aside (never deleted) and a fresh one created in its place, with one log line. Null, with a log line,
    // when no database can be had.
    static std::unique_ptr<PrefDatabase> Open(const std::string& path, PrefMap& loaded);

    ~PrefDatabase();
    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    // One transaction: optionally empty the table, then apply the changes. All or nothing.
    bool Commit(bool clearAll, const std::vector<Change>& changes, std::string& error);

    // Writes a copy of what is committed to the first free "<file>.<label>-<n>" and returns its name; empty, with
    // `error` set, on failure.
    std::string CopyTo(std::string_view label, std::string& error);

private:
    PrefDatabase(sqlite3* db, std::string path);
    bool Prepare(std::string& error);

    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

}  // namespace platform
