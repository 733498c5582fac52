/*
 * Reads typed values out of one JSON object and collects every mistake as a path and a message
 * instead of stopping. The typed getters go through Get, which notes the key as read; the
 * destructor then reports the keys nobody asked for. A caller therefore has to ask for every key
 * it accepts before the reader goes out of scope, and the problems list has to outlive the reader.
 * Bad values are replaced by a fallback or left out of a list, so one run can report many
 * mistakes.
 */
#include "levels/DescriptionReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace levels {

DescriptionReader::DescriptionReader(const Json& value, std::string path, Problems& problems)
    : value_(value), path_(std::move(path)), problems_(problems), isObject_(value.is_object()) {
    if (!isObject_) problems_.Add(path_.empty() ? "/" : path_, "expected an object");
}

DescriptionReader::~DescriptionReader() {
    // The constructor has already reported a value that is not an object, and it has no keys to
    // check.
    if (!isObject_) return;
    for (auto it = value_.begin(); it != value_.end(); ++it)
        if (!read_.count(it.key())) problems_.Add(PathOf(it.key()), "unknown key");
}

bool DescriptionReader::Has(const std::string& key) const { return isObject_ && value_.contains(key); }

// The key is noted even when it is absent. Has does not note it, so a key that is only tested with
// Has still ends up as unknown.
const Json* DescriptionReader::Get(const std::string& key) {
    read_.insert(key);
    if (!isObject_ || !value_.contains(key)) return nullptr;
    return &value_[key];
}

double DescriptionReader::Number(const std::string& key, double fallback) {
    const Json* v = Get(key);
    if (!v) return fallback;
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        problems_.Add(PathOf(key), "not a number");
        return fallback;
    }
    return v->get<double>();
}

// A missing key gives one message and 0: Number finds nothing either and returns its fallback
// silently. A value of the wrong type is reported by Number alone.
double DescriptionReader::RequiredNumber(const std::string& key) {
    if (!Has(key)) problems_.Add(PathOf(key), "missing (a number)");
    return Number(key, 0);
}

int DescriptionReader::Int(const std::string& key, int fallback) {
    const Json* v = Get(key);
    if (!v) return fallback;
    // A value written as 3.0 is stored as floating point and is rejected here, although it is
    // whole.
    if (!v->is_number_integer()) {
        problems_.Add(PathOf(key), "not a whole number");
        return fallback;
    }
    return v->get<int>();
}

bool DescriptionReader::Bool(const std::string& key, bool fallback) {
    const Json* v = Get(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        problems_.Add(PathOf(key), "not true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string DescriptionReader::Text(const std::string& key, const std::string& fallback) {
    const Json* v = Get(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        problems_.Add(PathOf(key), "not a text");
        return fallback;
    }
    return v->get<std::string>();
}

std::string DescriptionReader::RequiredText(const std::string& key) {
    if (!Has(key)) problems_.Add(PathOf(key), "missing (a text)");
    return Text(key, "");
}

// The fallback is checked against the list too, so an absent key is reported when its fallback is
// not allowed. After a mismatch the result is the first allowed entry, not the fallback.
std::string DescriptionReader::Choice(const std::string& key, const std::vector<std::string>& allowed,
                                      const std::string& fallback) {
    std::string v = Text(key, fallback);
    for (const std::string& a : allowed)
        if (a == v) return v;
    std::string list;
    for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
    problems_.Add(PathOf(key), "\"" + v + "\" is not one of " + list);
    return allowed.empty() ? fallback : allowed[0];
}

// Writes out only on success. Text must be "#RRGGBB" or "#RRGGBBAA"; a list has 3 or 4 numbers,
// and alpha is 1 when left out.
bool ParseColour(const Json& v, V4& out) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // strtol would quietly stop at a character that is not a hex digit, so each one is checked
        // first.
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        // Turns two hex digits into 0..1: "#FF8000" gives 255/255 = 1, 128/255 = about 0.502, and
        // 0.
        auto byte = [&](size_t at) { return std::strtol(s.substr(at, 2).c_str(), nullptr, 16) / 255.0; };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0};
        return true;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    V4 c{0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        double x = v[i].get<double>();
        // Written as a negated range test so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(x >= 0 && x <= 1)) return false;
        c[i] = x;
    }
    out = c;
    return true;
}

V4 DescriptionReader::Colour(const std::string& key, V4 fallback) {
    const Json* v = Get(key);
    if (!v) return fallback;
    V4 c;
    if (!ParseColour(*v, c)) {
        problems_.Add(PathOf(key), "not a colour ([r, g, b(, a)] in 0..1 or \"#RRGGBB\")");
        return fallback;
    }
    return c;
}

std::vector<V4> DescriptionReader::Colours(const std::string& key) {
    std::vector<V4> out;
    const Json* v = Get(key);
    if (!v) return out;
    if (!v->is_array()) {
        problems_.Add(PathOf(key), "not a list of colours");
        return out;
    }
    // A bad entry is reported and skipped, so the result can be shorter than the list and later
    // colours move down an index.
    for (size_t i = 0; i < v->size(); ++i) {
        V4 c;
        if (ParseColour((*v)[i], c)) out.push_back(c);
        else problems_.Add(PathOf(key) + "/" + std::to_string(i), "not a colour");
    }
    return out;
}

std::vector<double> DescriptionReader::Numbers(const std::string& key) {
    std::vector<double> out;
    const Json* v = Get(key);
    if (!v) return out;
    if (!v->is_array()) {
        problems_.Add(PathOf(key), "not a list of numbers");
        return out;
    }
    // Skips bad entries as Colours does: [10, "x"] returns just 10, with the message at index 1.
    // Callers that need a fixed count must check the size.
    for (size_t i = 0; i < v->size(); ++i) {
        if ((*v)[i].is_number()) out.push_back((*v)[i].get<double>());
        else problems_.Add(PathOf(key) + "/" + std::to_string(i), "not a number");
    }
    return out;
}

const Json& DescriptionReader::Raw(const std::string& key) {
    // Static, so the reference returned for an absent key stays valid after the call. Keys nested
    // inside a raw value are not checked by this reader; the caller opens another one on it for
    // that.
    static const Json kNull;
    const Json* v = Get(key);
    return v ? *v : kNull;
}

}  // namespace levels
