// The store with its commits on the writer thread: reads see writes at once, saves reach the disk in order and are
// logged as done only once committed, the app's flush points (quit, pause, scene change) wait for the disk, failures
// are kept for the next try, and a kill at any moment leaves the file at a whole earlier save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "FileSizeLimit.h"
#include "support/ScratchDir.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"

using platform::Log;
using platform::PreferenceStore;
using Mode = platform::PreferenceStore::CommitMode;

namespace {

class PreferenceStoreWriter : public testing::Test {
protected:
    void SetUp() override {
        Log::StartCapture();
        Log::ClearCapture();
    }
    void TearDown() override { Log::StopCapture(); }

    // Indices in the log of each "saving #N" and "saved #N", by N (-1: absent).
    static std::vector<std::pair<long, long>> SaveLines(int saves) {
        std::vector<std::pair<long, long>> at(static_cast<size_t>(saves) + 1, {-1, -1});
        const auto& lines = Log::Captured();
        for (size_t i = 0; i < lines.size(); ++i)
            for (int n = 1; n <= saves; ++n) {
                if (lines[i].rfind("Preference store: saving #" + std::to_string(n) + ":", 0) == 0) at[n].first = long(i);
                if (lines[i] == "Preference store: saved #" + std::to_string(n)) at[n].second = long(i);
            }
        return at;
    }

    ScratchDir dir_;
};

}  // namespace

TEST_F(PreferenceStoreWriter, SavesReachTheDiskInOrderAndReadsSeeWritesAtOnce) {
    for (Mode mode : {Mode::OnSave, Mode::Writer}) {
        SCOPED_TRACE(mode == Mode::Writer ? "writer" : "on save");
        Log::ClearCapture();
        ScratchDir dir;
        const std::string file = dir.File("prefs.db");
        int commits = 0;
        bool offThread = false;
        const std::thread::id frameThread = std::this_thread::get_id();
        constexpr int kSaves = 40;
        {
            PreferenceStore store(file, mode);
            store.SetAfterCommit([&] {
                ++commits;
                offThread = offThread || std::this_thread::get_id() != frameThread;
            });
            for (int n = 1; n <= kSaves; ++n) {
                store.SetInt("Counter", n);
                store.SetInt("Key" + std::to_string(n), n);
                if (n % 5 == 0) store.DeleteKey("Key" + std::to_string(n - 1));
                ASSERT_TRUE(store.Save());
                // Read after write, from memory, whatever the writer has done yet.
                EXPECT_EQ(store.GetInt("Counter"), n);
                EXPECT_EQ(store.HasKey("Key" + std::to_string(n - 1)), n % 5 != 0 && n > 1);
                store.Poll();
            }
            ASSERT_TRUE(store.Flush());
            EXPECT_FALSE(store.HasUnsavedChanges());
            EXPECT_GE(commits, 1);
            EXPECT_LE(commits, kSaves);
            if (mode == Mode::OnSave) EXPECT_EQ(commits, kSaves);
            EXPECT_FALSE(offThread);

            PreferenceStore other(file);  // what is on disk now
            EXPECT_EQ(other.Entries().size(), store.Entries().size());
            EXPECT_EQ(other.GetInt("Counter"), kSaves);
            EXPECT_FALSE(other.HasKey("Key39"));
            EXPECT_EQ(other.GetInt("Key40"), 40);
        }
        // Each save logged once as begun, then once as done, in order.
        const auto at = SaveLines(kSaves);
        for (int n = 1; n <= kSaves; ++n) {
            SCOPED_TRACE(n);
            ASSERT_GE(at[n].first, 0);
            ASSERT_GT(at[n].second, at[n].first);
            if (n > 1) EXPECT_GT(at[n].second, at[n - 1].second);
        }
    }
}

