/*
 * Reads a recording back into its header, its items in file order and its hashes by second. Load
 * checks the file and hands the text to Parse, which goes line by line through three stages: the
 * first line naming the game and format, header lines in any order up to "begin", then the body.
 * Frames, input events, screen and focus changes become items, while hash lines and the end line
 * fill fields of their own. The first bad line stops the parse, and what was read before it stays
 * in the output, so callers must look at the result first.
 */
#include "platform/app/Recording.h"

#include "platform/core/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace platform {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

// For whole numbers from_chars also checks the range of T: a uint32_t refuses both 4294967296 and
// -1. Floating-point values must be finite, and nothing may follow the number.
template <class T>
bool Number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    if (ec != std::errc() || p != end) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// The fixed length matches what RecordingWriter::Hex writes, leading zeros included, so a
// shortened hash such as "ff" is refused rather than read as a small number.
bool Hex(const std::string& s, uint64_t& out) {
    if (s.size() != 16) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out, 16);
    return ec == std::errc() && p == end;
}

// "W H X Y SW SH DPI" from words[first..].
bool ScreenWords(const std::vector<std::string>& w, size_t first, int& width, int& height, ScreenRect& safe, float& dpi) {
    // `first` skips the words before the numbers: 1 in the header ("screen" makes 8 words in all),
    // 2 in the body (a time and "screen" make 9). Only the size and the dpi must be above zero;
    // the safe area just has to be numeric.
    if (w.size() != first + 7) return false;
    return Number(w[first], width) && Number(w[first + 1], height) && Number(w[first + 2], safe.x) &&
           Number(w[first + 3], safe.y) && Number(w[first + 4], safe.width) && Number(w[first + 5], safe.height) &&
           Number(w[first + 6], dpi) && width > 0 && height > 0 && dpi > 0;
}

}  // namespace

std::string Recording::StoreCopyPath(const std::string& recordingPath) { return recordingPath + ".prefs.db"; }

bool Recording::Load(const std::string& path, const std::string& game, Recording& out, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a recording";
        return false;
    }
    std::string text, why;
    if (!ReadWholeFile(path, kMaxFileBytes, "a recording", text, why)) {
        error = path + (std::filesystem::exists(path, ec) ? ": " + why : std::string(": cannot open the recording"));
        return false;
    }
    return Parse(text, path, game, out, error);
}

