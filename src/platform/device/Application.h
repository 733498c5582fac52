#pragma once
#include <functional>
#include <string>

#include "platform/core/System.h"
#include "platform/device/UrlPolicy.h"

namespace platform {

// The app-wide services game code asks of the device: opening a link. Reached through
// world.GetSystem<Application>(); the device installs it (Device::Install).
class Application : public System {
public:
    // Hands an allowed link to the platform; false when the platform could not open it.
    using Launcher = std::function<bool(const std::string& url)>;

    Application(UrlPolicy policy, Launcher launcher) : policy_(std::move(policy)), launcher_(std::move(launcher)) {}

    // Opens the link in the browser or the app that owns its scheme. Refused links (see UrlPolicy) are logged
    // and never reach the platform. False when refused or not opened.
    bool OpenURL(const std::string& url);

    const UrlPolicy& urlPolicy() const { return policy_; }

private:
    UrlPolicy policy_;
    Launcher launcher_;
};

}  // namespace platform
