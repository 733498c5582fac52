// Data assets: loaded once, shared by reference, named by file name; loaders for other kinds of files.
#include "ScratchContent.h"
#include "platform/content/AssetLoaderRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace content_test;

namespace {

// A data asset that wrongly tries to hold a scene object.
class HoldsObject : public Asset {
public:
    // The spelling here must match the "class" value in the JSON, as in Holder.json below, because
    // that string is how a data asset names its type.
    static constexpr const char* kAssetClass = "HoldsObject";
    const char* AssetClass() const override { return kAssetClass; }
    Ref<SceneObject> object;
    // The visitor is given the reference under the key "object". That key is where the refusal is
    // reported, as /fields/object.
    void Fields(FieldVisitor& f) override { f("object", object); }
};
PR_REGISTER_ASSET(HoldsObject);

// Reads just the first line, without its line break, so "rgba\n" gives the pixels "rgba". A file
// that is empty or cannot be opened leaves the text empty, and both end in the same error. The
// loader names no file in its message; the tests expect the path in front of it, as in
// "textures/Empty.sprite: empty image".
std::unique_ptr<Asset> LoadSprite(const std::filesystem::path& file, std::string& error) {
    std::string text;
    std::ifstream in(file);
    std::getline(in, text);
    if (text.empty()) {
        error = "empty image";
        return nullptr;
    }
    auto s = std::make_unique<TestSprite>();
    s->pixels = text;
    return s;
}
// The folder and the extension together pick the files for this loader. Subfolders count too:
// textures/ui/Icon.sprite is found as "Icon".
PR_REGISTER_ASSET_LOADER(TestSprites, "textures", ".sprite", "TestSprite", &LoadSprite);

class AssetDatabaseTest : public ContentTest {};

TEST_F(AssetDatabaseTest, LoadsOnceAndSharesOneObjectUntilTheDatabaseGoes) {
    Write("assets/tuning/Speed.json", R"({"class": "TestFloat", "fields": {"Value": 5.2}})");
    TestFloat* a = db->Load<TestFloat>("Speed");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Speed");  // the file name, wherever the file sits
    // Three different values tell the outcomes apart: 5.2 is the first read, 9 the change in
    // memory, and 1 what a second read of the file would give.
    a->Value = 9;
    Write("assets/tuning/Speed.json", R"({"class": "TestFloat", "fields": {"Value": 1}})");
    EXPECT_EQ(db->Load<TestFloat>("Speed"), a);
    EXPECT_FLOAT_EQ(db->Load<TestFloat>("Speed")->Value, 9.0f);  // the run-time change stays, the file is not re-read
    // A second database on the same root shares nothing with the first, so it reads the file as it
    // is now and gets 1.
    AssetDatabase fresh(root);
    EXPECT_FLOAT_EQ(fresh.Load<TestFloat>("Speed")->Value, 1.0f);
}

TEST_F(AssetDatabaseTest, RunTimeChangeIsSeenByALaterSceneInTheSameProcess) {
    Write("assets/Speed.json", R"({"class": "TestFloat", "fields": {"Value": 5.2}})");
    const std::string scene = R"({"objects": [{"components": [{"class": "Probe", "fields": {"variable": "Speed"}}]}]})";
    auto first = Scene(scene);
    ASSERT_TRUE(first);
    TestFloat* v = (*first)[0]->GetComponent<Probe>()->variable;
    v->Value = 0.5f;
    // Only the world's objects go here. The database still owns the asset, so v stays valid and
    // the second scene must be given the same pointer with 0.5 in it, not the 5.2 of the file.
    world.DestroyAllExceptSurvivors();
    auto second = Scene(scene);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0]->GetComponent<Probe>()->variable, v);
    EXPECT_FLOAT_EQ(v->Value, 0.5f);
}

TEST_F(AssetDatabaseTest, OneNameMayServeSeveralKindsAndTheWantedTypeChooses) {
    Write("assets/Ring.json", R"({"class": "TestFloat", "fields": {"Value": 2}})");
    Write("templates/Ring.json", R"({"name": "Ring"})");
    // One name is asked for in three places: the field variable wants a TestFloat, the field
    // prefab wants a Template, and the "template" key builds an instance. Each must get the file
    // of its own kind without an ambiguity error.
    auto roots = Scene(R"({"objects": [
      {"components": [{"class": "Probe", "fields": {"variable": "Ring", "prefab": "Ring"}}]}, {"template": "Ring"}]})");
    ASSERT_TRUE(roots);
    Probe& p = *(*roots)[0]->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p.variable->Value, 2.0f);
    EXPECT_EQ(p.prefab, db->Load<Template>("Ring"));
    EXPECT_EQ((*roots)[1]->name(), "Ring");
}

TEST_F(AssetDatabaseTest, TwoFilesOfOneKindWithOneNameAreAmbiguous) {
    Write("assets/a/Speed.json", R"({"class": "TestFloat"})");
    Write("assets/b/Speed.json", R"({"class": "TestFloat"})");
    ContentErrors errors;
    // Neither file is preferred: the load gives null and the message lists both paths, so the
    // content can be corrected.
    EXPECT_EQ(db->Load<TestFloat>("Speed", errors), nullptr);
    EXPECT_TRUE(errors.Contains(R"(asset name "Speed" is ambiguous: assets/a/Speed.json, assets/b/Speed.json)"))
        << errors.Text();
}

