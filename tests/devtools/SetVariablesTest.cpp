// The editor page on assets of every kind: its rows, and what saving them does to the asset.
#include <limits>
#include <string>
#include <vector>

#include "devtools/SetVariables.h"
#include "framework/DataAssets.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/InputField.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "ui/ShellFixture.h"

using namespace shell_test;
using platform::InputContentType;

namespace {

// One row as the page shows it. Tests compare whole rows, so a wrong label, keyboard kind or text
// each fails the same check.
struct Row {
    std::string label;
    InputContentType kind;
    std::string text;
};

bool operator==(const Row& a, const Row& b) { return a.label == b.label && a.kind == b.kind && a.text == b.text; }
// Lets a failed row comparison print readable rows instead of raw bytes. The kind appears as the
// number of its enum value.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.label << ", " << static_cast<int>(r.kind) << ", \"" << r.text << "\"}";
}

constexpr auto Int = InputContentType::IntegerNumber;
constexpr auto Dec = InputContentType::DecimalNumber;
constexpr auto Std = InputContentType::Standard;

}  // namespace

// Fixture that puts the DeveloperEditor template alone on a canvas and drives it as a user would:
// Open shows an asset, Input and SetText type into a row, and SaveVariables or Back closes the
// page. Rows are addressed by position, so a change in the order of the page's rows shifts the
// indexes used throughout the tests.
class SetVariablesTest : public ShellTest {
protected:
    SetVariables* editor = nullptr;

    // The base SetUp must run first, because loading the scene needs its world and db. One frame
    // passes before the editor is looked up, and the assertion stops a test before it can use a
    // null editor.
    void SetUp() override {
        ShellTest::SetUp();
        const char* scene = R"({"objects": [
            {"id": "canvas", "name": "Canvas", "components": [{"class": "Canvas"}, {"class": "RectTransform"}],
             "children": [{"template": "DeveloperEditor", "id": "editor"}]}]})";
        ASSERT_TRUE(platform::SceneLoader::LoadText(world, *db, scene, "scenes/editor.json"));
        Frames(1);
        editor = ComponentAt<SetVariables>("Canvas/DeveloperEditor");
        ASSERT_NE(editor, nullptr);
    }

    // inputFields holds the row roots, not the inputs themselves: child 0 of a root carries the
    // InputField and child 1 the label. Rows relies on the same layout. Because of at(), a
    // position past the last row throws and fails the test instead of reading out of bounds.
    platform::InputField* Input(size_t i) {
        return editor->inputFields.at(i)->transform().GetChild(0)->sceneObject().GetComponent<platform::InputField>();
    }
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (size_t i = 0; i < editor->inputFields.size(); ++i) {
            auto* label = editor->inputFields[i]->transform().GetChild(1)->sceneObject().GetComponent<platform::TextLabel>();
            rows.push_back({label->text(), Input(i)->contentType(), Input(i)->text()});
        }
        return rows;
    }
    // Opens the asset, types the given texts over the rows (by position; rows not named keep what they show), saves.
    void Edit(platform::Asset& asset, const std::vector<std::pair<size_t, std::string>>& typed) {
        // Typing has to follow Open, since the inputs belong to the asset being shown. The frame
        // after saving lets the closed page settle, so that the next Edit in a loop starts from an
        // empty one.
        Open(asset);
        for (const auto& [row, text] : typed) Input(row)->SetText(text);
        editor->SaveVariables();
        Frames(1);
    }
    // The asset is handed over before the page is activated, and a frame passes before a test
    // reads the rows.
    void Open(platform::Asset& asset) {
        editor->Set(&asset);
        editor->sceneObject().SetActive(true);
        Frames(1);
    }
};

// Each supported kind gets an ID row first, then its value rows: one per element for lists, one
// for single values, and max before min for a clamp.
TEST_F(SetVariablesTest, RowsFollowTheAssetKindWithTheirLabelsKindsAndValues) {
    IntListVariable ints;
    ints.Id = 3;
    ints.Value = {4, -5};
    FloatListVariable floats;
    floats.Id = 4;
    // Both numbers are exact in binary, so the expected texts "0.25" and "1520.5" involve no
    // rounding.
    floats.Value = {0.25f, 1520.5f};
    IntVariable integer;
    integer.Id = 5;
    integer.Value = -7;
    FloatVariable decimal;
    decimal.Id = 6;
    // A whole float is expected without a decimal point or exponent: "100000".
    decimal.Value = 100000;
    StringVariable text;
    text.Id = 7;
    text.Value = "Blue sky";
    ClampVariable clamp;
    clamp.Id = 8;
    clamp.MaxValue = 2.5f;
    clamp.MinValue = -2.5f;
    struct Case {
        platform::Asset* asset;
        std::vector<Row> rows;
    };
    // The table points at the local assets above, which therefore have to outlive the loop.
    const Case cases[] = {
        {&ints, {{"ID", Int, "3"}, {"Value 0", Int, "4"}, {"Value 1", Int, "-5"}}},
        {&floats, {{"ID", Int, "4"}, {"Value 0", Dec, "0.25"}, {"Value 1", Dec, "1520.5"}}},
        {&integer, {{"ID", Int, "5"}, {"Value", Int, "-7"}}},
        {&decimal, {{"ID", Int, "6"}, {"Value", Dec, "100000"}}},
        {&text, {{"ID", Int, "7"}, {"Value", Std, "Blue sky"}}},
        {&clamp, {{"ID", Int, "8"}, {"Max Value", Dec, "2.5"}, {"Min Value", Dec, "-2.5"}}},
    };
    for (const Case& c : cases) {
        // The title label is filled from the asset's name, not from its kind, so the same name is
        // expected for each case.
        c.asset->SetName("Tuned");
        Open(*c.asset);
        EXPECT_EQ(Rows(), c.rows) << c.asset->AssetClass();
        EXPECT_EQ(TextAt("Canvas/DeveloperEditor/Name"), "Tuned");
        // Back has to remove the rows as well as hide the page, or the next asset's rows would be
        // added to the old ones. The children are counted a frame later.
        editor->Back();
        Frames(1);
        EXPECT_EQ(editor->content->childCount(), 0u) << "rows left after Back";
        EXPECT_FALSE(editor->sceneObject().activeSelf());
    }
}

