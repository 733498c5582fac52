// Loads every scene, template and asset of the game's content with every class of the game: each problem is listed
// with its file and JSON path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/content/ContentCheck.h"

TEST(ContentCheck, GameContentLoadsWithoutProblems) {
    platform::ContentCheck::Counts counts;
    platform::ContentErrors errors = platform::ContentCheck::Run(PR_SOURCE_DIR "/content", &counts);
    EXPECT_TRUE(errors.empty()) << errors.size() << " problem(s) in content/:\n" << errors.Text();
    std::cout << "checked " << counts.scenes << " scene(s), " << counts.templates << " template(s), " << counts.assets
              << " asset file(s)\n";
}

// The shipped templates with colliders whose size and centre are 1e20 (which once crashed the game on teardown) are
// refused by the check, each with its file and JSON path.
TEST(ContentCheck, CollidersBeyondTheWorldAreRefusedInTheShippedTemplates) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("pr_content_far_colliders_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(PR_SOURCE_DIR "/content", root, fs::copy_options::recursive);
    const char* const templates[] = {"Gate", "Obstacle", "MoneyPickup", "WallBlock"};
    for (const char* name : templates) {
        const fs::path file = root / "templates" / (std::string(name) + ".json");
        nlohmann::json t = nlohmann::json::parse(std::ifstream(file));
        ASSERT_EQ(t["components"][0]["class"], "BoxCollider") << name;
        t["components"][0]["fields"]["size"] = {1e20, 1e20, 1e20};
        t["components"][0]["fields"]["center"] = {0, 1e20, 0};
        std::ofstream(file) << t.dump(2);
    }
    platform::ContentErrors errors = platform::ContentCheck::Run(root);
    fs::remove_all(root);
    for (const char* name : templates) {
        const std::string file = "templates/" + std::string(name) + ".json: /components/0/fields/";
        EXPECT_TRUE(errors.Contains(file + "size: [1e+20, 1e+20, 1e+20] is outside the physics range (-1000000 to 1000000 on each axis)"))
            << name << "\n" << errors.Text();
        EXPECT_TRUE(errors.Contains(file + "center: [0, 1e+20, 0] is outside the physics range")) << name;
    }
}
