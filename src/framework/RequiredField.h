#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

// Content may leave a reference unset. The component then logs it once (here) and skips the steps that need it.
struct RequiredField {
    static void Report(const platform::Component& owner, const char* field) {
        platform::Log::Error(std::string(owner.ClassName()) + " on \"" + owner.sceneObject().name() + "\": " + field +
                             " is not set");
    }
    template <class T>
    static bool Check(const platform::Component& owner, const char* field, const platform::Ref<T>& ref) {
        if (ref) return true;
        Report(owner, field);
        return false;
    }
    template <class T>
    static bool Check(const platform::Component& owner, const char* field, const T* asset) {
        if (asset) return true;
        Report(owner, field);
        return false;
    }
};
