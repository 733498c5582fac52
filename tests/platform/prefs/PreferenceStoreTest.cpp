/*
 * Exercises the key-value store through its public calls: typed values go in, are read back from
 * memory, and after a save are read again through a second store on the same file. Tests that
 * reopen put the first store in an inner block, so it is destroyed before the next one opens the
 * path. Stores built without a path cover the rules that need no disk. The later tests look past
 * the store itself, at the journal mode of the file, the default folder chosen from the
 * environment, and the log lines around a commit.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include "support/ScratchDir.h"
#include "platform/core/Log.h"

using platform::PreferenceStore;
using platform::PrefEntry;
using platform::PrefType;
using platform::PrefValue;

namespace {

// Compares position by position, so two lists with the same entries in another order count as
// different. Types are compared before values, which keeps the std::get<float> calls below from
// throwing on a mismatched pair.
bool SameEntries(const std::vector<PrefEntry>& a, const std::vector<PrefEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].Type() != b[i].Type()) return false;
        if (a[i].Type() == PrefType::Float) {
            // Floats are compared by their bits because == would be wrong both ways: a NaN never
            // equals itself, and -0.0f equals 0.0f although the sign bit differs.
            if (std::bit_cast<std::uint32_t>(std::get<float>(a[i].value)) !=
                std::bit_cast<std::uint32_t>(std::get<float>(b[i].value)))
                return false;
        } else if (a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

// Picks the setter from the alternative the variant holds. A variant holds one alternative at a
// time, so one of the three tests succeeds and the key is written once.
void Write(PreferenceStore& store, const std::string& key, const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

}  // namespace

TEST(PreferenceStore, ReadingUnderAnotherTypeGivesTheDefault) {
    // One written value and what each of the three getters must then return. For 2.5f only
    // GetFloat gives the value; GetInt falls back to -1 and GetString to "none".
    struct Case {
        PrefValue written;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults passed below: int -1, float -1.5, string "none".
    const Case cases[] = {
        {PrefValue(7), 7, -1.5f, "none"},
        {PrefValue(2.5f), -1, 2.5f, "none"},
        {PrefValue(std::string("Enabled")), -1, -1.5f, "Enabled"},
        {PrefValue(std::string("12")), -1, -1.5f, "12"},  // no parsing of texts into numbers
        {PrefValue(1.0f), -1, 1.0f, "none"},              // nor of a whole float into an int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "written type " << c.written.index());
        // A new store for each row, so a value left by the previous row cannot answer for this
        // one.
        PreferenceStore store;
        Write(store, "key", c.written);
        EXPECT_TRUE(store.HasKey("key"));
        EXPECT_EQ(store.GetInt("key", -1), c.asInt);
        EXPECT_EQ(store.GetFloat("key", -1.5f), c.asFloat);
        EXPECT_EQ(store.GetString("key", "none"), c.asString);
    }
}

TEST(PreferenceStore, WritingUnderANewTypeReplacesTheOldValue) {
    ScratchDir dir;
    {
        PreferenceStore store(dir.File("prefs.db"));
        store.SetInt("Version", 1);
        ASSERT_TRUE(store.Save());
        // The key is already on disk as an int here. The second save has to replace that row
        // rather than add a float beside it, which the entry count of 1 after reopening confirms.
        store.SetFloat("Version", 1.0f);
        EXPECT_EQ(store.GetInt("Version", 0), 0);
        EXPECT_EQ(store.GetFloat("Version", 0.0f), 1.0f);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reopened(dir.File("prefs.db"));
    EXPECT_EQ(reopened.GetInt("Version", 0), 0);
    EXPECT_EQ(reopened.GetFloat("Version", 0.0f), 1.0f);
    // ASSERT stops the test on a wrong count, so the index on the next line never reaches into an
    // empty list.
    ASSERT_EQ(reopened.Entries().size(), 1u);
    EXPECT_EQ(reopened.Entries()[0].Type(), PrefType::Float);
}

TEST(PreferenceStore, AbsentKeysReadAsTheDefault) {
    PreferenceStore store;
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_FALSE(store.HasKey(""));
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(store.GetFloat("TotalCurrency"), 0.0f);
    EXPECT_EQ(store.GetFloat("Version", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("Sound"), "");
    EXPECT_EQ(store.GetString("Sound", "Disabled"), "Disabled");
    EXPECT_FALSE(store.HasKey("Level"));  // reading does not create a key
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST(PreferenceStore, DeleteKeyAndDeleteAllTakeEffectAtOnceAndOnSave) {
    ScratchDir dir;
    const std::string file = dir.File("prefs.db");
    {
        PreferenceStore store(file);
        store.SetInt("Level", 4);
        store.SetFloat("FireRate", 0.8f);
        store.SetString("Sound", "Enabled");
        ASSERT_TRUE(store.Save());

        store.DeleteKey("FireRate");
        // Deleting a key that does not exist is harmless: the save that follows still succeeds.
        store.DeleteKey("NeverWritten");
        EXPECT_FALSE(store.HasKey("FireRate"));
        EXPECT_EQ(store.GetFloat("FireRate", 9.0f), 9.0f);
        ASSERT_TRUE(store.Save());
    }
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("FireRate"));
        EXPECT_EQ(store.GetInt("Level"), 4);

        // The order matters: the key set after DeleteAll must survive the same save that removes
        // "Level". If the deletion were applied last, the reopened store would be empty instead of
        // holding "Tutorial".
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("Tutorial", 0);  // the first-run writes that follow a restart
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    PreferenceStore store(file);
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.Entries()[0].key, "Tutorial");
}

// The values are ones that a detour through decimal text or an == check could alter unnoticed:
// both zeros, the smallest denormal, the extremes, the infinities and two NaNs with distinct bits.
TEST(PreferenceStore, FloatsReadBackBitExactAfterReopen) {
    const float values[] = {
        0.1f,
        0.8f,
        1.0f / 3.0f,
        1520.5f,
        -0.0f,
        0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(0x7fc00001u),  // a NaN with a payload
        std::bit_cast<float>(0xffa00000u),  // a negative signalling NaN
    };
    ScratchDir dir;
    {
        PreferenceStore store(dir.File("prefs.db"));
        for (size_t i = 0; i < std::size(values); ++i) store.SetFloat("f" + std::to_string(i), values[i]);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(dir.File("prefs.db"));
    for (size_t i = 0; i < std::size(values); ++i) {
        std::string key = "f" + std::to_string(i);
        // Separates a lost key from a changed value; without it a missing key would only show up
        // as the bits of the default 42.0f.
        ASSERT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, 42.0f)), std::bit_cast<std::uint32_t>(values[i]))
            << key;
    }
}

TEST(PreferenceStore, SavedKeysAndValuesSurviveReopenExactly) {
    ScratchDir dir;
    const std::string file = dir.File("prefs.db");
    std::vector<PrefEntry> written;
    {
        PreferenceStore store(file);
        store.SetInt("Level", 12);
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("max", std::numeric_limits<int>::max());
        store.SetFloat("TotalCurrency", 1520.5f);
        store.SetString("Sound", "Disabled");
        store.SetString("empty", "");
        // UTF-8 bytes. The letter e is written as \x65 because a hex escape takes in every hex
        // digit after it, so a plain e would be read as part of \x9f.
        store.SetString("unicode", "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x9c\x93");
        store.SetString("long", std::string(100000, 'x'));
        // The explicit lengths keep the embedded zero byte: 3 + 1 + 6 = 10 for the key, 3 for the
        // value. Built from the literal alone, the key would end at the zero and become "nul", the
        // very key that must be absent after reopening.
        store.SetString(std::string("nul\0inside", 10), std::string("a\0b", 3));
        store.SetInt("", 3);                               // the empty key is a key like any other
        store.SetString("it's", "'); DROP TABLE prefs; --");  // bound as parameters, never spliced into SQL
        store.SetInt("Ring (1)", 3);                        // scene-object names are keys too
        // Taken from memory before the save, so the comparison after reopening sets what was
        // written against what the file gives back.
        written = store.Entries();
        ASSERT_TRUE(store.IsPersistent());
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reopened(file);
    EXPECT_TRUE(SameEntries(reopened.Entries(), written));
    EXPECT_EQ(reopened.GetString(std::string("nul\0inside", 10)), std::string("a\0b", 3));
    EXPECT_FALSE(reopened.HasKey("nul"));
    EXPECT_FALSE(reopened.HasUnsavedChanges());
}

// Destroying a store does not save it. The file keeps "Level" at 2, and the later write of 3, the
// new key and the DeleteAll are all dropped together.
TEST(PreferenceStore, DroppingTheStoreWithoutSaveKeepsOnlyWhatWasSaved) {
    ScratchDir dir;
    const std::string file = dir.File("prefs.db");
    {
        PreferenceStore store(file);
        store.SetInt("Level", 2);
        ASSERT_TRUE(store.Save());
        store.SetInt("Level", 3);
        store.SetInt("Income", 1);
        store.DeleteAll();  // not saved either
    }
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Level"), 2);
    EXPECT_FALSE(store.HasKey("Income"));
}

// The keys are written as Sound, Level, FireRate and must be listed as FireRate, Level, Sound, so
// the order comes from the key and not from insertion.
TEST(PreferenceStore, EntriesListEveryKeySortedWithItsType) {
    PreferenceStore store;
    store.SetString("Sound", "Enabled");
    store.SetInt("Level", 1);
    store.SetFloat("FireRate", 0.8f);
    std::vector<PrefEntry> entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "FireRate");
    EXPECT_EQ(PreferenceStore::TypeName(entries[0].Type()), "float");
    EXPECT_EQ(std::get<float>(entries[0].value), 0.8f);
    EXPECT_EQ(entries[1].key, "Level");
    EXPECT_EQ(PreferenceStore::TypeName(entries[1].Type()), "int");
    EXPECT_EQ(entries[2].key, "Sound");
    EXPECT_EQ(PreferenceStore::TypeName(entries[2].Type()), "string");
    EXPECT_EQ(std::get<std::string>(entries[2].value), "Enabled");
}

TEST(PreferenceStore, InMemoryStoreSavesWithoutAFile) {
    PreferenceStore store;
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.Path().empty());
    store.SetInt("Level", 5);
    EXPECT_TRUE(store.HasUnsavedChanges());
    // With no file behind the store, a save still succeeds and clears the unsaved flag, so callers
    // need no special case.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("Level"), 5);
}

TEST(PreferenceStore, FileIsInWalModeAndItsFolderIsCreated) {
    ScratchDir dir;
    const std::string file = dir.File("nested/deeper/prefs.db");
    {
        PreferenceStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Save());
    }
    // Asks SQLite directly over a separate read-only connection. WAL mode is recorded in the
    // database file, so it is still visible after the store that set it has closed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is compared
    // first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

namespace {

// Sets or unsets one environment variable for the scope, restoring it afterwards.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may become invalid when
        // setenv or unsetenv changes the variable.
        if (const char* old = getenv(name)) old_ = old;
        // An absent value unsets the variable, while an empty string sets it to empty. The XDG
        // cases below rely on these being two different states.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    // Stays empty when the variable was not set before, which tells the destructor to unset it
    // instead of restoring an empty text.
    std::optional<std::string> old_;
};

}  // namespace

TEST(PreferenceStore, DefaultDataDirFollowsXdgAndCreatesTheFolder) {
    ScratchDir dir;
    const std::string xdg = dir.File("xdg");
    const std::string home = dir.File("home");
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"xdg set", xdg, xdg + "/PaintRunner"},
        {"xdg unset", std::nullopt, home + "/.local/share/PaintRunner"},
        {"xdg empty", std::string(), home + "/.local/share/PaintRunner"},
        {"xdg relative is ignored", std::string("relative/dir"), home + "/.local/share/PaintRunner"},
    };
    EnvOverride homeEnv("HOME", home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of each pass, so every case starts from the original variable,
        // while the HOME override lasts for the whole loop.
        EnvOverride xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        std::string got = PreferenceStore::DefaultDataDir("PaintRunner");
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(got));
    }
    // Ignoring a relative value also means creating nothing from it under the working directory.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

// Each save is recorded in the log before its commit, with every change, and after it: a run killed at any moment can
// be checked against the saves it completed (the torture suite's kill -9 matrix reads these lines).
TEST(PreferenceStore, SavesAreRecordedInTheLogBeforeAndAfterTheirCommit) {
    platform::Log::StartCapture();
    // Drops lines captured earlier, since the final check compares the whole log and not just a
    // part of it.
    platform::Log::ClearCapture();
    ScratchDir dir;
    PreferenceStore store(dir.File("prefs.db"));
    store.SetInt("Level", 3);
    store.SetFloat("TotalCurrency", 0.8f);
    store.SetString("Sound", "Dis\"abled");
    ASSERT_TRUE(store.Save());
    store.DeleteKey("Level");
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.Save());  // nothing to save: no record
    // Changes are listed by key, not in the order written: Sound comes before TotalCurrency
    // although it was set last. Strings are quoted with inner quotes escaped, and a deletion is
    // named without a value.
    const std::vector<std::string> expected = {
        R"(Preference store: saving #1: Level=int:3, Sound=string:"Dis\"abled", TotalCurrency=float:0.8)",
        "Preference store: saved #1",
        "Preference store: saving #2: Level deleted",
        "Preference store: saved #2",
    };
    EXPECT_EQ(platform::Log::Captured(), expected);
}
