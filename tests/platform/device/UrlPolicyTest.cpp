/*
 * Checks which links may be opened: web links that name a host, plus the schemes listed in the
 * settings. Two tests ask the policy directly; the last goes through Application and the null
 * device and tells allowed from refused links by the lines they leave in the captured log.
 */
#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/NullDevice.h"
#include "platform/device/UrlPolicy.h"

using namespace platform;

namespace {

TEST(UrlPolicyTest, AllowsWebLinksAndTheGamesOwnSchemesOnly) {
    const UrlPolicy policy({"instagram"});
    struct Case {
        std::string url;
        bool allowed;
        const char* reason;  // fragment of the refusal
    };
    const Case cases[] = {
        {"https://example.com/page?q=1", true, ""},
        {"http://example.com", true, ""},
        {"HTTPS://Example.com", true, ""},
        {"instagram://user?username=paintstudio", true, ""},
        {"Instagram://user?username=paintstudio", true, ""},
        {"file:///etc/passwd", false, "scheme \"file\" is not allowed"},
        {"javascript:alert(1)", false, "scheme \"javascript\""},
        {"intent://scan/#Intent;end", false, "scheme \"intent\""},
        {"twitter://user?screen_name=x", false, "scheme \"twitter\""},
        {"https:///etc/passwd", false, "without a host"},
        {"https:example.com", false, "without a host"},
        {"http://", false, "without a host"},
        {"instagram:", false, "without a target"},
        {"", false, "empty"},
        {"example.com/page", false, "no scheme"},
        {"-x https://e.com", false, "spaces"},
        {"https://example.com/ ; rm -rf ~", false, "spaces"},
        {"https://example.com/\n", false, "control"},
        {std::string("https://e.com/\0x", 16), false, "control"},
        {"https://example.com/caf\xc3\xa9", false, "non-ASCII"},
        {"1http://e.com", false, "no scheme"},
        {"https://" + std::string(UrlPolicy::kMaxLength, 'a'), false, "longer than"},
    };
    for (const Case& c : cases) {
        // Some URLs hold control bytes, so the trace shows an escaped form.
        SCOPED_TRACE(UrlPolicy::Printable(c.url));
        std::string reason;
        EXPECT_EQ(policy.Allows(c.url, reason), c.allowed);
        if (!c.allowed) {
            EXPECT_THAT(reason, testing::HasSubstr(c.reason));
        }
    }
}

TEST(UrlPolicyTest, DeepLinksNeedTheSetting) {
    std::string reason;
    EXPECT_FALSE(UrlPolicy().Allows("instagram://user?username=a", reason));
    // Web links need no setting: a default policy still allows them.
    EXPECT_TRUE(UrlPolicy().Allows("https://a.com", reason));
}

TEST(UrlPolicyTest, NullDeviceLogsAllowedLinksAndRefusesOthers) {
    DeviceOptions options;
    options.deepLinkSchemes = {"instagram"};
    NullDevice device(DeviceProfile::Desktop(), options);
    World world;
    device.Install(world);
    Application* app = world.GetSystem<Application>();
    ASSERT_NE(app, nullptr);

    EXPECT_TRUE(app->OpenURL("instagram://user?username=paintstudio"));
    EXPECT_TRUE(Log::Contains("Open URL: instagram://user?username=paintstudio"));

    // The allowed link above left an "Open URL: " line, which would make the check for its absence
    // below fail.
    Log::ClearCapture();
    EXPECT_FALSE(app->OpenURL("file:///home"));
    EXPECT_FALSE(device.OpenURL("https://x.com/\x01"));
    EXPECT_FALSE(Log::Contains("Open URL: "));
    EXPECT_TRUE(Log::Contains("Open URL refused (scheme \"file\" is not allowed): file:///home"));
    // The byte 0x01 is logged as the four characters \x01, so the log line stays printable.
    EXPECT_TRUE(Log::Contains("https://x.com/\\x01"));
}

}  // namespace
