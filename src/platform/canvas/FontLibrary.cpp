/*
 * Fills each of two font slots on its first request and hands out pointers the library goes on
 * owning; a slot whose load failed stays null, so later requests neither read the disk nor log
 * again.
 */
#include "platform/canvas/FontLibrary.h"

#include "platform/core/Log.h"

namespace platform {

FontLibrary::FontLibrary(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}

Font* FontLibrary::LoadOnce(std::unique_ptr<Font>& slot, bool& tried, const char* file) {
    if (!tried) {
        // Set before the attempt, so that a failure also counts as the one try.
        tried = true;
        std::string error;
        if (dir_.empty()) {
            Log::Error(std::string("UI text: no content folder given, cannot read ") + file);
        } else {
            slot = Font::Load(dir_ / file, error);
            if (!slot) Log::Error("UI text: " + error);
        }
    }
    return slot.get();
}

Font* FontLibrary::Get(bool bold) {
    if (bold) {
        if (Font* f = LoadOnce(bold_, triedBold_, kBoldFile)) return f;
    }
    return LoadOnce(regular_, triedRegular_, kRegularFile);
}

void FontLibrary::ForgetShapes() {
    if (regular_) regular_->ForgetShapes();
    if (bold_) bold_->ForgetShapes();
}

}  // namespace platform
