#pragma once
// A content folder written by the test under the system's temporary directory, with a world and an asset database
// on it, removed at the end of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "TestClasses.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneLoader.h"
#include "support/WorldFixture.h"

namespace content_test {

class ContentTest : public testing_support::WorldTest {
protected:
    std::filesystem::path root;
    std::unique_ptr<AssetDatabase> db;

    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "pr_content_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                           std::to_string(::getpid());
        for (char& c : leaf)
            if (c == '/') c = '_';  // parameterised test names
        root = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        db = std::make_unique<AssetDatabase>(root);
        CallLog().clear();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes a file under the content folder (folders made as needed).
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path p = root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // Loads scene text (named scenes/test.json in messages); the roots, or empty with `errors` filled.
    std::optional<std::vector<SceneObject*>> Scene(const std::string& text, ContentErrors* errors = nullptr) {
        return SceneLoader::LoadText(world, *db, text, "scenes/test.json", errors);
    }
};

}  // namespace content_test
