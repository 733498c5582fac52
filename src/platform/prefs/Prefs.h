#pragma once
#include <memory>

#include "platform/core/System.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform {

class World;

// Hands the app's preference store to the components of a world. A world without one gets an in-memory store,
// so components and tests never meet a missing store.
class Prefs : public System {
public:
    explicit Prefs(PreferenceStore& store) : store_(&store) {}
    Prefs() : owned_(std::make_unique<PreferenceStore>()), store_(owned_.get()) {}

    PreferenceStore& store() { return *store_; }
    static PreferenceStore& Of(World& world);

private:
    std::unique_ptr<PreferenceStore> owned_;
    PreferenceStore* store_;
};

}  // namespace platform
