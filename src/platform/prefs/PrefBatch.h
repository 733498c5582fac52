#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/prefs/PrefEntry.h"

namespace platform {

// The changes of one or more saves, in the order they were made, as one transaction writes them: optionally empty the
// table, then set or delete each key. Saves that pile up while the writer is busy merge into one batch; what a later
// save writes replaces what an earlier one wrote, so the file goes from one save's state to a later save's state.
struct PrefBatch {
    bool clearAll = false;
    std::map<std::string, std::optional<PrefValue>, std::less<>> changes;  // no value: the key was deleted
    int firstSave = 0;  // the saves it holds, numbered as the log names them; 0 when it holds none
    int lastSave = 0;

    bool empty() const { return firstSave == 0; }
    // Rows it touches, with emptying the table counted as one.
    size_t size() const { return changes.size() + (clearAll ? 1 : 0); }

    // Appends the saves of `later`.
    void Merge(PrefBatch&& later) {
        if (later.empty()) return;
        if (later.clearAll) {
            clearAll = true;
            changes = std::move(later.changes);
        } else {
            for (auto& [key, value] : later.changes) changes.insert_or_assign(key, std::move(value));
        }
        if (empty()) firstSave = later.firstSave;
        lastSave = later.lastSave;
        later = PrefBatch();
    }
};

}  // namespace platform
