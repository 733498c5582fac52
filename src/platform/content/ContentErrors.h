#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Problems found while loading content, one line each: "<file>: <JSON path>: <what is wrong>", for example
//   scenes/Level 1.json: /objects/3/components/0/fields/speed: expected a number
// Files are named relative to the content root; paths are JSON pointers. Repeated lines are kept once, and a broken
// file stops adding lines after kMaxMessages so that garbage input stays cheap.
class ContentErrors {
public:
    static constexpr size_t kMaxMessages = 100;

    void Add(std::string_view file, std::string_view path, std::string_view message);
    void Add(std::string line);
    // First in the list and kept when full: why a load stopped, which matters more than what came before it.
    void AddFirst(std::string_view file, std::string_view path, std::string_view message);
    void Append(const ContentErrors& other);

    bool empty() const { return lines_.empty(); }
    size_t size() const { return lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    // All lines, one per row.
    std::string Text() const;
    // Writes every line to the platform log as an error.
    void Log() const;

private:
    std::vector<std::string> lines_;
    size_t dropped_ = 0;
};

}  // namespace platform
