#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/core/WorldStatic.h"

using namespace platform;

namespace {
WorldStatic<std::string> profileLink{"start"};
}

TEST(WorldStaticTest, TheValueLastsUntilTheWorldThatSetItEnds) {
    {
        World a;
        profileLink.Set(a, "a");
        profileLink.Set(a, "a2");  // one world, one reset
        EXPECT_EQ(profileLink.get(), "a2");
    }
    EXPECT_EQ(profileLink.get(), "start");

    // Set by a, then by b: a's end leaves b's value; b's end resets it.
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    profileLink.Set(*a, "a");
    profileLink.Set(*b, "b");
    a.reset();
    EXPECT_EQ(profileLink.get(), "b");
    b.reset();
    EXPECT_EQ(profileLink.get(), "start");
}

TEST(WorldStaticTest, AtEndRunsOncePerKeyAfterTheObjectsAreGone) {
    int calls = 0;
    int key = 0;
    {
        World w;
        w.AtEnd(&key, [&] { calls += 1; });
        w.AtEnd(&key, [&] { calls += 10; });  // replaces the first
    }
    EXPECT_EQ(calls, 10);
}
