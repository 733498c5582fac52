// The content check over a scratch folder: it finds problems in every kind of file and wakes nothing.
#include "ScratchContent.h"
#include "platform/content/ContentCheck.h"

using namespace content_test;

namespace {

// Each fault sits in a place of its own, so the messages can be matched one to one. The scene
// under scenes/extra is absent from the build list and is still expected to be checked, which
// shows that the check walks the folders and doesn't only follow the list.
TEST_F(ContentTest, ContentCheckFindsEveryBrokenFileAndRunsNoGameCode) {
    Write("build.json", R"({"scenes": ["Loader", "Level 1", "Missing"]})");
    Write("project.json", R"({"defaultScene": "Level 1"})");
    Write("scenes/Loader.json", R"({"objects": [{"components": [{"class": "LifeLog", "fields": {"label": "boot"}}]}]})");
    // The template Gun holds no object with the id "nope", so the override has nothing to apply
    // to.
    Write("scenes/Level 1.json", R"({"objects": [{"template": "Gun", "overrides": {"nope": {}}}]})");
    Write("scenes/extra/Test Bed.json", R"({"objects": [{"components": [{"class": "Mover", "fields": {"target": "x"}}]}]})");
    Write("templates/Gun.json", R"({"components": [{"class": "LifeLog", "fields": {"label": "gun"}}]})");
    Write("templates/Bad.json", R"({"components": [{"class": "Mover", "fields": {"speed": "x"}}]})");
    Write("assets/Speed.json", R"({"class": "TestFloat", "fields": {"Value": 1}})");
    // An asset goes by its file name whatever its folder, so this second Speed clashes with the
    // one above; the message is filed under this path and names the other.
    Write("assets/old/Speed.json", R"({"class": "TestFloat", "fields": {"Value": 2}})");
    Write("assets/Typo.json", R"({"class": "TestFloat", "fields": {"Valeu": 1}})");

    ContentCheck::Counts counts;
    ContentErrors errors = ContentCheck::Run(root, &counts);
    const char* expected[] = {
        "build.json: /scenes/2: no scene file scenes/Missing.json",
        R"(scenes/Level 1.json: /objects/0/overrides/nope: no object with id "nope" in template "Gun")",
        R"(scenes/extra/Test Bed.json: /objects/0/components/0/fields/target: no object with id "x")",
        "templates/Bad.json: /components/0/fields/speed: expected a number, got a string",
        R"(assets/old/Speed.json: asset name "Speed" is also used by assets/Speed.json)",
        R"(assets/Typo.json: /fields/Valeu: unknown field "Valeu" of TestFloat (its fields: Id, Value))",
    };
    for (const char* e : expected) EXPECT_TRUE(errors.Contains(e)) << "missing: " << e << "\ngot:\n" << errors.Text();
    // Contains only proves that a message is present; the equal size also rules out extra ones,
    // such as a follow-on error from the same fault.
    EXPECT_EQ(errors.size(), std::size(expected)) << errors.Text();
    // Counts cover the files found, broken ones included: Loader, Level 1 and Test Bed make 3,
    // while Missing has no file to count.
    EXPECT_EQ(counts.scenes, 3);
    EXPECT_EQ(counts.templates, 2);
    EXPECT_EQ(counts.assets, 3);
    EXPECT_TRUE(CallLog().empty());  // built and destroyed unwoken
}

// Also pins what may be left out without a complaint: the default scene in project.json, and the
// fields of an asset.
TEST_F(ContentTest, ContentCheckOfAGoodFolderIsClean) {
    Write("build.json", R"({"scenes": ["Loader"]})");
    Write("project.json", "{}");
    Write("scenes/Loader.json", R"({"objects": [{"template": "Gun"}]})");
    Write("templates/Gun.json", R"({"components": [{"class": "Probe", "fields": {"variable": "Speed"}}]})");
    Write("assets/Speed.json", R"({"class": "TestFloat"})");
    ContentErrors errors = ContentCheck::Run(root);
    EXPECT_TRUE(errors.empty()) << errors.Text();
}

// Other.json exists and is valid, so the only thing wrong with it as default scene is its absence
// from the build list.
TEST_F(ContentTest, ContentCheckNamesADefaultSceneOutsideTheBuildList) {
    Write("build.json", R"({"scenes": ["Loader"]})");
    Write("project.json", R"({"defaultScene": "Other"})");
    Write("scenes/Loader.json", R"({"objects": []})");
    Write("scenes/Other.json", R"({"objects": []})");
    ContentErrors errors = ContentCheck::Run(root);
    EXPECT_TRUE(errors.Contains(R"(project.json: /defaultScene: scene "Other" is not in the build list)")) << errors.Text();
}

}  // namespace
