#include "platform/device/DeviceProfile.h"

namespace platform {

namespace {
// A few common shapes: a plain 16:9 phone, notched phones with and without a home indicator, an old small phone
// without haptic patterns, and a tablet without a vibration motor worth the name.
constexpr DeviceProfile kProfiles[] = {
    {"desktop", 540, 960, 0, 0, 0, 0, 96.0f, false, true},
    {"phone", 1080, 1920, 0, 0, 0, 0, 401.0f, true, false},
    {"phone-notch", 1080, 2340, 132, 0, 0, 0, 409.0f, true, false},
    {"phone-tall", 1170, 2532, 141, 102, 0, 0, 460.0f, true, false},
    {"phone-small", 720, 1280, 0, 0, 0, 0, 320.0f, false, false},
    {"tablet", 1536, 2048, 40, 0, 0, 0, 264.0f, false, false},
};
}  // namespace

ScreenRect DeviceProfile::safeArea() const {
    return ScreenRect{static_cast<float>(insetLeft), static_cast<float>(insetBottom),
                      static_cast<float>(width - insetLeft - insetRight),
                      static_cast<float>(height - insetTop - insetBottom)};
}

const DeviceProfile& DeviceProfile::Desktop() { return kProfiles[0]; }

const DeviceProfile* DeviceProfile::Find(std::string_view name) {
    for (const DeviceProfile& p : kProfiles)
        if (name == p.name) return &p;
    return nullptr;
}

std::span<const DeviceProfile> DeviceProfile::All() { return kProfiles; }

std::string DeviceProfile::KnownNames() {
    std::string out;
    for (const DeviceProfile& p : kProfiles) {
        if (!out.empty()) out += ", ";
        out += p.name;
    }
    return out;
}

}  // namespace platform
