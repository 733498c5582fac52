#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Which links the game may hand to the system: web pages (http, https) and its own deep-link schemes (a setting,
// such as the profile link's "instagram"). Anything else (file:, javascript:, intents, text with spaces or control
// characters) is refused before it reaches the platform.
class UrlPolicy {
public:
    UrlPolicy() = default;
    explicit UrlPolicy(std::vector<std::string> deepLinkSchemes);

    // True when the link may be opened; otherwise `reason` says why not.
    bool Allows(std::string_view url, std::string& reason) const;
    const std::vector<std::string>& deepLinkSchemes() const { return schemes_; }

    static constexpr size_t kMaxLength = 2048;
    // The link made printable for a log line (control and non-ASCII bytes as \xNN).
    static std::string Printable(std::string_view url);

private:
    std::vector<std::string> schemes_;  // lower case
};

}  // namespace platform
