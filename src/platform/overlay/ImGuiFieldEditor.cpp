/*
 * Draws one ImGui widget per visited field and lets it write straight into the caller's variable.
 * Each scalar widget's result goes through Mark, so a single change anywhere in the visit leaves
 * edited() true. Lists and structs recurse by handing this same visitor to their adapters, with
 * index_ saved and restored around the nested visit.
 */
#include "platform/overlay/ImGuiFieldEditor.h"

#include <cstdio>

#include "imgui.h"
#include "imgui_stdlib.h"
#include "platform/core/SceneObject.h"

namespace platform {

// The result may point into the one shared buffer, so it holds only until the next unnamed label.
// The longest int, "[-2147483648]", takes 14 bytes with its terminator and fits.
const char* ImGuiFieldEditor::Label(const char* name) {
    if (name && *name) return name;
    std::snprintf(indexLabel_, sizeof indexLabel_, "[%d]", index_);
    return indexLabel_;
}

void ImGuiFieldEditor::Int(const char* name, int& v) { Mark(ImGui::DragInt(Label(name), &v)); }
// A minimum and maximum that are both 0 mean no limits to ImGui.
void ImGuiFieldEditor::Float(const char* name, float& v) { Mark(ImGui::DragFloat(Label(name), &v, 0.01f, 0, 0, "%.3f")); }
void ImGuiFieldEditor::Bool(const char* name, bool& v) { Mark(ImGui::Checkbox(Label(name), &v)); }
void ImGuiFieldEditor::String(const char* name, std::string& v) { Mark(ImGui::InputText(Label(name), &v)); }
// The vector and colour widgets take a pointer to the first member and rely on the others
// following it in memory as floats.
void ImGuiFieldEditor::Vector2(const char* name, Vec2& v) { Mark(ImGui::DragFloat2(Label(name), &v.x, 0.01f)); }
void ImGuiFieldEditor::Vector3(const char* name, Vec3& v) { Mark(ImGui::DragFloat3(Label(name), &v.x, 0.01f)); }
void ImGuiFieldEditor::Vector4(const char* name, Vec4& v) { Mark(ImGui::DragFloat4(Label(name), &v.x, 0.01f)); }
void ImGuiFieldEditor::ColorValue(const char* name, Color& v) { Mark(ImGui::ColorEdit4(Label(name), &v.r)); }

void ImGuiFieldEditor::Enum(const char* name, int& v, std::span<const EnumEntry> entries) {
    // Stays "?" when the value matches no entry; the value itself is left alone until the user
    // picks one.
    const char* current = "?";
    for (const EnumEntry& e : entries)
        if (e.value == v) current = e.name;
    if (!ImGui::BeginCombo(Label(name), current)) return;
    for (const EnumEntry& e : entries) {
        // Choosing the entry that is already set does not count as an edit.
        if (ImGui::Selectable(e.name, e.value == v) && e.value != v) {
            v = e.value;
            Mark(true);
        }
    }
    ImGui::EndCombo();
}

void ImGuiFieldEditor::Reference(const char* name, RefSlot& slot) {
    SceneObject* target = slot.Current();
    ImGui::LabelText(Label(name), "%s (%s)", target ? target->name().c_str() : "none", slot.TargetKind());
}

void ImGuiFieldEditor::AssetReference(const char* name, AssetSlot& slot, const char* wantedClass) {
    const Asset* a = slot.Current();
    ImGui::LabelText(Label(name), "%s (%s)", a ? a->name().c_str() : "none", wantedClass);
}

void ImGuiFieldEditor::List(const char* name, ListAdapter& list) {
    const size_t n = list.Size();
    ImGui::PushID(Label(name));
    // The fixed id "list" keeps the node open when the element count in its visible text changes.
    const bool open = ImGui::TreeNode("list", "%s [%zu]", Label(name), n);
    if (open) {
        const int outer = index_;
        for (size_t i = 0; i < n; ++i) {
            // Set before the visit, because an unnamed element takes its label from it; the pushed
            // id keeps equal labels in different elements apart.
            index_ = static_cast<int>(i);
            ImGui::PushID(index_);
            list.VisitElement(*this, i);
            ImGui::PopID();
        }
        index_ = outer;
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void ImGuiFieldEditor::Struct(const char* name, StructAdapter& value) {
    ImGui::PushID(Label(name));
    if (ImGui::TreeNode("struct", "%s", Label(name))) {
        const int outer = index_;
        // The fields of a struct are not list elements themselves, even when the struct is one.
        index_ = -1;
        value.VisitFields(*this);
        index_ = outer;
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace platform
