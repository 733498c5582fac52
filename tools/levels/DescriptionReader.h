#pragma once
// Reads one object of the level descriptions with checked types: every problem is recorded with the JSON path of
// the value ("levels.json: /levels/2/elements/5/amount: not a number"), and keys nobody asked for are reported too,
// so a misspelt key never goes unnoticed.
#include <set>
#include <string>
#include <vector>

#include "levels/SceneJson.h"

namespace levels {

class Problems {
public:
    explicit Problems(std::string file) : file_(std::move(file)) {}
    void Add(const std::string& path, const std::string& what) { list_.push_back(file_ + ": " + path + ": " + what); }
    bool empty() const { return list_.empty(); }
    const std::vector<std::string>& list() const { return list_; }

private:
    std::string file_;
    std::vector<std::string> list_;
};

class DescriptionReader {
public:
    DescriptionReader(const Json& value, std::string path, Problems& problems);
    // Reports the keys that were never read.
    ~DescriptionReader();
    DescriptionReader(const DescriptionReader&) = delete;
    DescriptionReader& operator=(const DescriptionReader&) = delete;

    bool ok() const { return isObject_; }
    bool Has(const std::string& key) const;

    double Number(const std::string& key, double fallback);
    double RequiredNumber(const std::string& key);
    int Int(const std::string& key, int fallback);
    bool Bool(const std::string& key, bool fallback);
    std::string Text(const std::string& key, const std::string& fallback);
    std::string RequiredText(const std::string& key);
    // One of `allowed`; anything else is reported and `allowed[0]` returned.
    std::string Choice(const std::string& key, const std::vector<std::string>& allowed, const std::string& fallback);
    V4 Colour(const std::string& key, V4 fallback);
    std::vector<V4> Colours(const std::string& key);
    std::vector<double> Numbers(const std::string& key);
    // The value itself (null when absent), marked as read; for nested objects and lists.
    const Json& Raw(const std::string& key);

    const std::string& path() const { return path_; }
    std::string PathOf(const std::string& key) const { return path_ + "/" + key; }
    Problems& problems() { return problems_; }

private:
    const Json* Get(const std::string& key);
    const Json& value_;
    std::string path_;
    Problems& problems_;
    std::set<std::string> read_;
    bool isObject_;
};

// Reads [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"; false when it is neither.
bool ParseColour(const Json& v, V4& out);

}  // namespace levels
