/*
 * Turns a run's input calls into recording text. Open writes the header straight to the file;
 * after that, input and notes add timed lines to a buffer, and EndFrame adds the frame line and
 * new hashes and writes it all out. BeginFrame must come before a frame's input, as lines take
 * their time from it. After a failed write the error is kept and later writes do nothing.
 */
#include "platform/app/RecordingWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace platform {

RecordingWriter::~RecordingWriter() {
    if (fd_ >= 0) ::close(fd_);
}

std::string RecordingWriter::FloatText(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

// Passing an earlier result as `h` continues it, so hashing "ab" equals hashing "a" and then "b".
// The unsigned char keeps bytes above 127 from being sign-extended.
uint64_t RecordingWriter::Hash(const std::string& text, uint64_t h) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string RecordingWriter::Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool RecordingWriter::Open(const std::string& path, const RecordingHeader& h, std::string& error) {
    // O_TRUNC empties a file already at this path; O_CLOEXEC keeps programs started by this one
    // from inheriting the descriptor.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "--record " + path + ": cannot write the recording (" + std::strerror(errno) + ")";
        return false;
    }
    path_ = path;
    auto screen = [](int w, int hgt, const ScreenRect& s, float dpi) {
        return std::to_string(w) + " " + std::to_string(hgt) + " " + FloatText(s.x) + " " + FloatText(s.y) + " " +
               FloatText(s.width) + " " + FloatText(s.height) + " " + FloatText(dpi);
    };
    std::string text = "# A recorded run of " + h.game + ": replay it with " + h.game + " --replay FILE\n";
    text += "recording " + h.game + " " + std::to_string(RecordingHeader::kFormat) + "\n";
    text += "version " + h.version + "\n";
    text += "content " + Hex(h.contentHash) + "\n";
    text += "seed " + std::to_string(h.seed) + "\n";
    text += "device " + h.device + "\n";
    text += "scene " + h.scene + "\n";
    text += std::string("dev ") + (h.developerTools ? "on" : "off") + "\n";
    text += "step " + FloatText(h.step) + "\n";
    text += "screen " + screen(h.width, h.height, h.safeArea, h.dpi) + "\n";
    text += "store " + (h.storeHash ? Hex(*h.storeHash) : std::string("none")) + "\n";
    text += "begin\n";
    // Must equal the step just written, since a reader takes it as the step of the first plain
    // "|".
    lastStep_ = h.step;
    Write(text);
    if (failed()) {
        error = error_;
        return false;
    }
    return true;
}

void RecordingWriter::Write(const std::string& text) {
    if (fd_ < 0 || failed()) return;
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
        // interrupted by a signal is repeated.
        ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = path_ + ": cannot write the recording (" + std::strerror(errno) + ")";
            return;
        }
        done += static_cast<size_t>(n);
    }
    bytes_ += done;
}

void RecordingWriter::Line(const std::string& what) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f ", time_);
    buffer_ += t;
    buffer_ += what;
    buffer_ += '\n';
    // Any line ends a run of moves, so a move after a "down" cannot erase the one before it.
    lastMove_ = std::string::npos;
}

void RecordingWriter::Note(const std::string& what) { Line(what); }

void RecordingWriter::Pointer(const char* kind, Vec2 p) {
    Line(std::string(kind) + " " + FloatText(p.x) + " " + FloatText(p.y));
}

void RecordingWriter::OnPointerMove(Vec2 p) {
    // A move right after a move only replaces where the pointer is: keep the later one.
    if (lastMove_ != std::string::npos) buffer_.resize(lastMove_);
    const size_t at = buffer_.size();
    Pointer("move", p);
    // Set after Pointer, because Line has just cleared it.
    lastMove_ = at;
}

void RecordingWriter::Word(const char* kind, const std::string& word) {
    Line(std::string(kind) + " " + InputScript::EscapeWord(word));
}

void RecordingWriter::EndFrame(float step, const std::vector<StateHashes::Entry>& hashes, bool stepped) {
    if (!stepped) {
        buffer_ += "~\n";
    } else if (step == lastStep_) {
        buffer_ += "|\n";
    } else {
        // With a header step of 0.02, frames of 0.02, 0.01 and 0.01 give "|", "|0.01" and "|".
        buffer_ += "|" + FloatText(step) + "\n";
        lastStep_ = step;
    }
    // The caller passes the whole list each time; the counter marks how much of it is already
    // recorded.
    for (; hashesWritten_ < hashes.size(); ++hashesWritten_)
        buffer_ += "hash " + std::to_string(hashes[hashesWritten_].second) + " " + Hex(hashes[hashesWritten_].hash) + "\n";
    Write(buffer_);
    buffer_.clear();
    // The offset belonged to the buffer just emptied and must not reach the next frame's first
    // move.
    lastMove_ = std::string::npos;
}

void RecordingWriter::Finish(long frames, uint64_t dumpHash) {
    buffer_ += "end " + std::to_string(frames) + " " + Hex(dumpHash) + "\n";
    Write(buffer_);
    buffer_.clear();
    if (fd_ >= 0) {
        ::fsync(fd_);
        ::close(fd_);
        // Keeps the destructor from closing the descriptor again.
        fd_ = -1;
    }
}

}  // namespace platform
