/*
 * Turns the bytes of a WAV file into interleaved float samples. Parse first walks the chunk list
 * to find the format and data chunks, then checks the format fields, and converts only once they
 * agree with each other and with the data size. The first problem found ends the parse with a
 * message in error. The result is written at the very end, so a failed parse leaves out untouched.
 */
#include "platform/audio/WavReader.h"

#include <cmath>
#include <cstring>
#include <optional>

#include <fmt/format.h>

namespace platform {

namespace {
// WAV numbers are little-endian; building them from single bytes works at unaligned addresses and
// on hosts of either byte order.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
std::string ChunkName(const uint8_t* p) {
    std::string s;
    // Unprintable bytes become '?', so a corrupt chunk name stays readable in the error message.
    for (int i = 0; i < 4; ++i) s += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
    return s;
}
constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

std::string FormatName(uint16_t tag, uint16_t bits) {
    switch (tag) {
        case kPcm: return fmt::format("{}-bit PCM", bits);
        case kFloat: return fmt::format("{}-bit float", bits);
        case 2: return "ADPCM";
        case 6: return "A-law";
        case 7: return "mu-law";
        case 0x55: return "MP3";
        default: return fmt::format("format tag {:#06x}", tag);
    }
}
}  // namespace

bool WavReader::Parse(std::span<const uint8_t> bytes, Result& out, std::string& error) {
    const size_t n = bytes.size();
    const uint8_t* b = bytes.data();
    // Bytes 4 to 7 hold the declared RIFF size, which is not checked; the walk below is bounded by
    // the real length.
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    std::optional<std::span<const uint8_t>> fmtChunk, dataChunk;
    size_t pos = 12;
    // A chunk header takes 8 bytes, so a shorter tail at the end is ignored.
    while (pos + 8 <= n) {
        const uint8_t* h = b + pos;
        // Widened to 64 bits so that adding the offset cannot wrap, even for a declared size near
        // 4 GB.
        const uint64_t size = U32(h + 4);
        const size_t body = pos + 8;
        const bool isData = std::memcmp(h, "data", 4) == 0;
        if (body + size > n) {
            error = isData ? fmt::format("data chunk is cut short: {} bytes declared, {} present", size, n - body)
                           : fmt::format("chunk \"{}\" runs past the end of the file", ChunkName(h));
            return false;
        }
        const std::span<const uint8_t> chunk(b + body, static_cast<size_t>(size));
        // The first chunk of each kind wins and later duplicates are skipped.
        if (std::memcmp(h, "fmt ", 4) == 0 && !fmtChunk) fmtChunk = chunk;
        if (isData && !dataChunk) dataChunk = chunk;
        // A chunk at 12 with 5 bytes has its body at 20, and the next header is at 20 + 5 + 1 =
        // 26. A missing pad byte at the end of the file only ends the loop.
        pos = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    if (!fmtChunk) {
        error = "no fmt chunk";
        return false;
    }
    if (!dataChunk) {
        error = "no data chunk";
        return false;
    }
    const std::span<const uint8_t> f = *fmtChunk;
    if (f.size() < 16) {
        error = fmt::format("fmt chunk too short ({} bytes)", f.size());
        return false;
    }
    uint16_t tag = U16(f.data());
    const uint16_t channels = U16(f.data() + 2);
    const uint32_t rate = U32(f.data() + 4);
    const uint16_t blockAlign = U16(f.data() + 12);
    const uint16_t bits = U16(f.data() + 14);
    // The extensible header carries the real format in its sub-format field, so the tag is
    // replaced before the format check below.
    if (tag == kExtensible) {
        if (f.size() < 40) {
            error = "extensible fmt chunk too short";
            return false;
        }
        tag = U16(f.data() + 24);  // first two bytes of the sub-format GUID
    }
    if (!((tag == kPcm && bits == 16) || (tag == kFloat && bits == 32))) {
        error = "unsupported sample format " + FormatName(tag, bits) + " (16-bit PCM and 32-bit float are read)";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = fmt::format("{} channels (mono and stereo are read)", channels);
        return false;
    }
    if (rate == 0 || rate > static_cast<uint32_t>(kMaxSampleRate)) {
        error = fmt::format("sample rate {} out of range (1 to {})", rate, kMaxSampleRate);
        return false;
    }
    const size_t bytesPerSample = bits / 8;
    // Channels and bits were checked above, so a match also means blockAlign is at least 2 and the
    // remainder taken below cannot divide by zero.
    if (blockAlign != channels * bytesPerSample) {
        error = fmt::format("block size {} does not match {} channels of {} bits", blockAlign, channels, bits);
        return false;
    }
    const std::span<const uint8_t> d = *dataChunk;
    if (d.size() % blockAlign != 0) {
        error = fmt::format("data size {} is not a whole number of {}-byte frames", d.size(), blockAlign);
        return false;
    }
    const size_t count = d.size() / bytesPerSample;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = d.data() + i * bytesPerSample;
        if (tag == kPcm) {
            // Dividing by 32768 maps -32768 to exactly -1, while 32767 ends just under 1.
            samples[i] = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        } else {
            const uint32_t u = U32(p);
            float v;
            // Copying the bits reads them as a float without breaking aliasing rules.
            std::memcpy(&v, &u, sizeof v);
            // One NaN or infinity rejects the whole file; finite values beyond -1..1 are kept as
            // they are.
            if (!std::isfinite(v)) {
                error = fmt::format("sample {} is not a finite number", i);
                return false;
            }
            samples[i] = v;
        }
    }
    out.samples = std::move(samples);
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    return true;
}

}  // namespace platform