// Six fixed rows plus one for each price: 6 + 4 = 10. An upgrade has no ID row; its name comes
// first.
TEST_F(SetVariablesTest, AnUpgradeWithFourPricesShowsTenRowsFromTheShippedAsset) {
    auto* upgrade = db->Load<UpgradeVariable>("InitialLevel");
    ASSERT_NE(upgrade, nullptr);
    ASSERT_EQ(upgrade->upgradePrices.size(), 4u);
    Open(*upgrade);
    const std::vector<Row> rows = Rows();
    // This must stop the test on a mismatch, since the checks below index rows up to 9.
    ASSERT_EQ(rows.size(), 10u);
    const char* labels[] = {"Name", "Upgrade Max Level", "Initial Price", "Initial Value", "Increase Per Level",
                            "Increase Of Increase", "Value 0", "Value 1", "Value 2", "Value 3"};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(rows[i].label, labels[i]);
    EXPECT_EQ(rows[0], (Row{"Name", Std, "InitialLevel"}));
    EXPECT_EQ(rows[1], (Row{"Upgrade Max Level", Int, std::to_string(upgrade->UpgradeMaxLevel)}));
    EXPECT_EQ(rows[9], (Row{"Value 3", Dec, "900"}));

    // Every row by position; valueIncreasePerLevel is not on the page and keeps its value.
    const float increase = upgrade->valueIncreasePerLevel;
    // Each numeric row gets a different number, so two swapped fields would show. Row 1 gets 10 +
    // 1 = 11 for the max level, and rows 6 to 9 get 16 to 19, which become the four prices.
    for (size_t i = 0; i < 10; ++i) Input(i)->SetText(i == 0 ? "Start Gun" : std::to_string(10 + i));
    editor->SaveVariables();
    EXPECT_EQ(upgrade->UpgradeName, "Start Gun");
    EXPECT_EQ(upgrade->UpgradeMaxLevel, 11);
    EXPECT_EQ(upgrade->InitialPrice, 12);
    EXPECT_EQ(upgrade->InitialValue, 13);
    EXPECT_EQ(upgrade->increasePerLevel, 14);
    EXPECT_EQ(upgrade->increaseOfIncrease, 15);
    EXPECT_EQ(upgrade->upgradePrices, (std::vector<float>{16, 17, 18, 19}));
    EXPECT_EQ(upgrade->valueIncreasePerLevel, increase);
}

TEST_F(SetVariablesTest, ClampSavedWithOnlyItsMinRowChangedChangesOnlyTheMin) {
    auto* limits = db->Load<ClampVariable>("PlatformLimits");
    ASSERT_NE(limits, nullptr);
    // A copy by value, because the save edits the loaded object in place and the old ID and max
    // would otherwise be compared with themselves.
    const ClampVariable before = *limits;
    Open(*limits);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[1].label, "Max Value");
    EXPECT_EQ(Rows()[2].label, "Min Value");
    // Row 2 is the min, after ID and max. -1.75 is exact as a float, so plain equality holds
    // below.
    Input(2)->SetText("-1.75");
    editor->SaveVariables();
    EXPECT_EQ(limits->Id, before.Id);
    EXPECT_EQ(limits->MaxValue, before.MaxValue);
    EXPECT_EQ(limits->MinValue, -1.75f);
    // The shared asset: the next load of the name is the same, edited one.
    EXPECT_EQ(db->Load<ClampVariable>("PlatformLimits")->MinValue, -1.75f);
    // Nothing of it reaches the preference store.
    EXPECT_TRUE(prefs().Entries().empty());
    // The asset changes during SaveVariables itself, but the removal of the rows is checked only
    // after a frame.
    Frames(1);
    EXPECT_EQ(editor->content->childCount(), 0u);
    EXPECT_TRUE(editor->inputFields.empty());
    EXPECT_FALSE(editor->sceneObject().activeSelf());
}

