/*
 * Edits one data asset through a list of text rows. Set remembers the asset, finds its exact class
 * and has AddRow build the rows; SaveVariables later tests for the same classes and reads the rows
 * back through ReadInt, ReadFloat and ReadString. Only the row index ties a row to its field, so
 * both methods must go through the fields in the same order. Leaving through SaveVariables or Back
 * destroys the rows and hides the page, but only saving raises TuningSignals::OnAssetsEdited.
 */
#include "devtools/SetVariables.h"

#include <charconv>
#include <cmath>
#include <typeinfo>

#include "framework/DataAssets.h"
#include "framework/NumberText.h"
#include "framework/RequiredField.h"
#include "framework/TuningSignals.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/UiActionRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

PR_REGISTER_COMPONENT(SetVariables);
PR_REGISTER_UI_ACTION(SetVariables, SaveVariables);
PR_REGISTER_UI_ACTION(SetVariables, Back);

namespace {

// The asset's own class, not one derived from it: the rows follow the exact kind.
template <class T>
T* Exactly(platform::Asset* a) {
    // The null test has to come first, because typeid on a dereferenced null pointer throws. The
    // types are known to be equal when the cast runs, so static_cast is enough.
    return a && typeid(*a) == typeid(T) ? static_cast<T*>(a) : nullptr;
}

std::string Decimal(float v) { return NumberText::Default(v); }

}  // namespace

void SetVariables::Fields(platform::FieldVisitor& f) {
    f("inputAreaPrefab", inputAreaPrefab);
    f("nameText", nameText);
    f("content", content);
    f("privateVariable", privateVariable);
}

// Relies on the template's child order: child 0 holds the input field, child 1 the label. A child
// or component that is missing is skipped, and the rest of the row is still set up.
void SetVariables::AddRow(const std::string& label, Kind kind, const std::string& text, const char* placeholder) {
    if (!content || !inputAreaPrefab) return;
    platform::SceneObject* row = platform::Instantiate(world(), *inputAreaPrefab, content.Get());
    if (!row) return;
    row->SetName(label);  // scripts and the overlay find the row by its field
    platform::Transform& t = row->transform();
    if (platform::Transform* labelChild = t.GetChild(1))
        if (auto* l = labelChild->sceneObject().GetComponent<platform::TextLabel>()) l->SetText(label);
    if (platform::Transform* inputChild = t.GetChild(0)) {
        if (auto* input = inputChild->sceneObject().GetComponent<platform::InputField>()) {
            // The kind first, so that the text is checked against it as if typed.
            if (kind == Kind::Integer) input->SetContentType(platform::InputContentType::IntegerNumber);
            else if (kind == Kind::Decimal) input->SetContentType(platform::InputContentType::DecimalNumber);
            input->SetText(text);
        }
        // The placeholder label sits two levels below the input field: its first child, then that
        // child's first child.
        if (placeholder)
            if (platform::Transform* area = inputChild->GetChild(0))
                if (platform::Transform* ph = area->GetChild(0))
                    if (auto* l = ph->sceneObject().GetComponent<platform::TextLabel>()) l->SetText(placeholder);
    }
    // Added even when the label or input was missing, so that the rows after it keep the index
    // SaveVariables reads them by.
    inputFields.emplace_back(row);
}