// Quit, an app pause and a scene change wait for the writer: once they return, every save is on disk and logged as
// done. Only the frame thread logs a commit, so without the flush no "saved" line could be there yet.
TEST_F(PreferenceStoreWriter, QuitPauseAndSceneChangeWaitUntilEverySaveIsOnDisk) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<PreferenceStore>&, platform::World&)> flushPoint;
    };
    const Case cases[] = {
        {"quit", [](std::unique_ptr<PreferenceStore>& store, platform::World&) { store.reset(); }},
        {"pause", [](std::unique_ptr<PreferenceStore>&, platform::World& world) { world.SendApplicationPause(true); }},
        {"scene change", [](std::unique_ptr<PreferenceStore>&, platform::World& world) { world.SendSceneLoaded(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        ScratchDir dir;
        const std::string file = dir.File("prefs.db");
        auto store = std::make_unique<PreferenceStore>(file, Mode::Writer);
        platform::World world;
        world.EmplaceSystem<platform::Prefs>(*store);
        for (int n = 1; n <= 3; ++n) {
            store->SetInt("Level", n);
            store->Save();
        }
        store->SetInt("Unsaved", 1);
        c.flushPoint(store, world);
        const auto at = SaveLines(3);
        EXPECT_GE(at[3].second, 0);
        PreferenceStore onDisk(file);
        EXPECT_EQ(onDisk.GetInt("Level"), 3);
        EXPECT_FALSE(onDisk.HasKey("Unsaved"));  // a flush saves nothing new
    }
}

TEST_F(PreferenceStoreWriter, AResumeDoesNotWait) {
    const std::string file = dir_.File("prefs.db");
    PreferenceStore store(file, Mode::Writer);
    platform::World world;
    world.EmplaceSystem<platform::Prefs>(store);
    world.SendApplicationPause(false);
    EXPECT_TRUE(store.Flush());
}

TEST_F(PreferenceStoreWriter, AFailedCommitIsKeptUntilTheDiskTakesIt) {
    const std::string file = dir_.File("prefs.db");
    PreferenceStore store(file, Mode::Writer);
    int commits = 0;
    store.SetAfterCommit([&] { ++commits; });
    store.SetInt("Level", 4);
    store.SetString("Sound", "Enabled");
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.Flush());
    ASSERT_EQ(commits, 1);

    {
        FileSizeLimit full;
        store.DeleteAll();
        store.SetInt("Level", 1);
        store.Save();
        store.SetFloat("Version", 1.0f);
        store.Save();
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(Log::Contains("save failed"));
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_FALSE(store.Save());  // the failure is known; it is tried again, with nothing new
        EXPECT_FALSE(store.Flush());  // and fails again: the writer is idle when the disk frees up
        EXPECT_EQ(commits, 1);
    }
    {  // nothing of the failed saves reached the file
        PreferenceStore other(file);
        EXPECT_EQ(other.GetInt("Level"), 4);
        EXPECT_EQ(other.GetString("Sound"), "Enabled");
    }
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(commits, 2);
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Level"), 1);
    EXPECT_EQ(reopened.GetFloat("Version"), 1.0f);
    EXPECT_FALSE(reopened.HasKey("Sound"));  // the DeleteAll was kept for the retry too
}

// A child saves as fast as it can, each save adding the next numbered key; it is killed while its writer commits. The
// file must hold a whole prefix of the saves: keys 1..K with "Last" = K, K at least the save it had flushed.
TEST_F(PreferenceStoreWriter, KillNineInTheMiddleLeavesAWholeEarlierSave) {
    const std::string file = dir_.File("prefs.db");
    constexpr int kFlushed = 30;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        PreferenceStore store(file, Mode::Writer);
        for (int n = 1;; ++n) {
            store.SetInt("Key" + std::to_string(n), n);
            store.SetInt("Last", n);
            store.Save();
            store.Poll();
            if (n == kFlushed) {
                if (!store.Flush()) _exit(2);
                char byte = 'f';
                if (write(ready[1], &byte, 1) != 1) _exit(3);
            }
            if (n > 1000000) _exit(4);
        }
    }
    close(ready[1]);
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    if (got == 1) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    ASSERT_EQ(got, 1) << "child exited early with status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char** rows = nullptr;
    int n = 0, columns = 0;
    ASSERT_EQ(sqlite3_get_table(db, "PRAGMA integrity_check", &rows, &n, &columns, nullptr), SQLITE_OK);
    EXPECT_STREQ(rows[1], "ok");
    sqlite3_free_table(rows);
    sqlite3_close(db);

    PreferenceStore store(file);
    const int last = store.GetInt("Last");
    EXPECT_GE(last, kFlushed);
    EXPECT_EQ(store.Entries().size(), static_cast<size_t>(last) + 1);
    for (int k = 1; k <= last; ++k) EXPECT_EQ(store.GetInt("Key" + std::to_string(k)), k) << k;
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt-1"));
}
