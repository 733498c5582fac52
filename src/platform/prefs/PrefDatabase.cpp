#include "platform/prefs/PrefDatabase.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/prefs/PreferenceStore.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Marks the file as ours, so that another program's SQLite file in our place is recognised as not a store.
constexpr int kApplicationId = 0x50524546;  // "PREF"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 1000;

enum class OpenResult { Ok, BadFile, Unavailable };

struct OpenFailure {
    OpenResult result = OpenResult::Ok;
    std::string reason;
};

// Codes that say the file itself is unusable, as opposed to a passing condition (locked, disk full, no memory)
// under which a good file must be left alone.
bool IsBadFileCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenFailure Fail(sqlite3* db, int rc) {
    return {IsBadFileCode(rc) ? OpenResult::BadFile : OpenResult::Unavailable, sqlite3_errmsg(db)};
}

OpenFailure BadFile(std::string reason) { return {OpenResult::BadFile, std::move(reason)}; }

// Runs a statement that yields at most one row and hands back its first column as text (empty when none).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& out) {
    std::string text;
    int rc = QueryText(db, sql, text);
    out = rc == SQLITE_OK && !text.empty() ? std::stoll(text) : 0;
    return rc;
}

const char* StorageName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "a null";
    }
}

bool IsNanPattern(sqlite3_int64 bits) {
    if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return false;
    return std::isnan(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

bool ParseWhole(const std::string& text, sqlite3_int64& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

bool ParseReal(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// Beyond a float's range a double becomes an infinity (the reads that use the value refuse it).
float ToFloat(double d) {
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

bool ToInt(double d, int& out) {
    if (!(d >= static_cast<double>(std::numeric_limits<int>::min()) && d <= static_cast<double>(std::numeric_limits<int>::max())))
        return false;
    out = static_cast<int>(d);  // toward zero, as the game's casts do
    return true;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Reads one row's value as its declared type. A number held under another SQLite storage class (a real in an int
// key, an integer or a numeric text in a float key, a number in a string key) is converted by value; `converted`
// says so. False when the value cannot stand for its type at all.
bool ReadValue(sqlite3_stmt* stmt, int storage, std::string_view type, PrefValue& out, bool& converted) {
    converted = false;
    if (type == "int") {
        int v = 0;
        switch (storage) {
            case SQLITE_INTEGER: {
                sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
                out = static_cast<int>(i);
                return true;
            }
            case SQLITE_FLOAT:
                if (!ToInt(sqlite3_column_double(stmt, 2), v)) return false;
                break;
            case SQLITE_TEXT: {
                sqlite3_int64 i = 0;
                double d = 0;
                const std::string text = ColumnText(stmt, 2);
                if (ParseWhole(text, i) && i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                    v = static_cast<int>(i);
                else if (!ParseReal(text, d) || !ToInt(d, v))
                    return false;
                break;
            }
            default: return false;
        }
        out = v;
        converted = true;
        return true;
    }
    if (type == "float") {
        switch (storage) {
            case SQLITE_FLOAT: out = ToFloat(sqlite3_column_double(stmt, 2)); return true;
            case SQLITE_INTEGER: {
                sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
                // A NaN is written as its bit pattern (see BindValue); any other integer is a number by value.
                if (IsNanPattern(i)) {
                    out = std::bit_cast<float>(static_cast<std::uint32_t>(i));
                    return true;
                }
                out = static_cast<float>(i);
                converted = true;
                return true;
            }
            case SQLITE_TEXT: {
                double d = 0;
                if (!ParseReal(ColumnText(stmt, 2), d)) return false;
                out = ToFloat(d);
                converted = true;
                return true;
            }
            default: return false;
        }
    }
    if (type == "string") {
        if (storage == SQLITE_TEXT) {
            out = ColumnText(stmt, 2);
            return true;
        }
        if (storage != SQLITE_INTEGER && storage != SQLITE_FLOAT) return false;
        out = ColumnText(stmt, 2);  // SQLite's own text of the number
        converted = true;
        return true;
    }
    return false;
}

OpenFailure LoadRows(sqlite3* db, const std::string& path, PrefMap& loaded) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return BadFile(fmt::format("wrong schema: {}", sqlite3_errmsg(db)));
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        std::string type = typeText ? typeText : "";
        PrefValue value;
        bool converted = false;
        const int storage = sqlite3_column_type(stmt, 2);  // before any text conversion changes it
        if (ReadValue(stmt, storage, type, value, converted)) {
            if (converted)
                Log::Warning(fmt::format("Preference store \"{}\": key \"{}\" of type \"{}\" holds {} value \"{}\"; "
                                         "it is read by value",
                                         path, key, type, StorageName(storage), ColumnText(stmt, 2)));
            loaded[std::move(key)] = std::move(value);
        } else {
            // Left in the file untouched; the key reads as absent until it is written again.
            Log::Warning(fmt::format("Preference store \"{}\": ignoring key \"{}\": type \"{}\" holds {} value", path,
                                     key, type, StorageName(storage)));
        }
    }
    OpenFailure failure;
    if (rc != SQLITE_DONE) failure = Fail(db, rc);
    sqlite3_finalize(stmt);
    return failure;
}

OpenFailure CreateSchema(sqlite3* db) {
    const std::string sql = fmt::format(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"  // value: no affinity
        "PRAGMA application_id = {};"
        "PRAGMA user_version = {};"
        "COMMIT;",
        kApplicationId, kSchemaVersion);
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    OpenFailure failure = Fail(db, rc);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
}

OpenFailure Configure(sqlite3* db, const std::string& path, PrefMap& loaded) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Everything up to the schema check only reads, so a file that is not ours is moved aside unchanged.
    std::string text;
    if (int rc = QueryText(db, "PRAGMA quick_check", text); rc != SQLITE_OK) return Fail(db, rc);
    if (text != "ok") return BadFile(fmt::format("integrity check failed: {}", text));

    long long objects = 0;
    if (int rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK) return Fail(db, rc);
    if (objects > 0) {
        long long appId = 0;
        long long version = 0;
        if (int rc = QueryInt(db, "PRAGMA application_id", appId); rc != SQLITE_OK) return Fail(db, rc);
        if (int rc = QueryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK) return Fail(db, rc);
        if (appId != kApplicationId) return BadFile("wrong schema: not a preference store");
        if (version != kSchemaVersion)
            return BadFile(fmt::format("wrong schema: version {}, expected {}", version, kSchemaVersion));
    }

#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for a WAL: a rollback journal keeps each commit atomic there.
    const std::string_view journal = "delete";
#else
    const std::string_view journal = "wal";
#endif
    if (int rc = QueryText(db, fmt::format("PRAGMA journal_mode = {}", journal).c_str(), text); rc != SQLITE_OK)
        return Fail(db, rc);
    if (text != journal)
        Log::Warning(fmt::format("Preference store \"{}\": {} journal unavailable, using \"{}\"", path,
                                 journal == "wal" ? "WAL" : journal, text));
    if (int rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return Fail(db, rc);

    if (objects == 0) return CreateSchema(db);
    return LoadRows(db, path, loaded);
}

// SQLite would go on to recover or checkpoint a journal beside a file it cannot read, changing what we keep; a file
// that does not even start like a database is rejected before SQLite sees it.
bool HasDatabaseHeader(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: the first 16 bytes
    char header[sizeof kMagic] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // unreadable: let SQLite report why
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;  // empty: SQLite makes a new database of it
    return in.gcount() == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0;
}

OpenFailure TryOpen(const std::string& path, sqlite3*& out, PrefMap& loaded) {
    out = nullptr;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    bool exists = fs::exists(status);
    if (exists && fs::is_directory(status)) return BadFile("a directory is in its place");
    if (exists && !fs::is_regular_file(status)) return BadFile("not a regular file");
    if (exists && !HasDatabaseHeader(path)) return BadFile("not a database file");
    if (const std::uintmax_t size = exists ? fs::file_size(path, ec) : 0; !ec && size > PreferenceStore::kMaxFileBytes)
        return BadFile(fmt::format("is {} ({} bytes), over the {} a preference store may hold", DescribeSize(size), size,
                                   DescribeSize(PreferenceStore::kMaxFileBytes)));

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        OpenFailure failure{exists && (rc & 0xff) == SQLITE_CANTOPEN ? OpenResult::BadFile : OpenResult::Unavailable,
                            db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        sqlite3_close(db);
        return failure;
    }
    OpenFailure failure = Configure(db, path, loaded);
    if (failure.result != OpenResult::Ok) {
        sqlite3_close(db);
        loaded.clear();
        return failure;
    }
    out = db;
    return {};
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames the file (with its WAL and shared-memory files, which belong to it) to the first free
// "<file>.corrupt-<n>". Returns the new name, or empty with `ec` set.
std::string MoveAside(const std::string& path, std::error_code& ec) {
    for (int n = 1; n < 100000; ++n) {
        std::string aside = fmt::format("{}.corrupt-{}", path, n);
        if (Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm")) continue;
        fs::rename(path, aside, ec);
        if (ec) return {};
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;  // the main file is safe already; a stray companion only costs a log line
            if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ignored);
            if (ignored)
                Log::Warning(fmt::format("Preference store \"{}{}\" could not be moved aside: {}", path, suffix,
                                         ignored.message()));
        }
        return aside;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

int BindValue(sqlite3_stmt* stmt, int index, const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, index, *i);
    if (const float* f = std::get_if<float>(&value)) {
        // SQLite turns a NaN into NULL; keep its bits instead so that every float reads back identical.
        if (std::isnan(*f)) return sqlite3_bind_int64(stmt, index, std::bit_cast<std::uint32_t>(*f));
        return sqlite3_bind_double(stmt, index, static_cast<double>(*f));
    }
    const std::string& s = std::get<std::string>(value);
    return sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

const char* TypeText(const PrefValue& value) {
    switch (value.index()) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::unique_ptr<PrefDatabase> PrefDatabase::Open(const std::string& path, PrefMap& loaded) {
    loaded.clear();
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows up as the open failing below

    sqlite3* db = nullptr;
    OpenFailure first = TryOpen(path, db, loaded);
    if (first.result == OpenResult::Unavailable) {
        Log::Error(fmt::format("Preference store \"{}\" cannot be opened ({}); progress is kept in memory only", path,
                               first.reason));
        return nullptr;
    }
    if (first.result == OpenResult::BadFile) {
        std::string aside = MoveAside(path, ec);
        if (aside.empty()) {
            Log::Error(fmt::format("Preference store \"{}\" is unreadable ({}) and could not be moved aside ({}); "
                                   "progress is kept in memory only",
                                   path, first.reason, ec.message()));
            return nullptr;
        }
        OpenFailure fresh = TryOpen(path, db, loaded);
        if (fresh.result != OpenResult::Ok) {
            Log::Error(fmt::format("Preference store \"{}\" is unreadable ({}); moved it to \"{}\" but cannot create "
                                   "a fresh store ({}); progress is kept in memory only",
                                   path, first.reason, aside, fresh.reason));
            return nullptr;
        }
        Log::Error(fmt::format("Preference store \"{}\" is unreadable ({}); moved it to \"{}\" and started a fresh store",
                               path, first.reason, aside));
    }

    std::unique_ptr<PrefDatabase> database(new PrefDatabase(db, path));
    std::string error;
    if (!database->Prepare(error)) {
        Log::Error(fmt::format("Preference store \"{}\" cannot be opened ({}); progress is kept in memory only", path,
                               error));
        return nullptr;
    }
    return database;
}

PrefDatabase::PrefDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

PrefDatabase::~PrefDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_close(db_);
}

bool PrefDatabase::Prepare(std::string& error) {
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &upsert_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool PrefDatabase::Commit(bool clearAll, const std::vector<Change>& changes, std::string& error) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && clearAll) rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < changes.size(); ++i) {
        const Change& change = changes[i];
        sqlite3_stmt* stmt = change.value ? upsert_ : erase_;
        rc = sqlite3_bind_text(stmt, 1, change.key->data(), static_cast<int>(change.key->size()), SQLITE_STATIC);
        if (rc == SQLITE_OK && change.value) rc = sqlite3_bind_text(stmt, 2, TypeText(*change.value), -1, SQLITE_STATIC);
        if (rc == SQLITE_OK && change.value) rc = BindValue(stmt, 3, *change.value);
        if (rc == SQLITE_OK) {
            rc = Run(stmt);
        } else {
            sqlite3_clear_bindings(stmt);
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::string PrefDatabase::CopyTo(std::string_view label, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        std::string copy = fmt::format("{}.{}-{}", path_, label, n);
        if (Exists(copy) || Exists(copy + "-wal") || Exists(copy + "-shm")) continue;
        // The whole committed store, the write-ahead log included, in one self-contained file.
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 1, copy.data(), static_cast<int>(copy.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK ? copy : std::string();
    }
    error = "no free name";
    return {};
}

}  // namespace platform
