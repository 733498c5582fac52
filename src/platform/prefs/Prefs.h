#pragma once
#include <memory>

#include "platform/core/System.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform {

class World;

// Hands the app's preference store to the components of a world. A world without one gets an in-memory store,
// so components and tests never meet a missing store. Each frame it reports the store's finished commits; on a scene
// change and when the app is paused it waits until everything saved is on disk (a paused phone app may be killed).
class Prefs : public System {
public:
    explicit Prefs(PreferenceStore& store) : store_(&store) {}
    Prefs() : owned_(std::make_unique<PreferenceStore>()), store_(owned_.get()) {}

    PreferenceStore& store() { return *store_; }
    static PreferenceStore& Of(World& world);

    void BeginFrame(World&) override { store_->Poll(); }
    void ApplicationPause(World&, bool paused) override {
        if (paused) store_->Flush();
    }
    void SceneLoaded(World&) override { store_->Flush(); }

private:
    std::unique_ptr<PreferenceStore> owned_;
    PreferenceStore* store_;
};

}  // namespace platform
