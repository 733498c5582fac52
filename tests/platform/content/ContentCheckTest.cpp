// Loads every scene, template and asset of the game's content with every class of the game: each problem is listed
// with its file and JSON path.
#include <gtest/gtest.h>

#include "platform/content/ContentCheck.h"

TEST(ContentCheck, GameContentLoadsWithoutProblems) {
    platform::ContentCheck::Counts counts;
    platform::ContentErrors errors = platform::ContentCheck::Run(PR_SOURCE_DIR "/content", &counts);
    EXPECT_TRUE(errors.empty()) << errors.size() << " problem(s) in content/:\n" << errors.Text();
    std::cout << "checked " << counts.scenes << " scene(s), " << counts.templates << " template(s), " << counts.assets
              << " asset file(s)\n";
}
