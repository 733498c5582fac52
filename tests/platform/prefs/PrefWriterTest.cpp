// The writer thread alone, with a commit of our own that can be held and made to fail: the order of commits, the
// merging of saves that pile up, failures kept with what follows them, and the commits a stop still makes.
#include "platform/prefs/PrefWriter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using platform::PrefBatch;
using platform::PrefValue;
using platform::PrefWriter;

namespace {

PrefBatch Save(int number, std::initializer_list<std::pair<const char*, std::optional<PrefValue>>> changes,
               bool clearAll = false) {
    PrefBatch b;
    b.clearAll = clearAll;
    for (const auto& [key, value] : changes) b.changes.insert_or_assign(key, value);
    b.firstSave = b.lastSave = number;
    return b;
}

// Records every commit; `Hold` makes the next commit wait inside until `Release`, `FailNext` makes it fail.
class FakeDisk {
public:
    PrefWriter::Commit Commit() {
        return [this](const PrefBatch& batch, std::string& error) {
            std::unique_lock lock(mutex_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !held_; });
            entered_ = false;
            if (failures_ > 0) {
                --failures_;
                error = "disk full";
                return false;
            }
            commits_.push_back(batch);
            return true;
        };
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void WaitUntilInside() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    void FailNext(int n) {
        std::lock_guard lock(mutex_);
        failures_ = n;
    }
    std::vector<PrefBatch> commits() {
        std::lock_guard lock(mutex_);
        return commits_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool entered_ = false;
    int failures_ = 0;
    std::vector<PrefBatch> commits_;
};

using Changes = std::map<std::string, std::optional<PrefValue>, std::less<>>;

}  // namespace

TEST(PrefWriter, SavesThatPileUpDuringACommitGoInOneLaterTransactionInOrder) {
    FakeDisk disk;
    PrefWriter writer(disk.Commit());
    disk.Hold();
    writer.Hand(Save(1, {{"Level", 1}, {"Sound", std::string("Enabled")}}));
    disk.WaitUntilInside();  // save 1 is being committed; the next ones pile up
    writer.Hand(Save(2, {{"Level", 2}, {"Coins", 5.0f}}));
    writer.Hand(Save(3, {{"Level", 3}, {"Sound", std::nullopt}}));
    writer.Hand(Save(4, {{"Income", 7}}));
    EXPECT_TRUE(writer.Busy());
    disk.Release();
    ASSERT_TRUE(writer.Flush());
    EXPECT_FALSE(writer.Busy());

    const std::vector<PrefBatch> commits = disk.commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].firstSave, 1);
    EXPECT_EQ(commits[0].lastSave, 1);
    EXPECT_EQ(commits[1].firstSave, 2);
    EXPECT_EQ(commits[1].lastSave, 4);
    EXPECT_FALSE(commits[1].clearAll);
    // The newest of each key, a delete included, as the state after save 4.
    EXPECT_EQ(commits[1].changes,
              (Changes{{"Coins", 5.0f}, {"Income", 7}, {"Level", 3}, {"Sound", std::nullopt}}));

    const std::vector<PrefWriter::Finished> finished = writer.TakeFinished();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_TRUE(finished[0].ok && finished[1].ok);
    EXPECT_EQ(finished[1].firstSave, 2);
    EXPECT_EQ(finished[1].lastSave, 4);
    EXPECT_TRUE(writer.TakeFinished().empty());
}

TEST(PrefWriter, AnEmptiedStoreDropsWhatEarlierPiledUpSavesWrote) {
    FakeDisk disk;
    PrefWriter writer(disk.Commit());
    disk.Hold();
    writer.Hand(Save(1, {{"A", 1}}));
    disk.WaitUntilInside();
    writer.Hand(Save(2, {{"B", 2}}));
    writer.Hand(Save(3, {{"C", 3}}, /*clearAll=*/true));
    writer.Hand(Save(4, {{"D", 4}}));
    disk.Release();
    ASSERT_TRUE(writer.Flush());
    const std::vector<PrefBatch> commits = disk.commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_TRUE(commits[1].clearAll);
    EXPECT_EQ(commits[1].changes, (Changes{{"C", 3}, {"D", 4}}));
    EXPECT_EQ(commits[1].firstSave, 2);
}

TEST(PrefWriter, AFailedCommitIsKeptAheadOfLaterSavesAndTriedAgain) {
    FakeDisk disk;
    std::vector<PrefBatch> commits;
    {
        PrefWriter writer(disk.Commit());
        disk.Hold();
        writer.Hand(Save(1, {{"Level", 1}, {"Sound", std::string("Enabled")}}));
        disk.WaitUntilInside();
        writer.Hand(Save(2, {{"Level", 2}, {"Coins", 5.0f}}));
        disk.FailNext(1);
        disk.Release();
        // Save 1 fails and waits with save 2 behind it; save 3 sets them going again, all in one transaction.
        writer.Hand(Save(3, {{"Income", 7}}));
        ASSERT_TRUE(writer.Flush());
        commits = disk.commits();
        ASSERT_EQ(commits.size(), 1u);
        EXPECT_EQ(commits[0].firstSave, 1);
        EXPECT_EQ(commits[0].lastSave, 3);
        EXPECT_EQ(commits[0].changes,
                  (Changes{{"Coins", 5.0f}, {"Income", 7}, {"Level", 2}, {"Sound", std::string("Enabled")}}));
        const std::vector<PrefWriter::Finished> finished = writer.TakeFinished();
        ASSERT_EQ(finished.size(), 2u);
        EXPECT_FALSE(finished[0].ok);
        EXPECT_EQ(finished[0].error, "disk full");
        EXPECT_EQ(finished[0].lastSave, 1);
        EXPECT_TRUE(finished[1].ok);

        // A flush tries a failure once more; failing again, the save stays handed and unwritten.
        disk.FailNext(2);
        writer.Hand(Save(4, {{"Level", 3}}));
        EXPECT_FALSE(writer.Flush());
        EXPECT_TRUE(writer.Busy());
        EXPECT_EQ(disk.commits().size(), 1u);
    }
    // Stopping tries it once more and commits it.
    commits = disk.commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1].firstSave, 4);
    EXPECT_EQ(commits[1].changes, (Changes{{"Level", 3}}));
}

TEST(PrefWriter, StoppingCommitsEverythingHanded) {
    FakeDisk disk;
    {
        PrefWriter writer(disk.Commit());
        disk.Hold();
        writer.Hand(Save(1, {{"A", 1}}));
        disk.WaitUntilInside();
        writer.Hand(Save(2, {{"B", 2}}));
        disk.Release();
    }
    const std::vector<PrefBatch> commits = disk.commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1].lastSave, 2);
}