TEST_F(AssetDatabaseTest, WrongTypeAndMissingAreLoggedForGameCode) {
    Write("assets/Speed.json", R"({"class": "TestFloat"})");
    // This form of Load takes no error list, so the log is the one place where its caller can
    // learn why it got null.
    EXPECT_EQ(db->Load<TestUpgrade>("Speed"), nullptr);
    EXPECT_TRUE(Log::Contains(R"(asset "Speed" is a TestFloat, expected TestUpgrade)"));
    EXPECT_EQ(db->Load<TestFloat>("Nothing"), nullptr);
    EXPECT_TRUE(Log::Contains(R"(no asset named "Nothing")"));
}

TEST_F(AssetDatabaseTest, AssetsThatNameEachOtherSharePointers) {
    // A names B and B names A again. While B is being loaded, A is not finished yet, so B must
    // receive the pointer to the A under way; loading A afresh would recurse without end or make a
    // second A.
    Write("assets/A.json", R"({"class": "TestUpgrade", "fields": {"UpgradeName": "A", "next": "B", "amount": "Amt", "prices": [10, 25]}})");
    Write("assets/B.json", R"({"class": "TestUpgrade", "fields": {"UpgradeName": "B", "next": "A"}})");
    Write("assets/Amt.json", R"({"class": "TestFloat", "fields": {"Value": 3}})");
    TestUpgrade* a = db->Load<TestUpgrade>("A");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->next, nullptr);
    EXPECT_EQ(a->next->UpgradeName, "B");
    EXPECT_EQ(a->next->next, a);
    EXPECT_EQ(a->amount, db->Load<TestFloat>("Amt"));
    EXPECT_EQ(a->prices, (std::vector<float>{10, 25}));
}

TEST_F(AssetDatabaseTest, DataAssetsCannotHoldSceneObjects) {
    Write("assets/Holder.json", R"({"class": "HoldsObject", "fields": {"object": "player"}})");
    ContentErrors errors;
    // The id "player" exists nowhere, yet the message speaks of scene objects, not of a missing
    // id: the kind of reference is refused in itself.
    EXPECT_EQ(db->Load<HoldsObject>("Holder", errors), nullptr);
    EXPECT_TRUE(errors.Contains("assets/Holder.json: /fields/object: scene objects cannot be referenced from here"))
        << errors.Text();
}

TEST_F(AssetDatabaseTest, BrokenAssetStaysBrokenAndIsReportedEachTime) {
    Write("assets/Bad.json", R"({"class": "TestFloat", "fields": {"Value": "x"}, "extra": 1})");
    // The error list is new in each round, so the second round passes only if the failure is
    // reported again and not just answered with null. Both faults of the file must appear in one
    // load.
    for (int i = 0; i < 2; ++i) {
        ContentErrors errors;
        EXPECT_EQ(db->Load<TestFloat>("Bad", errors), nullptr);
        EXPECT_TRUE(errors.Contains("assets/Bad.json: /fields/Value: expected a number")) << errors.Text();
        EXPECT_TRUE(errors.Contains(R"(assets/Bad.json: /extra: unknown key "extra" of a data asset)")) << errors.Text();
    }
}

TEST_F(AssetDatabaseTest, RegisteredAndAddedLoadersMakeNonJsonAssets) {
    Write("textures/ui/Icon.sprite", "rgba\n");
    Write("textures/Empty.sprite", "");
    Write("audio/Click.clip", "wave\n");
    auto* icon = db->Load<TestSprite>("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixels, "rgba");
    EXPECT_EQ(icon->name(), "Icon");
    ContentErrors errors;
    EXPECT_EQ(db->Load<TestSprite>("Empty", errors), nullptr);
    EXPECT_TRUE(errors.Contains("textures/Empty.sprite: empty image")) << errors.Text();

    // This failure must not stick to the name: the same "Click" has to load once a loader for its
    // folder and extension is added.
    EXPECT_EQ(db->Load<TestSprite>("Click"), nullptr);  // no loader for it yet
    db->AddLoader({"audio", ".clip", "TestSprite", &LoadSprite});
    auto* click = db->Load<TestSprite>("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->pixels, "wave");
}

TEST_F(AssetDatabaseTest, AssetsMadeInCodeAreFoundByName) {
    auto made = std::make_unique<TestFloat>();
    made->SetName("Generated");
    made->Value = 4;
    // Taken before the move, since the database owns the asset afterwards and made is empty.
    TestFloat* ptr = made.get();
    db->Add(std::move(made));
    auto roots = Scene(R"({"objects": [{"components": [{"class": "Probe", "fields": {"variables": ["Generated"]}}]}]})");
    ASSERT_TRUE(roots);
    EXPECT_EQ((*roots)[0]->GetComponent<Probe>()->variables[0], ptr);
    EXPECT_EQ(db->LoadedAssets(), std::vector<Asset*>{ptr});
}

TEST_F(AssetDatabaseTest, FilesListsEveryAssetFileByKind) {
    Write("assets/x/Speed.json", "{}");
    Write("templates/Gun.json", "{}");
    Write("textures/Icon.sprite", "a");
    Write("textures/readme.txt", "not an asset");
    // The files are expected in path order. Listing does not check contents, as "{}" has no class
    // and still counts as data. Kind::Loaded marks files served by a registered loader, not files
    // already loaded, for nothing is loaded here. The .txt file has no loader and is left out.
    auto files = db->Files();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].file, "assets/x/Speed.json");
    EXPECT_EQ(files[0].name, "Speed");
    EXPECT_EQ(files[0].kind, AssetDatabase::Kind::Data);
    EXPECT_EQ(files[1].file, "templates/Gun.json");
    EXPECT_EQ(files[1].kind, AssetDatabase::Kind::Template);
    EXPECT_EQ(files[2].file, "textures/Icon.sprite");
    EXPECT_EQ(files[2].kind, AssetDatabase::Kind::Loaded);
}

}  // namespace
