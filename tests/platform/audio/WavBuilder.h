/*
 * Turns a WavSpec into the bytes of a RIFF/WAVE file: an optional extra chunk, then fmt, then
 * data. Fields left at -1 are derived from the others, while set values are written even when they
 * contradict the rest, which is how the broken files are made. PcmData and FloatData prepare the
 * sample bytes.
 */
#pragma once
// Builds WAV files byte by byte, including broken ones.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audio_test {

struct WavSpec {
    uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t subTag = 1;  // the extensible header's real format
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: channels * bits / 8
    int fmtSize = -1;     // -1: 16, or 40 when extensible
    std::vector<uint8_t> data;
    int declaredDataSize = -1;  // -1: the real size
    bool withFmt = true, withData = true;
    std::string leadingChunk;  // an extra chunk before fmt ("LIST" with 3 bytes), if set
};

// Low byte first, as WAV requires, whatever the byte order of the machine running the tests.
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Copies exactly four characters without the terminator, so id must have at least four.
inline void PutId(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

inline std::vector<uint8_t> PcmData(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b;
    for (int16_t v : s) Put16(b, static_cast<uint16_t>(v));
    return b;
}
inline std::vector<uint8_t> FloatData(const std::vector<float>& s) {
    std::vector<uint8_t> b;
    for (float v : s) {
        uint32_t u;
        // Copies the bit pattern, so NaN and other special values get into the file unchanged.
        std::memcpy(&u, &v, 4);
        Put32(b, u);
    }
    return b;
}

inline std::vector<uint8_t> BuildWav(const WavSpec& w) {
    std::vector<uint8_t> body;
    PutId(body, "WAVE");
    if (!w.leadingChunk.empty()) {
        PutId(body, w.leadingChunk.c_str());
        // The declared size leaves out the pad byte that follows, so 3 is written in front of 4
        // bytes.
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size, padded
    }
    if (w.withFmt) {
        const bool ext = w.tag == 0xFFFE;
        const int size = w.fmtSize >= 0 ? w.fmtSize : (ext ? 40 : 16);
        std::vector<uint8_t> f;
        Put16(f, w.tag);
        Put16(f, w.channels);
        Put32(f, w.rate);
        // Bytes per frame: 2 channels of 16 bits give 4.
        const uint16_t align = w.blockAlign >= 0 ? static_cast<uint16_t>(w.blockAlign)
                                                 : static_cast<uint16_t>(w.channels * w.bits / 8);
        Put32(f, w.rate * align);
        Put16(f, align);
        Put16(f, w.bits);
        if (ext) {
            // Counts the extension bytes that follow: 2 + 4 + 2 + 14 = 22. With the 16 basic bytes
            // and this field itself, that makes 40.
            Put16(f, 22);
            Put16(f, w.bits);
            Put32(f, 0);
            Put16(f, w.subTag);
            const uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                          0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            f.insert(f.end(), guidRest, guidRest + 14);
        }
        // Cuts the header off or fills it with zeros to the requested size. At 18 an extensible
        // header ends right after its extension length and loses the real format.
        f.resize(static_cast<size_t>(size));
        PutId(body, "fmt ");
        Put32(body, static_cast<uint32_t>(size));
        body.insert(body.end(), f.begin(), f.end());
    }
    if (w.withData) {
        PutId(body, "data");
        // A declared size changes only this field, not the bytes written, so 100 over 8 bytes
        // looks like a file that was cut short.
        Put32(body, w.declaredDataSize >= 0 ? static_cast<uint32_t>(w.declaredDataSize)
                                            : static_cast<uint32_t>(w.data.size()));
        body.insert(body.end(), w.data.begin(), w.data.end());
    }
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    // Counts everything after this field, including the WAVE id.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace audio_test
