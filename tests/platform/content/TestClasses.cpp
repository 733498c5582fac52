/*
 * Records lifecycle calls as "label.Call" entries in one shared log, and registers the test
 * classes so content files can name them.
 */
#include "TestClasses.h"

#include "platform/core/Registry.h"

namespace content_test {

std::vector<std::string>& CallLog() {
    // Created on first use and kept between tests, so the fixture clears it.
    static std::vector<std::string> log;
    return log;
}

void LifeLog::Awake() {
    // An unset peer gives null and is logged as "none".
    LifeLog* p = peer.Get();
    CallLog().push_back(label + ".Awake(peer=" + (p ? p->label : std::string("none")) + ")");
}
void LifeLog::OnEnable() { CallLog().push_back(label + ".OnEnable"); }
void LifeLog::Start() { CallLog().push_back(label + ".Start"); }
void LifeLog::OnDisable() { CallLog().push_back(label + ".OnDisable"); }
void LifeLog::OnDestroy() { CallLog().push_back(label + ".OnDestroy"); }

PR_REGISTER_COMPONENT(Mover);
PR_REGISTER_COMPONENT(Probe);
PR_REGISTER_COMPONENT(LifeLog);
PR_REGISTER_COMPONENT(Listener);
PR_REGISTER_ASSET(TestFloat);
PR_REGISTER_ASSET(TestUpgrade);

}  // namespace content_test
