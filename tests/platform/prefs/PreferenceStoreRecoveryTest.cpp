/*
 * Damages preference files, or makes their saves fail, and checks what survives. A bad file must
 * move aside whole under a numbered name while a fresh store starts in its place; a failed save
 * must leave the file as it was and keep the changes for a retry. Tests typically write through
 * one PreferenceStore, alter the file by raw SQL or bytes, then open another store on it. The log
 * capture is shared by the whole process, so it is cleared before the steps whose lines are
 * counted.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "FileSizeLimit.h"
#include "support/ScratchDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::PreferenceStore;

namespace {

class PreferenceStoreRecovery : public testing::Test {
protected:
    void SetUp() override {
        Log::StartCapture();
        Log::ClearCapture();
    }

    // Counts lines, not occurrences: a line naming both the old file and its .corrupt-1 path
    // contains the old path twice and counts once.
    static size_t LinesNaming(const std::string& fragment) {
        const auto& lines = Log::Captured();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }

    // What the store logged besides its record of each save.
    static std::vector<std::string> Problems() {
        std::vector<std::string> out;
        for (const std::string& line : Log::Captured())
            if (line.rfind("Preference store: sav", 0) != 0) out.push_back(line);
        return out;
    }

    // A fresh store must work fully: write, save, and read back in a new instance.
    static void ExpectWorkingStore(const std::string& file) {
        {
            // The inner scope closes this store before the next one opens, so the 3 read below has
            // to come from the file.
            PreferenceStore store(file);
            EXPECT_TRUE(store.IsPersistent());
            store.SetInt("Level", 3);
            EXPECT_TRUE(store.Save());
        }
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("Level"), 3);
    }

    ScratchDir dir_;
};

// Uses a connection of its own, also beside a store that is still open on the file. It returns
// void because gtest's ASSERT macros need that.
void RunSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The seed is fixed, so the same size gives the same bytes: a test calls this again for the
// expected content instead of keeping a copy.
std::string Garbage(size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// 200 values of 40 characters are 8000 bytes and the keys add 1090, so the file passes the 8192
// bytes that the damaged pages case needs.
void WriteSavedStore(const std::string& file) {
    PreferenceStore store(file);
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
    ASSERT_TRUE(store.Save());
}

}  // namespace

TEST_F(PreferenceStoreRecovery, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        std::function<void(const std::string&)> expectKept;  // checks the moved-aside copy
    };
    const Case cases[] = {
        {"garbage bytes", [](const std::string& f) { ScratchDir::Write(f, Garbage(5000)); },
         [](const std::string& aside) { EXPECT_EQ(ScratchDir::Read(aside), Garbage(5000)); }},
        {"another program's database",
         [](const std::string& f) { RunSql(f, "CREATE TABLE scores(name TEXT, points INTEGER);"); },
         [](const std::string& aside) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(aside.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "SELECT name, points FROM scores", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         }},
        {"a store of a newer schema version",
         [](const std::string& f) {
             WriteSavedStore(f);
             // user_version is a number SQLite keeps in the file header for the application. The
             // rows themselves stay valid, and still the store must not use them.
             RunSql(f, "PRAGMA user_version = 2;");
         },
         [](const std::string& aside) { EXPECT_TRUE(fs::is_regular_file(aside)); }},
        {"damaged pages",
         [](const std::string& f) {
             WriteSavedStore(f);
             std::string bytes = ScratchDir::Read(f);
             ASSERT_GT(bytes.size(), 8192u);
             // Bytes 4096 to 8191 are replaced and the first 4096 stay. The SQLite header is
             // intact, so the file still looks like a database until its later content is read.
             bytes.replace(4096, 4096, Garbage(4096));
             ScratchDir::Write(f, bytes);
         },
         [](const std::string& aside) { EXPECT_GT(fs::file_size(aside), 8192u); }},
        {"a directory in its place",
         [](const std::string& f) {
             fs::create_directory(f);
             ScratchDir::Write(f + "/inside.txt", "keep me");
         },
         [](const std::string& aside) { EXPECT_EQ(ScratchDir::Read(aside + "/inside.txt"), "keep me"); }},
        {"a store over the size cap",
         [](const std::string& f) {
             PreferenceStore store(f);
             // One value as long as the cap puts the file over it, since the key and the page
             // structure come on top. Saving it succeeds; the cap acts on opening.
             store.SetString("Junk", std::string(PreferenceStore::kMaxFileBytes, 'x'));
             ASSERT_TRUE(store.Save());
         },
         [](const std::string& aside) {
             EXPECT_GT(fs::file_size(aside), PreferenceStore::kMaxFileBytes);
             // Still sees the line from opening the store, because the capture is cleared only
             // after expectKept has run.
             EXPECT_TRUE(Log::Contains("bytes), over the 64 MB a preference store may hold"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that the moved file gets the number 1 every time.
        ScratchDir dir;
        const std::string file = dir.File("prefs.db");
        c.damage(file);
        // The damage step may have saved through a store and logged it; the count below is for
        // opening alone.
        Log::ClearCapture();
        {
            PreferenceStore store(file);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Entries().empty());
        }
        EXPECT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(LinesNaming(file), 1u);
        EXPECT_TRUE(Log::Contains(file + ".corrupt-1"));
        ASSERT_TRUE(fs::exists(file + ".corrupt-1"));
        c.expectKept(file + ".corrupt-1");

        Log::ClearCapture();
        ExpectWorkingStore(file);
        EXPECT_TRUE(Problems().empty());  // the fresh file opens quietly from now on
    }
}

TEST_F(PreferenceStoreRecovery, EarlierMovedAsideFilesAreNeverOverwritten) {
    const std::string file = dir_.File("prefs.db");
    ScratchDir::Write(file + ".corrupt-1", "first");
    // The number 2 counts as taken although only its -wal file exists, otherwise the bad file's
    // own journal would land on that name. The next free number is 3.
    ScratchDir::Write(file + ".corrupt-2-wal", "companion of a second");
    ScratchDir::Write(file, Garbage(100));
    ScratchDir::Write(file + "-wal", "stale journal");  // belongs to the bad file: must not be replayed into the new one

    PreferenceStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(ScratchDir::Read(file + ".corrupt-1"), "first");
    EXPECT_EQ(ScratchDir::Read(file + ".corrupt-2-wal"), "companion of a second");
    EXPECT_EQ(ScratchDir::Read(file + ".corrupt-3"), Garbage(100));
    EXPECT_EQ(ScratchDir::Read(file + ".corrupt-3-wal"), "stale journal");
    EXPECT_TRUE(Log::Contains(file + ".corrupt-3"));
}

TEST_F(PreferenceStoreRecovery, EmptyFileIsAFreshStoreNotACorruptOne) {
    const std::string file = dir_.File("prefs.db");
    // SQLite reads a file of zero bytes as an empty database, so there is nothing to move aside.
    ScratchDir::Write(file, "");
    ExpectWorkingStore(file);
    EXPECT_TRUE(Problems().empty());
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
}

TEST_F(PreferenceStoreRecovery, RowWithAMismatchedValueIsIgnoredAndTheRestLoads) {
    const std::string file = dir_.File("prefs.db");
    {
        PreferenceStore store(file);
        store.SetInt("Level", 7);
        store.SetFloat("FireRate", 0.8f);
        ASSERT_TRUE(store.Save());
    }
    // The type column still says int while the value is text that is no number. That costs this
    // one row, not the whole file.
    RunSql(file, "UPDATE prefs SET value = 'seven' WHERE key = 'Level';");
    Log::ClearCapture();

    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.GetFloat("FireRate"), 0.8f);
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::Contains("\"Level\""));
    EXPECT_TRUE(Log::Contains(file));
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
}

TEST_F(PreferenceStoreRecovery, StoreWhoseFolderCannotExistKeepsValuesInMemoryAndReportsSaveFailure) {
    // A path below a regular file cannot be created by any user, root included, which permission
    // bits would not ensure.
    const std::string blocker = dir_.File("blocker");
    ScratchDir::Write(blocker, "a file where the folder should be");
    const std::string file = blocker + "/prefs.db";

    PreferenceStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(LinesNaming(file), 1u);
    store.SetInt("Level", 2);
    EXPECT_EQ(store.GetInt("Level"), 2);
    Log::ClearCapture();
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(LinesNaming(file), 1u);
    EXPECT_EQ(ScratchDir::Read(blocker), "a file where the folder should be");
}

TEST_F(PreferenceStoreRecovery, FailedSaveKeepsPendingChangesAndLeavesTheFileAsItWas) {
    // Each case makes the next Save fail and returns what lifts the failure again.
    struct Case {
        const char* name;
        std::function<std::function<void()>(const std::string& file)> inject;
    };
    const Case cases[] = {
        {"disk full",
         [](const std::string&) -> std::function<void()> {
             // std::function needs captures it can copy, and FileSizeLimit cannot be copied, so a
             // shared_ptr holds it. The reset ends the limit at the call, not when the lambda is
             // destroyed.
             auto limit = std::make_shared<FileSizeLimit>();
             return [limit]() mutable { limit.reset(); };
         }},
        // Fails on the last row written, after the table was emptied and two rows were written: the whole
        // transaction must go.
        {"a row refused midway",
         [](const std::string& file) -> std::function<void()> {
             RunSql(file,
                    "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
             return [file] { RunSql(file, "DROP TRIGGER refuse;"); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string file = dir.File("prefs.db");
        PreferenceStore store(file);
        store.SetInt("Level", 4);
        store.SetString("Sound", "Enabled");
        ASSERT_TRUE(store.Save());

        store.DeleteAll();
        store.SetInt("Level", 1);
        store.SetFloat("Version", 1.0f);
        // In byte order "poison" sorts behind "Level" and "Version", which makes it the last of
        // the three rows.
        store.SetInt("poison", 1);
        Log::ClearCapture();
        std::function<void()> lift = c.inject(file);
        EXPECT_FALSE(store.Save());
        // Lifted before the checks, since the file size limit covers the whole process and would
        // also hit the stores opened below.
        lift();
        EXPECT_EQ(LinesNaming(file), 1u);
        EXPECT_TRUE(Log::Contains("save failed"));
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(store.GetInt("Level"), 1);
        EXPECT_FALSE(store.HasKey("Sound"));

        {  // nothing of the failed transaction reached the file
            PreferenceStore other(file);
            EXPECT_EQ(other.GetInt("Level"), 4);
            EXPECT_EQ(other.GetString("Sound"), "Enabled");
            EXPECT_FALSE(other.HasKey("Version"));
        }

        // Nothing is set in between, so what reaches the file now comes from the changes kept
        // after the failure.
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        PreferenceStore reopened(file);
        EXPECT_EQ(reopened.GetInt("Level"), 1);
        EXPECT_EQ(reopened.GetFloat("Version"), 1.0f);
        EXPECT_EQ(reopened.GetInt("poison"), 1);
        EXPECT_FALSE(reopened.HasKey("Sound"));  // the DeleteAll was kept for the retry too
    }
}

TEST_F(PreferenceStoreRecovery, KillNineLosesOnlyWhatWasNotSaved) {
    const std::string file = dir_.File("prefs.db");
    // The ready pipe tells the parent that both saves are done and unsaved changes are pending.
    // The hold pipe carries no data; it only keeps the child waiting to be killed.
    int ready[2];
    int hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child only talks through its exit code and the pipe; no test macros here.
        close(ready[0]);
        // The child's copy of the write end must go, or its read below would never see the end of
        // the pipe when the parent dies.
        close(hold[1]);
        PreferenceStore store(file);
        store.SetInt("Level", 5);
        store.SetFloat("TotalCurrency", 0.1f);
        store.SetString("Sound", "Disabled");
        store.SetInt("Income", 1);
        // _exit runs no destructors or exit handlers in the forked copy of the test process. A
        // different code for each step shows which one failed.
        if (!store.Save()) _exit(2);
        store.SetInt("Income", 2);  // a second committed save on top of the first
        store.SetInt("Doomed", 1);
        if (!store.Save()) _exit(3);

        store.SetInt("Level", 6);
        store.SetInt("Unsaved", 1);
        store.DeleteKey("Doomed");
        store.DeleteKey("Sound");
        char byte = 'r';
        if (write(ready[1], &byte, 1) != 1) _exit(4);
        while (read(hold[0], &byte, 1) != 0) {
        }
        _exit(5);  // only reached if the parent went away
    }
    // Otherwise the parent itself would hold the pipe open, and its read would hang if the child
    // exited early.
    close(ready[1]);
    close(hold[0]);
    char byte = 0;
    ssize_t got = read(ready[0], &byte, 1);
    // SIGKILL cannot be caught, so the store gets no chance to close or to write anything more.
    if (got == 1) kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before hold closes, so it cannot see the end of the pipe and leave with
    // code 5 instead. The asserts wait until the pipes are closed, as a failing one returns at
    // once.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(hold[1]);
    ASSERT_EQ(got, 1) << "child exited early with status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Level"), 5);
    EXPECT_EQ(store.GetFloat("TotalCurrency"), 0.1f);
    EXPECT_EQ(store.GetString("Sound"), "Disabled");
    EXPECT_EQ(store.GetInt("Income"), 2);
    EXPECT_EQ(store.GetInt("Doomed"), 1);
    EXPECT_FALSE(store.HasKey("Unsaved"));
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
}

namespace {

struct StorageCase {
    const char* name;
    const char* row;  // (key, type, value) as SQL
    platform::PrefValue expected;
};

// gtest finds this by the argument's type and prints the case name instead of the struct's bytes.
void PrintTo(const StorageCase& c, std::ostream* os) { *os << c.name; }

// The base is already a testing::Test, so only WithParamInterface is added; TestWithParam would
// bring in a second Test.
class StorageClass : public PreferenceStoreRecovery, public testing::WithParamInterface<StorageCase> {};

// Another program (or an old build) may have stored a number under another SQLite storage class than ours: it is
// converted by value, with a log line, and a value that is no number of the key's type is ignored as before.
TEST_P(StorageClass, NumbersUnderAnotherStorageClassReadByValue) {
    const StorageCase& c = GetParam();
    const std::string file = dir_.File("prefs.db");
    {
        // Creates the table the raw INSERT needs, with an ordinary row that must load without a
        // conversion line.
        PreferenceStore store(file);
        store.SetInt("Other", 5);
        ASSERT_TRUE(store.Save());
    }
    RunSql(file, (std::string("INSERT INTO prefs(key, type, value) VALUES") + c.row).c_str());
    Log::ClearCapture();
    PreferenceStore store(file);
    std::vector<platform::PrefEntry> entries = store.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].value, c.expected) << c.name;
    EXPECT_EQ(LinesNaming("it is read by value"), 1u);
    EXPECT_EQ(store.GetInt("Other"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StorageClass,
    testing::Values(StorageCase{"IntegerInAFloatKey", "('Key', 'float', 100)", platform::PrefValue(100.0f)},
                    StorageCase{"NegativeIntegerInAFloatKey", "('Key', 'float', -3)", platform::PrefValue(-3.0f)},
                    StorageCase{"TextInAFloatKey", "('Key', 'float', '2.5')", platform::PrefValue(2.5f)},
                    StorageCase{"RealInAnIntKey", "('Key', 'int', 7.0)", platform::PrefValue(7)},
                    StorageCase{"FractionInAnIntKeyTruncates", "('Key', 'int', -7.9)", platform::PrefValue(-7)},
                    StorageCase{"TextInAnIntKey", "('Key', 'int', '12')", platform::PrefValue(12)},
                    StorageCase{"IntegerInAStringKey", "('Key', 'string', 42)", platform::PrefValue(std::string("42"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreRecovery, NumbersThatFitNoIntAreStillIgnored) {
    const std::string file = dir_.File("prefs.db");
    { PreferenceStore store(file); ASSERT_TRUE(store.Save()); }
    // 1e12 is past the int limit of 2147483647, 'x' is no number, and x'00' is a blob. The save
    // above, with nothing set, still has to create the table.
    RunSql(file, "INSERT INTO prefs(key, type, value) VALUES('A', 'int', 1e12), ('B', 'int', 'x'), ('C', 'float', x'00')");
    PreferenceStore store(file);
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(LinesNaming("ignoring key"), 3u);
}

TEST_F(PreferenceStoreRecovery, CopyAsideKeepsEveryCommittedKeyAndNeverOverwrites) {
    const std::string file = dir_.File("prefs.db");
    PreferenceStore store(file);
    store.SetInt("Level", 7);
    ASSERT_TRUE(store.Save());  // in the write-ahead log, not yet in the main file
    store.SetInt("Level", 8);  // not saved: not on disk, so not in the copy
    // Copying the main file alone would lose Level 7, so the copy must take in the log as well.
    // The second call finds number 1 taken and uses 2.
    EXPECT_EQ(store.CopyAside("before-reset"), file + ".before-reset-1");
    EXPECT_EQ(store.CopyAside("before-reset"), file + ".before-reset-2");
    PreferenceStore copy(file + ".before-reset-1");
    EXPECT_EQ(copy.GetInt("Level"), 7);
    // A store made without a file has nothing to copy and answers with an empty path.
    EXPECT_EQ(PreferenceStore().CopyAside("before-reset"), "");
}

}  // namespace
