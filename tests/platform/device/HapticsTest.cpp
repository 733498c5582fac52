/*
 * Checks that haptic requests are recorded with their frame and, given a motor factory, become
 * rumbles on a fake motor. Tests build the system with Make, advance the world with Frames and
 * read back the request list, the pulses or both. Pulses land in the fixture's `rumbles`, stamped
 * with the world's unscaled time, so their spacing can be measured in simulated seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "support/WorldFixture.h"

using namespace platform;

namespace {

struct Pulse {
    double at;
    float strength;
    uint32_t ms;
};

class FakeMotor : public HapticMotor {
public:
    // Keeps references only: the world and the vector must outlive the motor.
    FakeMotor(const World& w, std::vector<Pulse>& out) : world_(w), out_(out) {}
    void Rumble(float strength, uint32_t ms) override { out_.push_back({world_.time().unscaledTime(), strength, ms}); }

private:
    const World& world_;
    std::vector<Pulse>& out_;
};

class HapticsTest : public testing_support::WorldTest {
protected:
    // With `motor` false the factory stays default-constructed. `opened` counts runs of the
    // factory, not calls to Make.
    Haptics& Make(bool patterns, bool motor) {
        Haptics::MotorFactory factory;
        if (motor)
            factory = [this] {
                ++opened;
                return std::make_unique<FakeMotor>(world, rumbles);
            };
        return world.EmplaceSystem<Haptics>(world, patterns, factory);
    }
    std::vector<std::string> Names(const Haptics& h) {
        std::vector<std::string> out;
        for (const HapticRequest& r : h.requests()) out.push_back(r.name());
        return out;
    }
    std::vector<Pulse> rumbles;
    int opened = 0;
};

TEST_F(HapticsTest, EveryPatternAndVibrationIsRecordedWithItsFrame) {
    Haptics& h = Make(true, false);
    Frames(3);
    h.PlayPreset(HapticPattern::SoftImpact);
    h.PlayPreset(HapticPattern::MediumImpact);
    Frames(1);
    h.PlayPreset(HapticPattern::HeavyImpact);
    h.PlayPreset(HapticPattern::Failure);
    h.VibratePop();
    Frames(2);
    h.VibratePeek();
    h.Vibrate();
    EXPECT_EQ(Names(h), (std::vector<std::string>{"SoftImpact", "MediumImpact", "HeavyImpact", "Failure", "pop",
                                                  "peek", "vibrate"}));
    std::vector<int64_t> frames;
    for (const HapticRequest& r : h.requests()) frames.push_back(r.frame);
    // Frames(3), Frames(1) and Frames(2) bring the counter to 3, 4 and 6, with two, three and two
    // requests made at those stops.
    EXPECT_EQ(frames, (std::vector<int64_t>{3, 3, 4, 4, 4, 6, 6}));
    EXPECT_EQ(h.requests()[3], HapticRequest::Of(HapticPattern::Failure, 4));
    EXPECT_EQ(h.requests()[5], HapticRequest::Of(Vibration::Peek, 6));
    // Same frame, other kind: an equality that compared frames alone would pass the two checks
    // above but fail here.
    EXPECT_NE(h.requests()[5], HapticRequest::Of(Vibration::Pop, 6));
}

TEST_F(HapticsTest, PatternSupportComesFromTheDevice) {
    EXPECT_TRUE(Make(true, false).SupportsHapticPatterns());
    World other;
    EXPECT_FALSE(other.EmplaceSystem<Haptics>(other, false).SupportsHapticPatterns());
}

TEST_F(HapticsTest, MotorOpensOnceAndStrongerRequestsRumbleHarder) {
    Haptics& h = Make(true, true);
    // Creating the system must not open the motor; the first Init does, and the second finds it
    // open.
    EXPECT_EQ(opened, 0);
    h.Init();
    h.Init();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(h.hasMotor());
    h.PlayPreset(HapticPattern::SoftImpact);
    h.PlayPreset(HapticPattern::MediumImpact);
    h.PlayPreset(HapticPattern::HeavyImpact);
    h.VibratePop();
    h.VibratePeek();
    ASSERT_EQ(rumbles.size(), 5u);
    // Entries 0 to 2 are the impacts, 3 is the pop and 4 the peek. Only their order is checked, so
    // the strengths can be tuned freely.
    EXPECT_LT(rumbles[0].strength, rumbles[1].strength);
    EXPECT_LT(rumbles[1].strength, rumbles[2].strength);
    EXPECT_LT(rumbles[3].strength, rumbles[4].strength);
    for (const Pulse& r : rumbles) EXPECT_GT(r.ms, 0u);
}

TEST_F(HapticsTest, FailurePlaysThreePulsesOnLaterFrames) {
    Haptics& h = Make(true, true);
    Frames(1, 0.05f);
    h.PlayPreset(HapticPattern::Failure);
    EXPECT_EQ(rumbles.size(), 1u);
    // Eight frames of 0.05 s cover 0.4 s, twice the pattern's length, so a stray fourth pulse
    // would be caught.
    Frames(8, 0.05f);  // the pattern lasts 0.2 s
    ASSERT_EQ(rumbles.size(), 3u);
    EXPECT_NEAR(rumbles[1].at - rumbles[0].at, 0.1, 1e-6);
    EXPECT_NEAR(rumbles[2].at - rumbles[0].at, 0.2, 1e-6);
    EXPECT_EQ(h.requests().size(), 1u);  // one request, three pulses
}

TEST_F(HapticsTest, WithoutAMotorRequestsAreStillRecorded) {
    Haptics& h = Make(false, false);
    h.Vibrate();
    EXPECT_FALSE(h.hasMotor());
    EXPECT_EQ(Names(h), std::vector<std::string>{"vibrate"});
}

TEST_F(HapticsTest, RecordKeepsTheMostRecentRequests) {
    Haptics& h = Make(false, false);
    for (size_t i = 0; i < Haptics::kRecordLimit + 10; ++i) h.VibratePop();
    h.VibratePeek();
    // The limit plus 10 pops and one peek make the limit plus 11: the total also counts requests
    // the list has dropped.
    EXPECT_EQ(h.totalRequests(), Haptics::kRecordLimit + 11);
    EXPECT_LE(h.requests().size(), Haptics::kRecordLimit);
    EXPECT_STREQ(h.requests().back().name(), "peek");
    h.ClearRequests();
    EXPECT_TRUE(h.requests().empty());
}

}  // namespace
