/*
 * Turns problems into text lines and caps how many are kept, counting the rest in dropped_. The
 * three-part Add builds a line and hands it to the one-string Add, which applies the repeat check
 * and the cap; Append sends its lines the same way. Text and Log print the lines, then the count
 * if it is not zero.
 */
#include "platform/content/ContentErrors.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

void ContentErrors::Add(std::string_view file, std::string_view path, std::string_view message) {
    std::string line;
    // The extra 4 covers two ": " separators.
    line.reserve(file.size() + path.size() + message.size() + 4);
    line += file;
    line += ": ";
    if (!path.empty()) {
        line += path;
        line += ": ";
    }
    line += message;
    Add(std::move(line));
}

void ContentErrors::Add(std::string line) {
    // Checked before the cap, so repeating a kept line never counts as dropped.
    if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) return;
    if (lines_.size() >= kMaxMessages) {
        ++dropped_;
        return;
    }
    lines_.push_back(std::move(line));
}

void ContentErrors::AddFirst(std::string_view file, std::string_view path, std::string_view message) {
    ContentErrors one;
    one.Add(file, path, message);
    lines_.insert(lines_.begin(), one.lines_.front());
    // With 100 lines kept, the insertion makes 101 and the last one gives way.
    if (lines_.size() > kMaxMessages) {
        lines_.pop_back();
        ++dropped_;
    }
}

void ContentErrors::Append(const ContentErrors& other) {
    for (const std::string& l : other.lines_) Add(l);
    dropped_ += other.dropped_;
}

bool ContentErrors::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

std::string ContentErrors::Text() const {
    std::string out;
    for (const std::string& l : lines_) {
        out += l;
        out += '\n';
    }
    if (dropped_) out += "(" + std::to_string(dropped_) + " more problems not listed)\n";
    return out;
}

void ContentErrors::Log() const {
    for (const std::string& l : lines_) platform::Log::Error(l);
    if (dropped_) platform::Log::Error("(" + std::to_string(dropped_) + " more content problems not listed)");
}

}  // namespace platform
