#pragma once
#include "platform/core/System.h"

namespace platform {

class World;

// Whether this run offers the developer tools (the tuning page's button, the window's overlay): the project's
// "developerTools" setting, or --dev for one run. Players' builds leave it off.
class DeveloperTools : public System {
public:
    explicit DeveloperTools(bool on) : on_(on) {}
    bool on() const { return on_; }
    // False in a world without the switch (tests, tools).
    static bool On(const World& world);

private:
    bool on_;
};

}  // namespace platform