bool Recording::Parse(const std::string& text, const std::string& fileName, const std::string& game, Recording& out,
                      std::string& error) {
    out = Recording();
    RecordingHeader& h = out.header_;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + msg;
        return false;
    };
    // Compared word by word below, so extra blanks do not matter and a game name with spaces still
    // matches.
    const std::string magic = "recording " + game + " " + std::to_string(RecordingHeader::kFormat);
    // Also tells the stage of the parse: it is empty until the first line is accepted, and then
    // collects header keys to find doubled and missing ones.
    std::set<std::string> seen;
    // Serves two checks: a header key outside this list is refused, and "begin" requires each of
    // these to have been seen.
    static const std::vector<std::string> kHeaderKeys = {"version", "content", "seed", "device", "scene", "dev",
                                                         "step", "screen", "store"};
    bool inBody = false;
    float lastStep = 0;
    // Starting at 0 means the first hash line must be for second 1 or later.
    long lastHashSecond = 0;
    size_t at = 0;
    while (at < text.size()) {
        ++lineNo;
        size_t nl = text.find('\n', at);
        // Every line the game writes ends in a newline: one without it was cut off.
        if (nl == std::string::npos) return fail("the line is cut off (the recording is truncated)");
        std::string line = text.substr(at, nl - at);
        at = nl + 1;
        // Accepts files whose line ends were turned into CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Header lines and the choice of body branch use the text before '#'; an input event is
        // later parsed from the uncut line.
        const std::string bare = line.substr(0, line.find('#'));
        std::vector<std::string> w = Words(bare);
        if (w.empty()) continue;
        if (seen.empty() && !inBody) {
            if (w != Words(magic))
                return fail("not a recording of " + game + " (its first line must be \"" + magic + "\")");
            seen.insert("recording");
            continue;
        }
        // Blank and comment lines were skipped above, so those may still come after the end line.
        if (out.ended_) return fail("nothing may follow the end line");
        if (!inBody) {
            const std::string& key = w[0];
            if (key == "begin") {
                for (const std::string& k : kHeaderKeys)
                    if (!seen.count(k)) return fail("the header has no \"" + k + "\" line");
                if (w.size() != 1) return fail("\"begin\" takes nothing after it");
                inBody = true;
                // A plain "|" as the first frame line therefore means the header's step.
                lastStep = h.step;
                continue;
            }
            if (std::find(kHeaderKeys.begin(), kHeaderKeys.end(), key) == kHeaderKeys.end())
                return fail("unknown header line \"" + key + "\"");
            if (!seen.insert(key).second) return fail("a second \"" + key + "\" line");
            // The key is the line's first word, so the first match is the key itself. Taking the
            // rest as text keeps inner spaces: "scene Main Menu" gives "Main Menu".
            auto rest = [&] { return bare.substr(bare.find(key) + key.size()); };
            auto trimmed = [&] {
                std::string r = rest();
                size_t b = r.find_first_not_of(" \t"), e = r.find_last_not_of(" \t");
                return b == std::string::npos ? std::string() : r.substr(b, e - b + 1);
            };
            if (key == "version") {
                if (w.size() != 2) return fail("\"version\" needs one word");
                h.version = w[1];
            } else if (key == "content") {
                if (w.size() != 2 || !Hex(w[1], h.contentHash)) return fail("\"content\" needs a hash of 16 hex digits");
            } else if (key == "seed") {
                if (w.size() != 2 || !Number(w[1], h.seed)) return fail("\"seed\" needs a whole number from 0 to 4294967295");
            } else if (key == "device") {
                if (w.size() != 2) return fail("\"device\" needs one word");
                h.device = w[1];
            } else if (key == "scene") {
                h.scene = trimmed();
                if (h.scene.empty()) return fail("\"scene\" needs a scene name");
            } else if (key == "dev") {
                if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("\"dev\" needs on or off");
                h.developerTools = w[1] == "on";
            } else if (key == "step") {
                if (w.size() != 2 || !Number(w[1], h.step) || h.step <= 0 || h.step > 1)
                    return fail("\"step\" needs a time step in seconds above 0 and at most 1");
            } else if (key == "screen") {
                if (!ScreenWords(w, 1, h.width, h.height, h.safeArea, h.dpi))
                    return fail("\"screen\" needs W H X Y SW SH DPI");
            } else if (key == "store") {
                uint64_t v = 0;
                // No store is kept as an empty optional, apart from a hash that happens to be
                // zero.
                if (w.size() == 2 && w[1] == "none") h.storeHash.reset();
                else if (w.size() == 2 && Hex(w[1], v)) h.storeHash = v;
                else return fail("\"store\" needs a hash of 16 hex digits or \"none\"");
            }
            continue;
        }
        RecordingItem item;
        item.line = lineNo;
        // A held frame counts as a frame and carries the last step, but leaves that step unchanged
        // for the frames after it.
        if (w[0] == "~") {
            if (w.size() != 1) return fail("a held frame's line is \"~\" alone");
            item.kind = RecordingItem::Kind::Frame;
            item.step = lastStep;
            item.stepped = false;
            ++out.frames_;
        } else if (w[0][0] == '|') {
            if (w.size() != 1) return fail("a frame line is \"|\" or \"|STEP\"");
            // "|0.02" sets the step for this frame and for later plain "|" lines too. Zero is
            // allowed here, while the header's step must be above it.
            if (w[0].size() > 1) {
                float s;
                if (!Number(w[0].substr(1), s) || s < 0 || s > 1) return fail("bad frame step \"" + w[0] + "\"");
                lastStep = s;
            }
            item.kind = RecordingItem::Kind::Frame;
            item.step = lastStep;
            ++out.frames_;
        } else if (w[0] == "hash") {
            long second;
            uint64_t v;
            if (w.size() != 3 || !Number(w[1], second) || !Hex(w[2], v)) return fail("\"hash\" needs SECOND HASH");
            // Seconds must strictly rise, so no entry in the map is overwritten: after second 3,
            // both 3 and 2 are refused. Gaps are allowed.
            if (second <= lastHashSecond) return fail("hash of second " + w[1] + " out of order");
            lastHashSecond = second;
            out.hashes_[second] = v;
            continue;
        } else if (w[0] == "end") {
            if (w.size() != 3 || !Number(w[1], out.endFrames_) || !Hex(w[2], out.endDumpHash_))
                return fail("\"end\" needs FRAMES HASH");
            // Held frames count as well: two "|" lines and one "~" need "end 3". A mismatch means
            // frame lines were lost or added.
            if (out.endFrames_ != out.frames_)
                return fail("the end line counts " + w[1] + " frames, the recording holds " +
                            std::to_string(out.frames_));
            out.ended_ = true;
            continue;
        } else if (w.size() >= 2 && (w[1] == "screen" || w[1] == "focus")) {
            // These two are recognised by their second word before the script parser gets the
            // line, since they are not among the script's event kinds.
            if (!Number(w[0], item.time) || item.time < 0) return fail("expected a time in seconds, got \"" + w[0] + "\"");
            if (w[1] == "screen") {
                item.kind = RecordingItem::Kind::Screen;
                if (!ScreenWords(w, 2, item.width, item.height, item.safeArea, item.dpi))
                    return fail("\"screen\" needs W H X Y SW SH DPI");
            } else {
                item.kind = RecordingItem::Kind::Focus;
                if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return fail("\"focus\" needs on or off");
                item.on = w[2] == "on";
            }
        } else {
            bool empty = false;
            std::string why;
            if (!InputScript::ParseLine(line, item.event, empty, why)) return fail(why);
            item.kind = RecordingItem::Kind::Event;
            // The event takes its line number from this file and its time is copied to the item,
            // so timed items can be read alike whatever their kind.
            item.event.line = lineNo;
            item.time = item.event.time;
        }
        out.items_.push_back(std::move(item));
    }
    if (seen.empty()) return fail("not a recording of " + game + " (the file is empty)");
    // A file cut exactly after a newline passes the check for cut-off lines, so a header without
    // "begin" is caught here. A body without an end line is accepted, and ended() stays false.
    if (!inBody) return fail("the header ends before its \"begin\" line (the recording is truncated)");
    return true;
}

}  // namespace platform
