#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldStatic.h"

// Holder of the remotely tuned settings. Nothing assigns them yet, so they keep their start values (a value set goes
// back to its start value when the world that set it ends). The first holder
// survives scene loads; a later one removes its whole scene object.
class RemoteVariables : public platform::Component {
    PR_COMPONENT(RemoteVariables)

public:
    static RemoteVariables* instance() { return instance_.Get(); }
    static inline platform::WorldStatic<int> interstitialWaitTime{0};
    static inline platform::WorldStatic<int> interstitial_start_level{0};
    static inline platform::WorldStatic<bool> show_economy_button{false};

    void Awake() override;

    void SetRemoteVariables() {}
    // Every piece between commas, empty ones included ("a,,b" gives "a", "", "b").
    static std::vector<std::string> SplitToArray(std::string_view str);

private:
    static inline platform::Ref<RemoteVariables> instance_;
};