// Picks the rows by the asset's exact class; a null asset gives an empty title and no rows.
void SetVariables::Set(platform::Asset* currentVariable) {
    privateVariable = currentVariable;
    if (nameText) nameText->SetText(currentVariable ? currentVariable->name() : std::string());
    // Drops only the references. The row objects themselves are destroyed by ClearAll, which both
    // SaveVariables and Back call on the way out.
    inputFields.clear();
    // The results are ignored on purpose of nothing stopping here: AddRow makes the same two tests
    // and adds no row when either reference is missing.
    RequiredField::Check(*this, "inputAreaPrefab", inputAreaPrefab);
    RequiredField::Check(*this, "content", content);
    platform::Asset* a = currentVariable;
    // Takes row 0 for the kinds that have an Id, which pushes their values to row 1 and up.
    // UpgradeVariable has no such row and starts with its name.
    const auto id = [this](int v) { AddRow("ID", Kind::Integer, std::to_string(v)); };
    if (auto* v = Exactly<IntListVariable>(a)) {
        id(v->Id);
        // Element j lands in row j + 1: a list of three values fills rows 1 to 3 under the labels
        // "Value 0" to "Value 2".
        for (size_t j = 0; j < v->Value.size(); ++j)
            AddRow("Value " + std::to_string(j), Kind::Integer, std::to_string(v->Value[j]));
    } else if (auto* v = Exactly<FloatListVariable>(a)) {
        id(v->Id);
        for (size_t j = 0; j < v->Value.size(); ++j) AddRow("Value " + std::to_string(j), Kind::Decimal, Decimal(v->Value[j]));
    } else if (auto* v = Exactly<BoolVariable>(a)) {
        id(v->Id);
        // The row starts empty instead of showing the current value, so saving without typing
        // anything leaves the bool as it is.
        AddRow("Value", Kind::Integer, "", kBoolPlaceholder);
    } else if (auto* v = Exactly<ClampVariable>(a)) {
        id(v->Id);
        AddRow("Max Value", Kind::Decimal, Decimal(v->MaxValue));
        AddRow("Min Value", Kind::Decimal, Decimal(v->MinValue));
    } else if (auto* v = Exactly<FloatVariable>(a)) {
        id(v->Id);
        AddRow("Value", Kind::Decimal, Decimal(v->Value));
    } else if (auto* v = Exactly<IntVariable>(a)) {
        id(v->Id);
        AddRow("Value", Kind::Integer, std::to_string(v->Value));
    } else if (auto* v = Exactly<StringVariable>(a)) {
        id(v->Id);
        AddRow("Value", Kind::Standard, v->Value);
    } else if (auto* v = Exactly<UpgradeVariable>(a)) {
        // Six fixed rows, 0 to 5, come before the prices, so upgradePrices[2] is in row 8.
        // SaveVariables counts on that 6.
        AddRow("Name", Kind::Standard, v->UpgradeName);
        AddRow("Upgrade Max Level", Kind::Integer, std::to_string(v->UpgradeMaxLevel));
        AddRow("Initial Price", Kind::Decimal, Decimal(v->InitialPrice));
        AddRow("Initial Value", Kind::Decimal, Decimal(v->InitialValue));
        AddRow("Increase Per Level", Kind::Decimal, Decimal(v->increasePerLevel));
        AddRow("Increase Of Increase", Kind::Decimal, Decimal(v->increaseOfIncrease));
        for (size_t i = 0; i < v->upgradePrices.size(); ++i)
            AddRow("Value " + std::to_string(i), Kind::Decimal, Decimal(v->upgradePrices[i]));
    } else if (a) {
        platform::Log::Info("Developer page: " + a->name() + " is a " + a->AssetClass() + ", which the page does not edit");
    }
}

// Gives nullptr for an index past the end, for a row whose object is gone and for a row without an
// input field, so callers need a single test.
platform::InputField* SetVariables::RowInput(size_t index) const {
    if (index >= inputFields.size() || !inputFields[index]) return nullptr;
    platform::Transform* input = inputFields[index]->transform().GetChild(0);
    return input ? input->sceneObject().GetComponent<platform::InputField>() : nullptr;
}

std::string SetVariables::RowText(size_t index) const {
    platform::InputField* input = RowInput(index);
    return input ? input->text() : std::string();
}

// Names the row by the text of its own label, so the message matches what the page shows; the
// label stays empty when it can't be found.
void SetVariables::ReportUnreadable(size_t index, const char* what) const {
    std::string label;
    if (index < inputFields.size() && inputFields[index])
        if (platform::Transform* l = inputFields[index]->transform().GetChild(1))
            if (auto* text = l->sceneObject().GetComponent<platform::TextLabel>()) label = text->text();
    platform::Log::Warning("Developer page: \"" + RowText(index) + "\" in the row \"" + label + "\" of " +
                           (privateVariable ? privateVariable->name() : std::string("?")) + " is not " + what +
                           "; the field keeps its value");
}

// Parses into a local and assigns only on full success. The end test refuses text with a tail:
// "12a" stops at the "a". A number outside the int range comes back as an error in ec. An empty
// row is not reported.
bool SetVariables::ReadInt(size_t index, int& field) const {
    const std::string text = RowText(index);
    if (text.empty()) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) {
        ReportUnreadable(index, "a whole number from -2147483648 to 2147483647");
        return false;
    }
    field = v;
    return true;
}

