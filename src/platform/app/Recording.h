#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/core/Screen.h"

namespace platform {

// What a recorded run started from: enough to start the same run again.
struct RecordingHeader {
    static constexpr int kFormat = 1;
    std::string game;      // the program's name
    std::string version;   // the game's version
    uint64_t contentHash = 0;
    uint32_t seed = 0;
    std::string device;    // device profile
    std::string scene;     // the scene the run started in
    bool developerTools = false;  // --dev: the tools change what the screens hold
    float step = 1.0f / 60.0f;  // the first frame's time step
    // The world's screen at the start: size, safe area, dpi.
    int width = 0, height = 0;
    ScreenRect safeArea;
    float dpi = 0;
    // Hash of the preference store's files at the start (copied beside the recording); empty: there was none.
    std::optional<uint64_t> storeHash;
};

// One line of a recording's body. Events come before the frame they were fed in; a frame's hash lines after it.
struct RecordingItem {
    enum class Kind { Event, Frame, Screen, Focus, Hash };
    Kind kind = Kind::Frame;
    int line = 0;
    ScriptEvent event;      // Event: the input, in the script format
    float step = 0;         // Frame: its time step
    bool stepped = true;    // Frame: false when the developer overlay held the world (drawn, not stepped)
    double time = 0;        // Screen, Focus: when
    int width = 0, height = 0;  // Screen
    ScreenRect safeArea;
    float dpi = 0;
    bool on = false;        // Focus
};

// A recorded run read back: a header, then the input events in the script format with what a window run adds (each
// frame's time step, screen changes, focus changes), a state hash at each second and, when the run ended cleanly, an
// end line with its frame count and the hash of its final state dump. A run that was killed leaves a file without
// the end line; it still replays to its last frame.
//
//   recording GAME 1                  version V            content HASH       seed N          device NAME
//   scene NAME       dev on|off       step S      screen W H X Y SW SH DPI     store HASH|none  begin
//   TIME EVENT...    (script format)  TIME screen W H X Y SW SH DPI           TIME focus on|off
//   |                (a frame of the step before)          |S (a frame of S seconds)    ~ (a frame held)
//   hash SECOND HASH                  end FRAMES HASH
class Recording {
public:
    // Fails with "FILE:LINE: what is wrong" (or "FILE: ...") for a file that is not a whole recording of `game`.
    static bool Load(const std::string& path, const std::string& game, Recording& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& fileName, const std::string& game, Recording& out,
                      std::string& error);

    // Larger files are refused unread: a recording grows by well under 1 MB per ten minutes of play.
    static constexpr std::uintmax_t kMaxFileBytes = 256 * 1024 * 1024;
    // The file the starting store was copied to, beside the recording.
    static std::string StoreCopyPath(const std::string& recordingPath);

    const RecordingHeader& header() const { return header_; }
    const std::vector<RecordingItem>& items() const { return items_; }
    // Second -> recorded state hash.
    const std::map<long, uint64_t>& hashes() const { return hashes_; }
    bool ended() const { return ended_; }
    long endFrames() const { return endFrames_; }
    uint64_t endDumpHash() const { return endDumpHash_; }
    long frameCount() const { return frames_; }

private:
    RecordingHeader header_;
    std::vector<RecordingItem> items_;
    std::map<long, uint64_t> hashes_;
    bool ended_ = false;
    long endFrames_ = 0;
    uint64_t endDumpHash_ = 0;
    long frames_ = 0;
};

}  // namespace platform
