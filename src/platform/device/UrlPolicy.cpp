/*
 * Decides from a link's text alone whether it may be opened, and renders links for logs. Allows
 * narrows step by step: length and characters, then the scheme, then what follows the colon; the
 * first failure fills reason and ends the check. Schemes are lowered both when stored and when
 * compared, so case does not matter.
 */
#include "platform/device/UrlPolicy.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace platform {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, which a plain char above 0x7f can
    // be; hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

UrlPolicy::UrlPolicy(std::vector<std::string> deepLinkSchemes) {
    for (const std::string& s : deepLinkSchemes)
        if (!s.empty()) schemes_.push_back(Lower(s));
}

bool UrlPolicy::Allows(std::string_view url, std::string& reason) const {
    if (url.empty()) {
        reason = "empty link";
        return false;
    }
    if (url.size() > kMaxLength) {
        reason = fmt::format("link longer than {} characters", kMaxLength);
        return false;
    }
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f) {
            reason = "spaces, control or non-ASCII characters in the link (they must be percent-encoded)";
            return false;
        }
    }
    // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"
    size_t colon = 0;
    if (!IsAlpha(url[0])) {
        reason = "no scheme";
        return false;
    }
    // Stops at the first character a scheme cannot hold: "http:x" ends at 4, on the colon, while
    // "a/b:c" ends at 1, on the slash, and is refused despite its later colon.
    while (colon < url.size() && (IsAlpha(url[colon]) || IsDigit(url[colon]) || url[colon] == '+' ||
                                  url[colon] == '-' || url[colon] == '.'))
        ++colon;
    if (colon >= url.size() || url[colon] != ':') {
        reason = "no scheme";
        return false;
    }
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        // The shortest rest that passes is three characters, such as "//a"; in "///a" the host is
        // empty.
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/' || rest[2] == '?' || rest[2] == '#') {
            reason = "web link without a host";
            return false;
        }
        return true;
    }
    // With no schemes configured, everything but http and https ends here.
    if (std::find(schemes_.begin(), schemes_.end(), scheme) == schemes_.end()) {
        reason = fmt::format("scheme \"{}\" is not allowed", scheme);
        return false;
    }
    if (rest.empty()) {
        reason = "deep link without a target";
        return false;
    }
    return true;
}

std::string UrlPolicy::Printable(std::string_view url) {
    std::string out;
    // The cut counts input bytes, before escaping: each escaped byte becomes four characters, so
    // the result can exceed kMaxLength.
    for (char ch : url.substr(0, std::min(url.size(), kMaxLength))) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += ch;
    }
    if (url.size() > kMaxLength) out += "...";
    return out;
}

}  // namespace platform
