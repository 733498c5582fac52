/*
 * Covers how RemoteVariables splits comma-separated text and how it keeps a single instance. The
 * first component becomes the instance and outlives scene loads; a later one is removed along with
 * its whole object.
 */
#include <gtest/gtest.h>

#include "framework/RemoteVariables.h"
#include "support/WorldFixture.h"

using RemoteVariablesTest = testing_support::WorldTest;

TEST(RemoteVariablesSplit, KeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(RemoteVariables::SplitToArray("a,b,c"), (V{"a", "b", "c"}));
    // Each comma separates two pieces, so three commas give four, the last one empty; positions in
    // the array stay aligned with the text.
    EXPECT_EQ(RemoteVariables::SplitToArray("a,,b,"), (V{"a", "", "b", ""}));
    EXPECT_EQ(RemoteVariables::SplitToArray(""), (V{""}));
    EXPECT_EQ(RemoteVariables::SplitToArray(","), (V{"", ""}));
}

TEST_F(RemoteVariablesTest, FirstSurvivesLoadsAndASecondRemovesItsObject) {
    auto& first = world.CreateObject("Remote").AddComponent<RemoteVariables>();
    EXPECT_EQ(RemoteVariables::instance(), &first);
    EXPECT_TRUE(first.sceneObject().survivesLoad());
    EXPECT_EQ(RemoteVariables::show_economy_button, false);
    EXPECT_EQ(RemoteVariables::interstitialWaitTime, 0);

    // The Ref turns false once its object is gone, where a plain reference would dangle. A frame
    // runs before it is asked.
    platform::Ref<platform::SceneObject> second(&world.CreateObject("Remote 2"));
    second->AddComponent<RemoteVariables>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(RemoteVariables::instance(), &first);

    world.DestroyAllExceptSurvivors();
    EXPECT_EQ(RemoteVariables::instance(), &first);
}
