// Shared test main: every test starts with an empty log capture, and a test that leaves live static-event
// subscriptions behind is reported (subscriptions of destroyed objects end by themselves, and state set by a world
// resets when that world ends, so nothing else needs resetting between tests).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace {
class EngineTestListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { platform::Log::ClearCapture(); }
    void OnTestEnd(const testing::TestInfo& info) override {
        size_t left = platform::EventBase::TotalSubscriptions();
        if (left == 0) return;
        if (info.result()->Passed()) ADD_FAILURE() << "test left " << left << " static-event subscription(s) behind";
        // Keeps one faulty test from failing the ones after it.
        platform::EventBase::ClearAll();
    }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::Log::SetEchoToStderr(std::getenv("PR_TEST_LOG") != nullptr);
    platform::Log::SetDeveloperLinesOnConsole(std::getenv("PR_TEST_LOG") != nullptr);
    platform::Log::StartCapture();
    testing::UnitTest::GetInstance()->listeners().Append(new EngineTestListener);
    return RUN_ALL_TESTS();
}
