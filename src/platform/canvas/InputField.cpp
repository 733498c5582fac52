/*
 * Edits one line of UTF-8 text and mirrors it into a label and a placeholder. A click sets the
 * focus, and while it lasts Update applies the frame's keys and typed characters to text_. Text
 * set from code goes through Assign and Filter, which use the same Accepts rule as typing.
 * RefreshDisplay copies the state to the visible objects before listeners hear of a change.
 */
#include "platform/canvas/InputField.h"

#include "platform/canvas/Graphic.h"
#include "platform/canvas/TextLabel.h"
#include "platform/canvas/TextLayout.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace platform {

PR_REGISTER_COMPONENT(InputField);

namespace {
// Six bits go into each continuation byte and the rest into the lead byte: 0xE9 becomes C3 A9.
void AppendUtf8(std::string& s, uint32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Removes continuation bytes (10xxxxxx) from the end until a lead byte has gone too, so C3 A9 goes
// in one Backspace. Empty text stays empty.
void PopCodepoint(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;  // stop after the lead byte
    }
}

size_t CodepointCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool IsReturnKey(const Input& in) {
    return in.GetKeyDown("Return") || in.GetKeyDown("Enter") || in.GetKeyDown("Keypad Enter");
}
}  // namespace

// Loaded text is filtered as well, but without a refresh or a listener call; LateUpdate brings the
// display up to date.
void InputField::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("text", text_);
    f("contentType", contentType_);
    f("characterLimit", characterLimit_);
    f("textComponent", textComponent_);
    f("placeholder", placeholder_);
    text_ = Filter(contentType_, text_, characterLimit_);
}

bool InputField::Accepts(InputContentType type, const std::string& current, uint32_t c) {
    if (c < 0x20 || c == 0x7F) return false;  // control characters never enter the text
    switch (type) {
        case InputContentType::Standard: return true;
        case InputContentType::IntegerNumber:
            if (c >= '0' && c <= '9') return true;
            return c == '-' && current.empty();
        case InputContentType::DecimalNumber:
            if (c >= '0' && c <= '9') return true;
            if (c == '-') return current.empty();
            return c == '.' && current.find('.') == std::string::npos;
    }
    return false;
}

// Each character is judged against what has been kept so far: "1-2.5.3" as a decimal gives
// "12.53". Rejected characters do not count towards the limit, and a limit of 0 or less means
// none.
std::string InputField::Filter(InputContentType type, const std::string& text, int limit) {
    std::string out;
    size_t count = 0;
    for (uint32_t c : DecodeUtf8(text)) {
        if (limit > 0 && count >= static_cast<size_t>(limit)) break;
        if (!Accepts(type, out, c)) continue;
        AppendUtf8(out, c);
        ++count;
    }
    return out;
}

void InputField::Assign(std::string t, bool notify) {
    t = Filter(contentType_, t, characterLimit_);
    // Compared after filtering, so input that reduces to the present text notifies nobody.
    if (t == text_) return;
    text_ = std::move(t);
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& t) { Assign(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Assign(t, false); }

void InputField::SetContentType(InputContentType t) {
    contentType_ = t;
    Assign(text_, true);
}

void InputField::SetTextComponent(TextLabel* t) {
    textComponent_ = Ref<TextLabel>(t);
    RefreshDisplay();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = Ref<Graphic>(g);
    RefreshDisplay();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    RefreshDisplay();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a listener that deactivates the field again returns at
    // once and the event is not repeated.
    focused_ = false;
    RefreshDisplay();
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    pressedThisFrame_ = true;
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Update() {
    // Tells a press on this field from one elsewhere. The flag is taken once per Update, even
    // without focus, so that an old press cannot excuse a later one. It needs OnPointerDown to
    // arrive before this Update.
    const bool pressedHere = pressedThisFrame_;
    pressedThisFrame_ = false;
    if (!focused_) return;
    const Input& in = world().input();
    if (in.GetPointerDown() && !pressedHere) {
        DeactivateInputField();  // a press elsewhere ends the edit
        return;
    }
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Edits a copy, so several characters in one frame cause a single onValueChanged. Backspace
    // comes first: "ab" with Backspace and a typed "c" gives "ac".
    std::string t = text_;
    if (in.GetKeyDown("Backspace")) PopCodepoint(t);
    bool end = IsReturnKey(in);
    for (uint32_t c : DecodeUtf8(in.textInput())) {
        if (c == '\n' || c == '\r') {
            // Characters after the line break are dropped with the rest of this frame's input.
            end = true;
            break;
        }
        if (characterLimit_ > 0 && CodepointCount(t) >= static_cast<size_t>(characterLimit_)) break;
        if (Accepts(contentType_, t, c)) AppendUtf8(t, c);
    }
    if (t != text_) {
        text_ = std::move(t);
        RefreshDisplay();
        onValueChanged.Invoke(text_);
    }
    // Ended last, so onEndEdit gets the text with this frame's typing and follows onValueChanged.
    if (end) DeactivateInputField();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    RefreshDisplay();
}

void InputField::RefreshDisplay() {
    if (TextLabel* label = textComponent_.Get()) {
        // The cursor bar exists only in the label, never in text_ or in what listeners receive.
        std::string shown = focused_ ? text_ + "|" : text_;
        if (label->text() != shown) label->SetText(std::move(shown));
    }
    if (Graphic* ph = placeholder_.Get()) {
        const bool show = text_.empty() && !focused_;
        if (ph->enabled() != show) ph->SetEnabled(show);
    }
}

}  // namespace platform
