#pragma once
#include <filesystem>
#include <memory>

#include "platform/canvas/Font.h"

namespace platform {

// The UI's two faces, read on first use from <content>/fonts/: DejaVuSans.ttf and DejaVuSans-Bold.ttf. A missing
// or broken file is logged once; a missing bold face falls back to the regular one.
class FontLibrary {
public:
    explicit FontLibrary(std::filesystem::path contentDir);

    // nullptr when no usable font could be read.
    Font* Get(bool bold);
    // Font::ForgetShapes for the faces read so far.
    void ForgetShapes();

    static constexpr const char* kRegularFile = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "fonts/DejaVuSans-Bold.ttf";

private:
    Font* LoadOnce(std::unique_ptr<Font>& slot, bool& tried, const char* file);

    std::filesystem::path dir_;
    std::unique_ptr<Font> regular_, bold_;
    bool triedRegular_ = false, triedBold_ = false;
};

}  // namespace platform
