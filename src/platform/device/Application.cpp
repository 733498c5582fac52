/*
 * Opens a link only after the policy allows it; with an empty launcher even an allowed link
 * returns false.
 */
#include "platform/device/Application.h"

#include "platform/core/Log.h"

namespace platform {

bool Application::OpenURL(const std::string& url) {
    std::string reason;
    if (!policy_.Allows(url, reason)) {
        Log::Warning("Open URL refused (" + reason + "): " + UrlPolicy::Printable(url));
        return false;
    }
    return launcher_ && launcher_(url);
}

}  // namespace platform
