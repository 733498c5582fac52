/*
 * Commits batches on its own thread, with one mutex guarding the pending batch, the flags and the
 * finished list. Run takes everything pending, releases the mutex for the commit and takes it
 * again to record the outcome. A failed batch stays parked until Hand, Retry, Flush or the
 * destructor clears failed_.
 */
#include "platform/prefs/PrefWriter.h"

namespace platform {

PrefWriter::PrefWriter(Commit commit) : commit_(std::move(commit)), thread_([this] { Run(); }) {}

PrefWriter::~PrefWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Lets Run try a parked batch again; if that fails too, failed_ is set once more and the
        // loop breaks, so the join returns.
        failed_ = false;
    }
    wake_.notify_one();
    thread_.join();
}

void PrefWriter::Hand(PrefBatch batch) {
    if (batch.empty()) return;
    {
        std::lock_guard lock(mutex_);
        pending_.Merge(std::move(batch));
        failed_ = false;  // a new save tries the failed one again, with itself appended
    }
    wake_.notify_one();
}

void PrefWriter::Retry() {
    {
        std::lock_guard lock(mutex_);
        if (!failed_) return;
        failed_ = false;
    }
    wake_.notify_one();
}

bool PrefWriter::Flush() {
    std::unique_lock lock(mutex_);
    // A parked batch counts as settled, or the wait would not end after a failure.
    auto settled = [this] { return !committing_ && (pending_.empty() || failed_); };
    idle_.wait(lock, settled);
    if (failed_) {  // whether it failed before this flush or during it: one more try
        failed_ = false;
        wake_.notify_one();
        idle_.wait(lock, settled);
    }
    return pending_.empty();
}

std::vector<PrefWriter::Finished> PrefWriter::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Finished> out;
    out.swap(finished_);
    return out;
}

bool PrefWriter::Busy() const {
    std::lock_guard lock(mutex_);
    return committing_ || !pending_.empty();
}

void PrefWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (!pending_.empty() && !failed_); });
        if (pending_.empty() || failed_) break;  // stopping, with nothing (more) to try
        PrefBatch batch = std::move(pending_);
        pending_ = PrefBatch();
        committing_ = true;
        lock.unlock();
        std::string error;
        const bool ok = commit_(batch, error);
        lock.lock();
        committing_ = false;
        // Recorded before the merge below, so the rows and save numbers cover just the batch that
        // was tried.
        finished_.push_back({batch.firstSave, batch.lastSave, batch.size(), ok, std::move(error)});
        if (!ok) {
            // Kept ahead of what was handed meanwhile.
            batch.Merge(std::move(pending_));
            pending_ = std::move(batch);
            failed_ = true;
        }
        idle_.notify_all();
    }
    committing_ = false;
    idle_.notify_all();
}

}  // namespace platform
