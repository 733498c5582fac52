#pragma once
// Class-name registries for components and asset types, filled by static registrars in each class's .cpp:
//   PR_REGISTER_COMPONENT(GateController);
//   PR_REGISTER_ASSET(FloatVariable);
// Libraries that register classes must be linked whole (see the WHOLE_ARCHIVE link in the app and tests).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace platform {

class SceneObject;

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        uint8_t steps = 0;
        std::function<std::unique_ptr<Component>()> create;
    };
    static void Register(Entry entry);
    static const Entry* Find(std::string_view name);
    static std::vector<std::string> Names();
    // Adds a component of a registered class by name; nullptr when the name is unknown.
    static Component* Add(SceneObject& object, std::string_view name);
};

class AssetRegistry {
public:
    struct Entry {
        std::string name;
        std::function<std::unique_ptr<Asset>()> create;
    };
    static void Register(Entry entry);
    static const Entry* Find(std::string_view name);
    static std::vector<std::string> Names();
};

namespace detail {
struct ComponentRegistrar {
    ComponentRegistrar(const char* name, uint8_t steps, std::function<std::unique_ptr<Component>()> create) {
        ComponentRegistry::Register({name, steps, std::move(create)});
    }
};
struct AssetRegistrar {
    AssetRegistrar(const char* name, std::function<std::unique_ptr<Asset>()> create) {
        AssetRegistry::Register({name, std::move(create)});
    }
};
}  // namespace detail

#define PR_REGISTRY_CAT2(a, b) a##b
#define PR_REGISTRY_CAT(a, b) PR_REGISTRY_CAT2(a, b)
#define PR_REGISTER_COMPONENT(Class)                                                               \
    static const ::platform::detail::ComponentRegistrar PR_REGISTRY_CAT(prComponentReg_, __LINE__)( \
        Class::kClassName, ::platform::Component::StepsOf<Class>(), [] { return std::unique_ptr<::platform::Component>(new Class()); })
#define PR_REGISTER_ASSET(Class)                                                                 \
    static const ::platform::detail::AssetRegistrar PR_REGISTRY_CAT(prAssetReg_, __LINE__)(       \
        Class::kAssetClass, [] { return std::unique_ptr<::platform::Asset>(new Class()); })

}  // namespace platform
