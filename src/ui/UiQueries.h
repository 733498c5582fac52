#pragma once
#include <string>
#include <string_view>

namespace platform {
class World;
}

// What the headless driver reads and does through the UI shell.
namespace UiQueries {
// The class of the panel shown last through the panel manager, or empty when there is none.
std::string CurrentPanelClassName(platform::World& world);
// The banked wallet ("TotalCurrency", 0 when unset).
float WalletValue(platform::World& world);
// Delivers a tap (pointer down, up and click at its screen centre) to the UI element at a scene path such as
// "Canvas/StartPanel/StartArea": the first name is a root object, the rest a path below it. Logs and returns false
// when there is no such element, when it is inactive, or when it takes no pointer events.
bool PressUiElement(platform::World& world, std::string_view path);
}  // namespace UiQueries
