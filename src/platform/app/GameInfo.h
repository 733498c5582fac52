#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/StateDump.h"

namespace platform {

// What a game hands the run loop: its program name (usage text, messages) and version, the folder name its progress
// is kept under, where its content is when --content is not given, and the fields it adds to the --dump output.
struct GameInfo {
    std::string name;
    // The game's release: a recording is replayed only by the version that made it.
    std::string version = "0";
    std::string dataFolderName;
    std::string contentDir;
    std::vector<std::pair<std::string, StateDump::Contributor>> dumpFields;
    // Lines the developer overlay shows about the game (the current panel, the wallet): a name and its text now.
    std::vector<std::pair<std::string, std::function<std::string(World&)>>> overlayLines;
    // The panel the game shows now, by name (what the browser page reports); empty when unset.
    std::function<std::string(World&)> currentPanel;
};

// A content folder shipped beside the program: `relative` is resolved against the running program's folder and
// taken when it exists there; otherwise `fallback` (relative to the working directory).
std::string ContentDirNextToProgram(const std::string& relative, const std::string& fallback);

}  // namespace platform