// The bool row does not show the stored value; it stays empty with a hint. Saving it untouched
// must therefore keep the flag, not read the empty text as false.
TEST_F(SetVariablesTest, BoolRowShowsEmptyWithItsPlaceholderAndReadsZeroAsFalseOtherNumbersAsTrue) {
    BoolVariable flag;
    flag.Id = 1;
    Open(flag);
    ASSERT_EQ(Rows(), (std::vector<Row>{{"ID", Int, "1"}, {"Value", Int, ""}}));
    // Down from the row root: child 0 is the input, and the placeholder label sits two levels
    // below it. Its graphic must be enabled while the input is empty.
    auto* placeholder = editor->inputFields[1]->transform().GetChild(0)->GetChild(0)->GetChild(0);
    EXPECT_EQ(placeholder->sceneObject().GetComponent<platform::TextLabel>()->text(), "0 or 1");
    EXPECT_TRUE(placeholder->sceneObject().GetComponent<platform::Graphic>()->enabled());
    editor->Back();
    struct Case {
        bool before;
        std::string typed;
        bool after;
    };
    // "0" turns true into false, while "5" and "-1" turn false into true. Empty text and a lone
    // "-" hold no number, so the flag keeps whichever value it had.
    const Case cases[] = {{true, "0", false}, {false, "5", true}, {false, "-1", true}, {true, "", true},
                          {false, "", false}, {true, "-", true}};
    for (const Case& c : cases) {
        flag.Value = c.before;
        // Only row 1 is typed over. Row 0 is saved with the ID it shows, which the check after the
        // loop confirms is still 1.
        Edit(flag, {{1, c.typed}});
        EXPECT_EQ(flag.Value, c.after) << "\"" << c.typed << "\" over " << c.before;
    }
    EXPECT_EQ(flag.Id, 1);
}

TEST_F(SetVariablesTest, EmptyOrUnreadableTextLeavesTheFieldAsItWas) {
    IntVariable integer;
    FloatVariable decimal;
    StringVariable text;
    IntListVariable ints;
    ints.Value = {1, 2};
    struct Case {
        platform::Asset* asset;
        std::string typed;
    };
    // The asset's row 1 receives the text: the single value, or the first element of the list.
    // 2147483648 is one more than the largest int, 2147483647, and sixty nines are far above the
    // float limit of about 3.4e38.
    const Case cases[] = {
        {&integer, ""},
        {&integer, "-"},
        {&integer, "2147483648"},    // past the largest int
        {&integer, "-99999999999"},
        {&integer, "12abc"},         // the integer row keeps "12" only: that one is read
        {&decimal, ""},
        {&decimal, "-"},
        {&decimal, "."},
        {&decimal, "-."},
        {&decimal, std::string(60, '9') + "." + std::string(300, '9')},  // beyond any float
        {&text, ""},                 // a text cannot be emptied through the page
        {&ints, ""},
        {&ints, "-"},
    };
    // Values are reset on each pass, because the "12abc" case really changes the integer to 12.
    // The checks cover the four assets each time, so a save that touched the wrong one would fail
    // too.
    for (const Case& c : cases) {
        integer.Id = 4;
        integer.Value = 40;
        decimal.Value = 2.5f;
        text.Value = "kept";
        ints.Value = {1, 2};
        Edit(*c.asset, {{1, c.typed}});
        EXPECT_EQ(integer.Id, 4);
        EXPECT_EQ(integer.Value, c.typed == "12abc" ? 12 : 40) << c.typed;
        EXPECT_EQ(decimal.Value, 2.5f) << c.typed;
        EXPECT_EQ(text.Value, "kept") << c.typed;
        EXPECT_EQ(ints.Value, (std::vector<int>{1, 2})) << c.typed;
    }
    // Enormous but readable numbers are taken as they are.
    Edit(decimal, {{1, "340000000000000000000000000000000000000"}});
    // Just below the largest float, about 3.403e38, so the range check must let it through.
    EXPECT_EQ(decimal.Value, 3.4e38f);
    Edit(integer, {{1, "-2147483648"}});
    // The lowest int is still in range, although its digits without the sign would not fit an int.
    EXPECT_EQ(integer.Value, std::numeric_limits<int>::min());
}

// For an unsupported kind the page builds no rows, and saving must neither fail nor write to the
// asset.
TEST_F(SetVariablesTest, AKindThePageDoesNotEditGetsNoRowsAndSavingItChangesNothing) {
    Materials materials;
    materials.pair.Value = 3;
    Open(materials);
    EXPECT_TRUE(editor->inputFields.empty());
    editor->SaveVariables();
    EXPECT_EQ(materials.pair.Value, 3);
    // Nothing to edit at all: saving still closes the page.
    editor->Set(nullptr);
    // Saving has to cope with no asset being set.
    editor->SaveVariables();
    EXPECT_FALSE(editor->sceneObject().activeSelf());
}
