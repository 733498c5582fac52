/*
 * Runs the game binary through the shell and gathers what it leaves behind into a RunResult.
 * GameRun makes a temporary folder, and each Run writes the script there, builds a quoted command
 * line, waits for the process and reads back its log, stderr and dump files. A missing or
 * unreadable dump becomes null, which the RunResult accessors turn into fallbacks, so a failed run
 * can still be described. Runs of one GameRun share the data folder but number their own files.
 */
#include "e2e/GameRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace e2e {
namespace {
// A file that cannot be opened gives an empty string, which Run takes to mean that no dump was
// written.
std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Single quotes for the shell, with embedded quotes closed and escaped.
std::string Quoted(const std::string& s) {
    // For example, it's becomes 'it'\''s': the quote is closed, an escaped one added, and the
    // quoting reopened.
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

nlohmann::json RunResult::Pref(const std::string& key) const {
    // Each level is checked first, because indexing a const json object with an absent key is
    // undefined.
    if (!dump.is_object() || !dump.contains("prefs") || !dump["prefs"].contains(key)) return nullptr;
    return dump["prefs"][key].value("value", nlohmann::json());
}

int RunResult::IntPref(const std::string& key, int fallback) const {
    nlohmann::json v = Pref(key);
    // A stored fraction is truncated, so 2.7 reads as 2. Absent and non-numeric values give the
    // fallback.
    return v.is_number() ? v.get<int>() : fallback;
}

float RunResult::FloatPref(const std::string& key, float fallback) const {
    nlohmann::json v = Pref(key);
    return v.is_number() ? v.get<float>() : fallback;
}

std::string RunResult::StringPref(const std::string& key) const {
    nlohmann::json v = Pref(key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

std::string RunResult::panel() const {
    if (!dump.is_object() || !dump.contains("panel") || !dump["panel"].is_string()) return "";
    return dump["panel"].get<std::string>();
}

int RunResult::CountLog(const std::string& fragment) const {
    int n = 0;
    // Counts occurrences without overlap, so two in one line count twice. The fragment needs at
    // least one character, as the search advances by its length.
    for (size_t at = log.find(fragment); at != std::string::npos; at = log.find(fragment, at + fragment.size())) ++n;
    return n;
}

std::string RunResult::Describe() const {
    std::string tail = log.size() > 4000 ? "..." + log.substr(log.size() - 4000) : log;
    return "exit code " + std::to_string(exitCode) + "\nstderr:\n" + stderrText + "\nlog (end):\n" + tail +
           "\ndump:\n" + (dump.is_null() ? std::string("(none)") : dump.dump(1));
}

GameRun::GameRun() {
    std::string tmpl = (fs::temp_directory_path() / "pr-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place. On failure folder_ stays empty, which Run reports and the
    // destructor skips.
    if (mkdtemp(tmpl.data())) folder_ = tmpl;
}

GameRun::~GameRun() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor. Setting
    // PR_E2E_KEEP, whatever its value, leaves the folder for inspection.
    if (!folder_.empty() && !std::getenv("PR_E2E_KEEP")) fs::remove_all(folder_, ec);
}

RunResult GameRun::Run(const Script& script, double seconds, const std::vector<std::string>& args) {
    RunResult r;
    if (folder_.empty()) {
        r.stderrText = "no temporary folder for the run";
        return r;
    }
    std::string n = std::to_string(++runs_);
    fs::path scriptFile = folder_ / ("script" + n + ".txt"), dumpFile = folder_ / ("dump" + n + ".json"),
             logFile = folder_ / ("log" + n + ".txt"), errFile = folder_ / ("stderr" + n + ".txt");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game starts.
    std::ofstream(scriptFile) << script.Text();
    std::string cmd = Quoted(PR_GAME_BINARY) + " --headless --content " + Quoted(PR_CONTENT_DIR) + " --data-dir " +
                      Quoted(dataDir().string()) + " --seconds " + std::to_string(seconds) + " --dump " +
                      Quoted(dumpFile.string()) + " --log " + Quoted(logFile.string());
    if (!script.empty()) cmd += " --script " + Quoted(scriptFile.string());
    for (const std::string& a : args) cmd += " " + Quoted(a);
    cmd += " 2>" + Quoted(errFile.string()) + " >/dev/null";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code; -1 stands for a child that did not exit
    // normally.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = ReadFile(logFile);
    r.stderrText = ReadFile(errFile);
    std::string dumpText = ReadFile(dumpFile);
    // With exceptions off, broken JSON comes back as a discarded value. It is made null below so
    // that ok() fails and Describe prints "(none)".
    r.dump = dumpText.empty() ? nlohmann::json() : nlohmann::json::parse(dumpText, nullptr, false);
    if (r.dump.is_discarded()) r.dump = nullptr;
    return r;
}

}  // namespace e2e
