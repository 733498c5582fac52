#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

// Component base with one registered instance per class T. On creation a second instance removes its component
// (not its scene object) while the first stays in charge; a destroyed instance counts as absent. Registration does
// not survive scene loads unless the subclass marks its object to survive.
template <class T>
class Singleton : public Component {
public:
    static T* instance() { return instance_.Get(); }

    void Awake() override { RegisterSingleton(); }

protected:
    // False when another live instance exists: this component is then destroyed and the caller must stop.
    bool RegisterSingleton() {
        T* current = instance_.Get();
        if (current && current != static_cast<T*>(this)) {
            world().Destroy(*this);
            return false;
        }
        instance_ = Ref<T>(static_cast<T*>(this));
        return true;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace platform
