/*
 * Vibrates through the browser, with Open giving no motor where navigator.vibrate is missing.
 */
#include "platform/device/WebHapticMotor.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/core/Log.h"

namespace platform {

namespace {
EM_JS(int, pr_has_vibration, (), { return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function'; });
}  // namespace

std::unique_ptr<HapticMotor> WebHapticMotor::Open() {
    if (!pr_has_vibration()) return nullptr;
    Log::Info("Haptics: the browser's Vibration API");
    return std::make_unique<WebHapticMotor>();
}

void WebHapticMotor::Rumble(float strength, uint32_t milliseconds) {
    // Strength only gates the call: 0.1 and 1.0 vibrate alike. A zero duration is skipped because
    // the API takes it as a stop.
    if (strength > 0 && milliseconds > 0) emscripten_vibrate(static_cast<int>(milliseconds));
}

}  // namespace platform
