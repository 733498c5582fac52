/*
 * Parses a whole JSON text by recursive descent in one pass, filling each container in place. The
 * parsing methods share one cursor: Document skips leading space and comments, Value picks a
 * method by the first character, and Object and Array call Value again for what they hold. A
 * method returns true with the cursor just past what it read; a false passes straight up, with no
 * attempt to recover. After a false the output may hold half a document, which is why ParseJson
 * empties it before the full parser runs.
 */
#include "platform/content/JsonReader.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace platform::content {

namespace {

// Nesting beyond this is left to the full parser, which keeps its own stack.
constexpr int kMaxDepth = 200;

class Reader {
public:
    Reader(const char* begin, const char* end) : p_(begin), end_(end) {}

    bool Document(Json& out) {
        // An empty text, or one holding nothing but comments, is refused. Value reads *p_
        // unchecked, so p_ must be short of end_ whenever it is called.
        if (!Space() || p_ == end_) return false;
        if (!Value(out, 0)) return false;
        return Space() && p_ == end_;
    }

private:
    // Whitespace and comments (`//` to the end of the line, `/* ... */`).
    bool Space() {
        for (;;) {
            while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
            // True means only that no comment is broken. p_ may now be at end_, so callers test
            // for that themselves.
            if (p_ == end_ || *p_ != '/') return true;
            if (end_ - p_ < 2) return false;
            if (p_[1] == '/') {
                p_ += 2;
                while (p_ != end_ && *p_ != '\n' && *p_ != '\r') ++p_;
            } else if (p_[1] == '*') {
                p_ += 2;
                for (;;) {
                    if (end_ - p_ < 2) return false;
                    if (p_[0] == '*' && p_[1] == '/') break;
                    ++p_;
                }
                p_ += 2;
            } else {
                return false;
            }
        }
    }

    bool Literal(std::string_view word) {
        // The length is compared first, so the view never reaches past end_.
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    bool Value(Json& out, int depth) {
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                out = true;
                return Literal("true");
            case 'f':
                out = false;
                return Literal("false");
            case 'n':
                out = nullptr;
                return Literal("null");
            default: return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        // The outermost container has depth 1, so 200 nested levels are read and the 201st is
        // refused. The limit also bounds the recursion, and with it the call stack.
        if (depth > kMaxDepth) return false;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        ++p_;
        if (!Space() || p_ == end_) return false;
        if (*p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            std::string key;
            // A key is required on each round, so a comma before the closing brace, as in
            // {"a":1,}, is refused.
            if (p_ == end_ || *p_ != '"' || !String(key) || !Space() || p_ == end_ || *p_ != ':') return false;
            ++p_;
            // The member is created as null and then filled through it->second; a map entry stays
            // put while nested values are added below it.
            auto [it, fresh] = members.try_emplace(std::move(key));
            if (!fresh) return false;  // the full parser names the duplicate
            if (!Space() || p_ == end_ || !Value(it->second, depth) || !Space() || p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            if (!Space()) return false;
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        out = Json::array();
        auto& elements = out.get_ref<Json::array_t&>();
        ++p_;
        if (!Space() || p_ == end_) return false;
        if (*p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            // The nested Value call fills this element in place, and nothing is added to the array
            // until it returns, so the reference from back() stays good. For "[1,]" Value meets
            // the bracket and falls to Number, which finds no digit and refuses it.
            elements.emplace_back();
            if (!Space() || p_ == end_ || !Value(elements.back(), depth) || !Space() || p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Digits() {
        // At least one digit is required, which turns away "1." and "1e+".
        if (p_ == end_ || !Digit(*p_)) return false;
        while (p_ != end_ && Digit(*p_)) ++p_;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: integers as signed (negative) or unsigned integers when they
    // fit, everything else as the nearest double.
    bool Number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        // A leading 0 is taken alone. In "012" the 1 is left for the caller, which expects a
        // comma, a closing bracket or the end, and refuses it.
        if (*p_ == '0') ++p_;
        else if (!Digits()) return false;
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!Digits()) return false;
            integer = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!Digits()) return false;
            integer = false;
        }
        // 18446744073709551615 still fits uint64_t; one more does not, so it drops out of this
        // block and is read again from start as a double. "-0" becomes the signed integer 0.
        if (integer) {
            if (negative) {
                int64_t v = 0;
                if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                uint64_t v = 0;
                if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
        }
        double d = 0;
        auto r = std::from_chars(start, p_, d);
        if (r.ec != std::errc() || r.ptr != p_) return false;  // beyond a double, or too small for one
        out = d;
        return true;
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Builds the number high digit first: "00e9" gives 0xE9. p_ moves only once all four digits
    // are good.
    bool Hex4(uint32_t& v) {
        if (end_ - p_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(p_[i]);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
        }
        p_ += 4;
        return true;
    }

    // Writes a code point as UTF-8. 0xE9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give
    // C3 A9. String has already joined or refused surrogates, so none arrives here.
    static void Append(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // One well-formed UTF-8 character of two to four bytes at p_, copied.
    bool Utf8(std::string& s) {
        // Compared as unsigned, since plain char may be signed and would make these bytes
        // negative.
        const auto b = [&](int i) { return static_cast<unsigned char>(p_[i]); };
        // The bound is tested before the byte is read, so a character cut off by the end of the
        // text is refused. The narrower second-byte ranges below shut out overlong forms (E0, F0),
        // surrogates (ED) and values above U+10FFFF (F4).
        const auto tail = [&](int i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
            return end_ - p_ > i && b(i) >= lo && b(i) <= hi;
        };
        const unsigned char c = b(0);
        int n = 0;
        if (c >= 0xC2 && c <= 0xDF) n = tail(1) ? 2 : 0;
        else if (c == 0xE0) n = tail(1, 0xA0) && tail(2) ? 3 : 0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) n = tail(1) && tail(2) ? 3 : 0;
        else if (c == 0xED) n = tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
        else if (c == 0xF0) n = tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
        else if (c >= 0xF1 && c <= 0xF3) n = tail(1) && tail(2) && tail(3) ? 4 : 0;
        else if (c == 0xF4) n = tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
        // n is still 0 for a stray continuation byte, for C0, C1 and F5 upwards, and for a bad
        // tail.
        if (n == 0) return false;
        s.append(p_, static_cast<size_t>(n));
        p_ += n;
        return true;
    }

    bool String(std::string& s) {
        ++p_;  // the opening quote
        for (;;) {
            // Plain ASCII is gathered as a run and appended in one go; whatever ends the run is
            // handled singly below.
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            s.append(run, p_);
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;  // control characters are written escaped
            if (c >= 0x80) {
                if (!Utf8(s)) return false;
                continue;
            }
            // An escape.
            if (end_ - p_ < 2) return false;
            const char e = p_[1];
            p_ += 2;
            switch (e) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a second half alone
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    Append(s, cp);
                    break;
                }
                default: return false;
            }
        }
    }

    const char* p_;
    const char* end_;
};

}  // namespace

bool JsonReader::Read(std::string_view text, Json& out) {
    // The Reader only points into text, while out receives copies, so the text need not outlive
    // this call.
    return Reader(text.data(), text.data() + text.size()).Document(out);
}

}  // namespace platform::content
