#include "platform/device/NullDevice.h"

#include "platform/core/Log.h"

namespace platform {

NullDevice::NullDevice(const DeviceProfile& profile, DeviceOptions options)
    : Device(profile, std::move(options)), window_(DefaultWindowSize(profile)) {}

void NullDevice::PollEvents(World& world) {
    // Events pushed while this batch is delivered (by a pause handler, say) wait for the next poll.
    std::vector<DeviceEvent> batch;
    batch.swap(queue_);
    for (const DeviceEvent& e : batch) {
        if (e.kind == DeviceEvent::Kind::Resized) window_ = e.position;
        Dispatch(e, world);
    }
}

Application::Launcher NullDevice::MakeLauncher() const {
    return [](const std::string& url) {
        Log::Info("Open URL: " + url);
        return true;
    };
}

}  // namespace platform
