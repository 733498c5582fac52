#pragma once
#include <string>

#include "platform/canvas/Selectable.h"
#include "platform/canvas/UiEvent.h"

namespace platform {

class Graphic;
class TextLabel;

enum class InputContentType {
    Standard,       // any text
    IntegerNumber,  // digits, with a minus sign only first
    DecimalNumber,  // digits, one decimal point, a minus sign only first
};

// A line of text the player types: a tap focuses it; typed text (the frame's text input), Backspace and Return
// edit it; Return or a press elsewhere ends the edit. What is typed is checked against the content type, so an
// integer field never holds a letter. Shows its text in `textComponent` and `placeholder` while empty.
class InputField : public Selectable {
    PR_COMPONENT(InputField)

public:
    void Fields(FieldVisitor& f) override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    const std::string& text() const { return text_; }
    // Keeps the characters the content type allows, as if typed; value listeners run when the text changes.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    InputContentType contentType() const { return contentType_; }
    // Also re-checks the current text.
    void SetContentType(InputContentType t);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int n) { characterLimit_ = n; }
    TextLabel* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(TextLabel* t);
    Graphic* placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* g);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit: onEndEdit runs with the text.
    void DeactivateInputField();

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    // Whether `c` may be appended to `current` under `type`.
    static bool Accepts(InputContentType type, const std::string& current, uint32_t c);
    // `text` reduced to what typing it under `type` would give.
    static std::string Filter(InputContentType type, const std::string& text, int characterLimit);

    uint32_t handledEvents() const override { return Selectable::handledEvents() | kClick; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void Assign(std::string t, bool notify);
    void RefreshDisplay();

    std::string text_;
    InputContentType contentType_ = InputContentType::Standard;
    int characterLimit_ = 0;  // 0: no limit
    Ref<TextLabel> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    bool pressedThisFrame_ = false;
};

}  // namespace platform

PR_ENUM_NAMES(platform::InputContentType, {"Standard", 0}, {"IntegerNumber", 1}, {"DecimalNumber", 2});
