#include "platform/content/JsonText.h"

#include "platform/content/JsonReader.h"

#include "platform/core/TextFile.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace platform::content {

namespace {

// Builds the document in one pass of the parser and notes the path of a duplicate key as it goes (a second pass to
// find duplicates took as long as the parse itself). Like the parser's own builder, a later duplicate replaces the
// earlier one; the document is refused anyway. Duplicates are reported only for a document that parses.
class DocumentBuilder {
public:
    DocumentBuilder(Json& root, std::string_view file) : root_(root), file_(file) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v) != nullptr; }
    bool string(Json::string_t& v) { return Put(std::move(v)) != nullptr; }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) {
        frames_.push_back({Put(Json::value_t::object)});
        return true;
    }
    bool start_array(std::size_t) {
        frames_.push_back({Put(Json::value_t::array)});
        return true;
    }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        auto& members = f.container->get_ref<Json::object_t&>();
        auto [it, fresh] = members.try_emplace(std::move(k));
        f.key = &it->first;
        if (!fresh) {
            duplicates_.Add(file_, Path(), "key \"" + it->first + "\" appears twice");
            it->second = nullptr;
        }
        slot_ = &it->second;
        return true;
    }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failed_ = true;
        position_ = position;
        parseError_ = dynamic_cast<const Json::parse_error*>(&e) != nullptr;
        what_ = e.what();
        return false;
    }

    bool failed() const { return failed_; }
    const ContentErrors& duplicates() const { return duplicates_; }
    bool isParseError() const { return parseError_; }
    std::size_t position() const { return position_; }
    const std::string& what() const { return what_; }

private:
    struct Frame {
        Json* container;
        const std::string* key = nullptr;  // the member being read, in an object
    };
    // Where the value just read goes: the document, the next element of an array, or the member named last.
    template <class V>
    Json* Put(V&& v) {
        if (frames_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& c = *frames_.back().container;
        if (c.is_array()) {
            auto& elements = c.get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<V>(v));
            return &elements.back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    bool End() {
        if (!frames_.empty()) frames_.pop_back();
        return true;
    }
    std::string Path() const {
        std::string p;
        for (const Frame& f : frames_) {
            if (f.key) p = PathKey(p, *f.key);
            else p = PathIndex(p, f.container->size() - 1);
        }
        return p;
    }

    Json& root_;
    std::string_view file_;
    ContentErrors duplicates_;
    std::vector<Frame> frames_;
    Json* slot_ = nullptr;
    bool failed_ = false, parseError_ = false;
    std::size_t position_ = 0;
    std::string what_;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string_view file, ContentErrors& errors) {
    Json doc;
    if (JsonReader::Read(text, doc)) return doc;
    // Something the quick reader does not read: the full parser's document, or its account of the fault.
    doc = Json();
    DocumentBuilder builder(doc, file);
    Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/true);
    if (builder.failed()) {
        std::string what = builder.what();
        if (!builder.isParseError()) {
            // A number too large for a double ("1e999") is refused by the parser with no position.
            if (size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
            errors.Add(file, "", "malformed JSON: " + what);
            return std::nullopt;
        }
        size_t line = 1, column = 1;
        const size_t end = std::min<size_t>(builder.position() > 0 ? builder.position() - 1 : 0, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // Keep nlohmann's reason, drop its own position prefix.
        if (size_t c = what.find("column "); c != std::string::npos)
            if (size_t colon = what.find(": ", c); colon != std::string::npos) what = what.substr(colon + 2);
        errors.Add(file, "line " + std::to_string(line) + ", column " + std::to_string(column), "malformed JSON: " + what);
        return std::nullopt;
    }
    if (!builder.duplicates().empty()) {
        errors.Append(builder.duplicates());
        return std::nullopt;
    }
    return doc;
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
