#pragma once
// Operations that scenes bind to buttons and event triggers by name, for operations no code calls:
//   PR_REGISTER_UI_ACTION(PlayButtonController, OnPlayButtonClicked);
// in the class's .cpp (the library must be linked whole, like those that register components).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

class UiActionRegistry {
public:
    struct Entry {
        std::string className;
        std::string method;
        std::function<bool(Component&)> accepts;  // the component is of the class (or derives from it)
        std::function<void(Component&)> invoke;
    };
    static void Register(Entry entry);
    static const Entry* Find(std::string_view className, std::string_view method);
    static std::vector<std::string> Names();  // "Class.Method"
};

namespace detail {
struct UiActionRegistrar {
    explicit UiActionRegistrar(UiActionRegistry::Entry e) { UiActionRegistry::Register(std::move(e)); }
};
}  // namespace detail

#define PR_UI_ACTION_CAT2(a, b) a##b
#define PR_UI_ACTION_CAT(a, b) PR_UI_ACTION_CAT2(a, b)
#define PR_REGISTER_UI_ACTION(Class, Method)                                                                 \
    static const ::platform::detail::UiActionRegistrar PR_UI_ACTION_CAT(prUiActionReg_, __LINE__)(           \
        ::platform::UiActionRegistry::Entry{Class::kClassName, #Method,                                       \
                                            [](::platform::Component& c) { return dynamic_cast<Class*>(&c) != nullptr; }, \
                                            [](::platform::Component& c) { static_cast<Class&>(c).Method(); }})

}  // namespace platform
