#include "platform/content/JsonText.h"

#include "platform/core/TextFile.h"

#include <fstream>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace platform::content {

namespace {

// Tracks where the parser is, to name the path of a duplicate key. A SAX pass of its own: the parser's callback form
// rescans a whole array at the end of each of its objects, which made a list of 20000 components take 15 s.
class KeyTracker {
public:
    KeyTracker(std::string_view file, ContentErrors& errors) : file_(file), errors_(errors) {}

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
    bool string(Json::string_t&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool start_object(std::size_t) {
        frames_.emplace_back(true);
        return true;
    }
    bool start_array(std::size_t) {
        frames_.emplace_back(false);
        return true;
    }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        f.key = k;
        if (!f.keys.insert(f.key).second) errors_.Add(file_, Path(), "key \"" + f.key + "\" appears twice");
        return true;
    }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    // The document itself was parsed before, which reports its errors.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Frame {
        explicit Frame(bool isObject) : object(isObject) {}
        bool object;
        std::string key;
        size_t index = 0;
        std::unordered_set<std::string> keys;
    };
    void ElementDone() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }
    bool Value() {
        ElementDone();
        return true;
    }
    bool End() {
        if (!frames_.empty()) frames_.pop_back();
        ElementDone();
        return true;
    }
    std::string Path() const {
        std::string p;
        for (const Frame& f : frames_) p = f.object ? PathKey(p, f.key) : PathIndex(p, f.index);
        return p;
    }

    std::string_view file_;
    ContentErrors& errors_;
    std::vector<Frame> frames_;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string_view file, ContentErrors& errors) {
    KeyTracker tracker(file, errors);
    const size_t before = errors.size();
    try {
        Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
        Json::sax_parse(text.begin(), text.end(), &tracker, nlohmann::json::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true);
        if (errors.size() != before) return std::nullopt;
        return doc;
    } catch (const Json::parse_error& e) {
        size_t line = 1, column = 1;
        const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Keep nlohmann's reason, drop its own position prefix.
        if (size_t c = what.find("column "); c != std::string::npos)
            if (size_t colon = what.find(": ", c); colon != std::string::npos) what = what.substr(colon + 2);
        errors.Add(file, "line " + std::to_string(line) + ", column " + std::to_string(column), "malformed JSON: " + what);
        return std::nullopt;
    } catch (const Json::exception& e) {
        // A number too large for a double ("1e999") is refused by the parser with no position.
        std::string what = e.what();
        if (size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        errors.Add(file, "", "malformed JSON: " + what);
        return std::nullopt;
    }
}

bool ReadTextFile(const std::filesystem::path& path, std::string& out, std::string& error) {
    return ReadWholeFile(path, kMaxFileBytes, "a content file", out, error);
}

std::optional<Json> LoadJsonFile(const std::filesystem::path& root, const std::string& relative, ContentErrors& errors) {
    std::string text, error;
    if (!ReadTextFile(root / relative, text, error)) {
        errors.Add(relative, "", error);
        return std::nullopt;
    }
    return ParseJson(text, relative, errors);
}

std::string PathKey(std::string_view parentPath, std::string_view key) {
    std::string p(parentPath);
    p += '/';
    for (char c : key) {
        if (c == '~') p += "~0";
        else if (c == '/') p += "~1";
        else p += c;
    }
    return p;
}

std::string PathIndex(std::string_view parentPath, size_t index) {
    std::string p(parentPath);
    p += '/';
    p += std::to_string(index);
    return p;
}

const char* KindOf(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

std::string RelativeLabel(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path rel = std::filesystem::relative(file, root, ec);
    if (ec || rel.empty()) rel = file;
    return rel.generic_string();
}

}  // namespace platform::content
