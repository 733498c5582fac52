/*
 * Holds a source tree to a declared graph of which top-level folder may include which. ParseGraph
 * turns the text form into a map from folder to allowed folders; CheckTree first checks that map
 * for cycles and unknown names, then compares the quoted includes of each folder with its set.
 * Only a direct entry permits an include; reachability serves to find cycles and to word the
 * message. Problems are gathered as lines of text, so one run reports many, and an empty list
 * means the tree keeps the rules.
 */
#include "include_check/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace include_check {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    // For a blank string both positions are npos, so this test has to come before the subtraction.
    // Trimming "\r" makes files with Windows line ends read the same.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string Joined(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "nothing" : out;
}

// Folders reachable from `from` through the graph (not counting `from` itself unless a cycle leads back).
std::set<std::string> Reachable(const ModuleGraph& graph, const std::string& from) {
    std::set<std::string> seen;
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        std::string m = todo.back();
        todo.pop_back();
        auto it = graph.find(m);
        // A name without an entry still counts as reached but leads no further.
        if (it == graph.end()) continue;
        // A folder is queued only when first seen, so cycles end. With a to b and b to a, the
        // result for a is {b, a}, and finding a in its own result is how CheckTree detects the
        // cycle.
        for (const auto& d : it->second)
            if (seen.insert(d).second) todo.push_back(d);
    }
    return seen;
}

// The first path component of a quoted include ("runner/PlayerController.h" -> "runner"), or "" for other lines.
std::string IncludedFolder(const std::string& line, std::string& target) {
    std::string t = Trim(line);
    if (t.rfind("#", 0) != 0) return "";
    t = Trim(t.substr(1));
    if (t.rfind("include", 0) != 0) return "";
    // Skips the 7 letters of "include". Space around the word is allowed, so "#  include" counts,
    // while an angle-bracket include fails the quote test below.
    t = Trim(t.substr(7));
    if (t.size() < 2 || t[0] != '"') return "";
    size_t close = t.find('"', 1);
    if (close == std::string::npos) return "";
    target = t.substr(1, close - 1);
    size_t slash = target.find('/');
    return slash == std::string::npos ? "" : target.substr(0, slash);
}

bool IsSource(const fs::path& p) {
    std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl";
}

}  // namespace

ModuleGraph ParseGraph(const std::string& text, const std::string& fileName, std::vector<std::string>& errors) {
    ModuleGraph graph;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t colon = t.find(':');
        // A line without a colon gets an empty folder and is rejected below, so the later substr
        // always has a real colon position.
        std::string folder = colon == std::string::npos ? "" : Trim(t.substr(0, colon));
        if (folder.empty() || folder.find(' ') != std::string::npos) {
            errors.push_back(fileName + ":" + std::to_string(number) + ": expected \"folder: allowed folders...\"");
            continue;
        }
        // The lookup creates the entry, so "core:" alone declares a module that may include no
        // other. A folder listed twice gets the union of both lines.
        std::set<std::string>& allowed = graph[folder];
        std::istringstream deps(t.substr(colon + 1));
        std::string d;
        // A folder naming itself is dropped, as it would otherwise count as a cycle.
        while (deps >> d)
            if (d != folder) allowed.insert(d);
    }
    return graph;
}

std::vector<std::string> CheckTree(const fs::path& srcDir, const ModuleGraph& graph) {
    std::vector<std::string> errors;
    const std::string root = srcDir.filename().string();

    for (const auto& [folder, deps] : graph) {
        // Reported once for each folder on the cycle; one that merely leads into it is not
        // reported.
        if (Reachable(graph, folder).count(folder))
            errors.push_back("module graph: " + folder + " depends on itself through its modules (a cycle)");
        for (const auto& d : deps)
            if (!graph.count(d)) errors.push_back("module graph: " + folder + " names " + d + ", which is not a module");
    }

    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(srcDir, ec))
        if (e.is_directory()) folders.push_back(e.path());
    // When the directory cannot be opened the loop above does not run, and the code is looked at
    // here. Problems of the graph found so far are still returned.
    if (ec) {
        errors.push_back(srcDir.string() + ": cannot be read (" + ec.message() + ")");
        return errors;
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(folders.begin(), folders.end());

    for (const fs::path& dir : folders) {
        const std::string folder = dir.filename().string();
        auto rule = graph.find(folder);
        if (rule == graph.end()) {
            errors.push_back(root + "/" + folder + "/: not a module of the graph; declare it where the build declares "
                                                   "its library (pr_game_module)");
            continue;
        }
        std::set<std::string> used;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            std::string line;
            int number = 0;
            const std::string name = root + "/" + fs::relative(file, srcDir).generic_string();
            while (std::getline(in, line)) {
                ++number;
                std::string target;
                std::string included = IncludedFolder(line, target);
                if (included.empty() || included == folder) continue;
                // Only the source tree's own folders are modules; other quoted paths are outside the check.
                if (!graph.count(included) && !fs::is_directory(srcDir / included)) continue;
                // With a to b and b to c, a file in a that includes c is still an error, since a
                // does not list c itself.
                if (rule->second.count(included)) {
                    used.insert(included);
                    continue;
                }
                // It goes up when the included module already depends on this one, so allowing it
                // would close a cycle; otherwise the two are merely unrelated in that direction.
                std::string kind = Reachable(graph, included).count(folder) ? "goes up the module graph"
                                                                            : "goes across the module graph";
                errors.push_back(name + ":" + std::to_string(number) + ": includes \"" + target + "\", which " +
                                 kind + ": module " + folder + " may include only " + Joined(rule->second));
            }
        }
        // Allowed modules that no file included are reported too, except platform, which may be
        // declared without being used.
        for (const auto& d : rule->second)
            if (d != "platform" && !used.count(d))
                errors.push_back(root + "/" + folder + "/: declares module " + d +
                                 " but includes nothing of it; link only the modules it includes");
    }
    return errors;
}

}  // namespace include_check
