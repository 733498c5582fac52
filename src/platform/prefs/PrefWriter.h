#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PrefBatch.h"

namespace platform {

// The preference store's writer thread: the frame thread hands it the changes of each save, and it commits them in
// the order they were handed, merging the saves that pile up while a commit runs into the next transaction. A failed
// commit keeps its changes (with everything handed after it, so nothing is written out of order) and is tried again
// on the next hand-over or flush. Everything but the commit itself runs on the frame thread.
class PrefWriter {
public:
    // Runs on the writer thread; false, with `error` set, when nothing of the batch was written.
    using Commit = std::function<bool(const PrefBatch&, std::string& error)>;

    // One finished commit, as the frame thread learns of it.
    struct Finished {
        int firstSave = 0;
        int lastSave = 0;
        size_t rows = 0;  // rows written, or kept for the next try
        bool ok = false;
        std::string error;
    };

    explicit PrefWriter(Commit commit);
    // Commits what was handed (one more try after a failure), then stops.
    ~PrefWriter();
    PrefWriter(const PrefWriter&) = delete;
    PrefWriter& operator=(const PrefWriter&) = delete;

    void Hand(PrefBatch batch);
    // Sets a failed commit going again (a new hand-over does so too).
    void Retry();
    // Waits until every batch handed is committed; a failed commit (before or during the flush) is tried once more.
    // True when all are on disk.
    bool Flush();
    // The commits finished since the last call, in order.
    std::vector<Finished> TakeFinished();
    // Something handed is not on disk yet.
    bool Busy() const;

private:
    void Run();

    Commit commit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: work, a retry or the stop
    std::condition_variable idle_;  // flushes: a commit finished
    PrefBatch pending_;
    bool committing_ = false;
    bool failed_ = false;  // pending_ starts with a batch whose commit failed; it waits to be asked again
    bool stop_ = false;
    std::vector<Finished> finished_;
    std::thread thread_;  // last: starts once the rest is set up
};

}  // namespace platform
