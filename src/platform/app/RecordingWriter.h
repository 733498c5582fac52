#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/Recording.h"
#include "platform/app/StateHashes.h"
#include "platform/core/InputListener.h"

namespace platform {

// Writes a recording as the run goes (see Recording for the format): the header at once, then each frame's events,
// its frame line and its state hashes in one write, so that a killed run leaves a file that replays to its last frame.
// Pointer moves between two other events of a frame are kept as the last one only: the game sees no more of them.
class RecordingWriter final : public InputListener {
public:
    RecordingWriter() = default;
    ~RecordingWriter() override;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    bool Open(const std::string& path, const RecordingHeader& header, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // The time events of this frame are written with (seconds since start, before the frame's step).
    void BeginFrame(double time) { time_ = time; }
    // A line of what the window run had besides input ("screen ...", "focus on"), at this frame's time.
    void Note(const std::string& what);
    // The frame was stepped by `step` (or, `stepped` false, held by the developer overlay); `hashes` are the run's
    // state hashes, of which the new ones are written.
    void EndFrame(float step, const std::vector<StateHashes::Entry>& hashes, bool stepped = true);
    // The run ended cleanly after `frames` frames with a final state dump of this hash.
    void Finish(long frames, uint64_t dumpHash);
    // False once a write failed (the disk is full, say); `error` says why.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Bytes written so far.
    size_t bytes() const { return bytes_; }

    void OnPointerDown(Vec2 p) override { Pointer("down", p); }
    void OnPointerMove(Vec2 p) override;
    void OnPointerUp(Vec2 p) override { Pointer("up", p); }
    void OnKeyDown(const std::string& key) override { Word("keydown", key); }
    void OnKeyUp(const std::string& key) override { Word("keyup", key); }
    void OnText(const std::string& text) override { Word("text", text); }
    void OnApplicationPause(bool paused) override { Line(paused ? "pause" : "resume"); }

    // Shortest text that reads back as the same float.
    static std::string FloatText(float v);
    // FNV-1a, 64 bits, as the state hashes use; `Hex` writes it as 16 hex digits.
    static uint64_t Hash(const std::string& text, uint64_t h = 14695981039346656037ull);
    static std::string Hex(uint64_t v);

private:
    void Pointer(const char* kind, Vec2 p);
    void Word(const char* kind, const std::string& word);
    void Line(const std::string& what);
    void Write(const std::string& text);

    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    std::string error_;
    double time_ = 0;
    float lastStep_ = 0;
    size_t hashesWritten_ = 0;
    size_t lastMove_ = std::string::npos;  // where in buffer_ the frame's trailing move line starts
    size_t bytes_ = 0;
};

}  // namespace platform
