#pragma once
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class InputField;
class SceneObject;
class Template;
class TextLabel;
class Transform;
}  // namespace platform

// The developer page's editor: one input row per editable field of one data asset, filled with its current values;
// saving writes what was typed back into the shared asset, in memory only (nothing reaches the preference store).
// An empty row, or text that does not read as the row's kind of number, leaves its field as it was.
class SetVariables : public platform::Component {
    PR_COMPONENT(SetVariables)

public:
    // What the empty Value row of a bool asks for.
    static constexpr const char* kBoolPlaceholder = "0 or 1";

    const platform::Template* inputAreaPrefab = nullptr;  // child 0 an input field, child 1 the row's label
    platform::Ref<platform::TextLabel> nameText;
    platform::Ref<platform::Transform> content;  // parent of the rows
    platform::Asset* privateVariable = nullptr;  // the asset being edited
    std::vector<platform::Ref<platform::SceneObject>> inputFields;  // the rows in creation order

    void Fields(platform::FieldVisitor& f) override;

    // Builds the rows for the asset's kind (none for a kind the page does not edit).
    void Set(platform::Asset* currentVariable);
    // Writes the rows back into the asset, then clears the rows and hides the page.
    void SaveVariables();
    void Back();
    // Destroys every row (at the end of the frame) and forgets them.
    void ClearAll();

    // The text typed in row `index` (empty when there is no such row).
    std::string RowText(size_t index) const;

private:
    enum class Kind { Standard, Integer, Decimal };
    void AddRow(const std::string& label, Kind kind, const std::string& text, const char* placeholder = nullptr);
    platform::InputField* RowInput(size_t index) const;
    // Parse row `index` into the field; false (field unchanged) when the row is empty or does not parse.
    bool ReadInt(size_t index, int& field) const;
    bool ReadFloat(size_t index, float& field) const;
    bool ReadString(size_t index, std::string& field) const;
    void ReportUnreadable(size_t index, const char* what) const;
};