bool SetVariables::ReadFloat(size_t index, float& field) const {
    const std::string text = RowText(index);
    if (text.empty()) return false;
    float v = 0;
    // The fixed format leaves an exponent unread, so "1e5" stops after the 1 and is refused. "inf"
    // and "nan" do parse, which is why isfinite is tested as well. The decimal mark is a point
    // whatever the locale.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        ReportUnreadable(index, "a number");
        return false;
    }
    field = v;
    return true;
}

// Any text that isn't empty is taken as it stands, without trimming, so there is nothing to report
// here.
bool SetVariables::ReadString(size_t index, std::string& field) const {
    std::string text = RowText(index);
    if (text.empty()) return false;
    field = std::move(text);
    return true;
}

// Mirrors the branches of Set; a field added or moved there has to be added or moved here too. The
// results of the reads are ignored, so a row that doesn't parse doesn't keep the others from being
// saved.
void SetVariables::SaveVariables() {
    platform::Asset* a = privateVariable;
    if (auto* v = Exactly<IntListVariable>(a)) {
        ReadInt(0, v->Id);
        // Row k holds element k - 1. Testing both sizes keeps the loop within the rows and within
        // the list, even if their lengths differ.
        for (size_t k = 1; k < inputFields.size() && k - 1 < v->Value.size(); ++k) ReadInt(k, v->Value[k - 1]);
    } else if (auto* v = Exactly<FloatListVariable>(a)) {
        ReadInt(0, v->Id);
        for (size_t k = 1; k < inputFields.size() && k - 1 < v->Value.size(); ++k) ReadFloat(k, v->Value[k - 1]);
    } else if (auto* v = Exactly<BoolVariable>(a)) {
        ReadInt(0, v->Id);
        int n = 0;
        // Goes through an int so that a row that is empty or unreadable leaves the bool alone. 0
        // gives false and any other whole number, such as 2 or -1, gives true.
        if (ReadInt(1, n)) v->Value = n != 0;
    } else if (auto* v = Exactly<ClampVariable>(a)) {
        ReadInt(0, v->Id);
        ReadFloat(1, v->MaxValue);
        ReadFloat(2, v->MinValue);
    } else if (auto* v = Exactly<FloatVariable>(a)) {
        ReadInt(0, v->Id);
        ReadFloat(1, v->Value);
    } else if (auto* v = Exactly<IntVariable>(a)) {
        ReadInt(0, v->Id);
        ReadInt(1, v->Value);
    } else if (auto* v = Exactly<StringVariable>(a)) {
        ReadInt(0, v->Id);
        ReadString(1, v->Value);
    } else if (auto* v = Exactly<UpgradeVariable>(a)) {
        ReadString(0, v->UpgradeName);
        ReadInt(1, v->UpgradeMaxLevel);
        ReadFloat(2, v->InitialPrice);
        ReadFloat(3, v->InitialValue);
        ReadFloat(4, v->increasePerLevel);
        ReadFloat(5, v->increaseOfIncrease);
        // Prices start after the six fixed rows; the loop ends at whichever runs out first, the
        // prices or the rows.
        for (size_t i = 0; i < v->upgradePrices.size() && 6 + i < inputFields.size(); ++i) ReadFloat(6 + i, v->upgradePrices[i]);
    }
    if (a) platform::Log::Info("Developer page: saved " + a->name());
    ClearAll();
    sceneObject().SetActive(false);
    // Raised last, when every readable row is in the asset and the page is hidden, so listeners
    // see the finished edit. It is raised even if no value changed.
    TuningSignals::OnAssetsEdited.Raise();
}

// Leaves without reading the rows: typed text is dropped and no edit is announced.
void SetVariables::Back() {
    ClearAll();
    sceneObject().SetActive(false);
}

// Destroys every child of content, not just the rows in inputFields, so nothing else should be
// parented there. The loop runs over a copy of the child list, so it doesn't depend on how Destroy
// changes the original.
void SetVariables::ClearAll() {
    if (content)
        for (platform::Transform* child : std::vector<platform::Transform*>(content->children()))
            world().Destroy(child->sceneObject());
    inputFields.clear();
}
