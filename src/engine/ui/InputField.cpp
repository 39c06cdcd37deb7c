/*
 * Makes a text label editable: it filters what comes in, keeps a caret and reports changes. Typed
 * and assigned text both pass through Insert, which applies the content type, the character limit
 * and the label's width. caret_ counts code points, not bytes, and is turned into a byte offset
 * where the text is cut or extended. OnFocus starts an edit and EndEdit closes it; typing and keys
 * are ignored in between edits. Update catches text written straight into the field and moves the
 * blinking caret.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextSystem.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/ValueCalls.h"

#include <algorithm>
#include <cmath>

namespace kap {

namespace {

// Newline and tab lie below 0x20, and 0x2028 and 0x2029 are Unicode's line and paragraph
// separators, so pasted lines are joined into one.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == Utf8::kReplacement;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Latin, Greek and Cyrillic letters: a name may be "Jürgen" or "Zoë".
bool IsLetter(char32_t c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin letters.
    return IsAsciiLetter(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

// In ASCII and Latin-1 the capital lies 32 below the small letter: 0xE9 becomes 0xC9. 0xF7 is a
// sign, and 0xFF has its capital elsewhere, so both stay, as do Greek and Cyrillic letters.
char32_t ToUpper(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    return c;
}

// Byte offset of code point index in s.
size_t ByteOffset(std::string_view s, int index) {
    // In "Zoë" index 3 gives offset 4, because the last letter takes two bytes. An index past the
    // end gives the size of s.
    size_t pos = 0;
    for (int i = 0; i < index && pos < s.size(); ++i)
        Utf8::Next(s, pos);
    return pos;
}

int Length(std::string_view s) { return static_cast<int>(Utf8::Length(s)); }

} // namespace

Object* InputField::Caret() { return caretObject_.Get(); }

void InputField::Awake() {
    Object& self = GetObject();
    // A caret that already exists as a child is reused with its own look; otherwise one is made
    // below from caretWidth and caretColor.
    for (auto& child : self.Children())
        if (child->name == "Caret") {
            caretObject_ = Ref<Object>(child.get());
            break;
        }
    if (!caretObject_) {
        Object& caret = self.CreateChild("Caret");
        // The height of 10 is provisional: UpdateCaret sets it from the line the caret stands on.
        caret.RectTransform().sizeDelta = {caretWidth, 10};
        caret.SetActive(false);
        auto& image = caret.AddComponent<Image>();
        image.color = caretColor;
        image.raycastTarget = false;
        // A layout group on the field must leave the caret alone.
        caret.AddComponent<LayoutElement>().ignoreLayout = true;
        caretObject_ = Ref<Object>(&caret);
    }
    if (Object* c = Caret())
        c->SetActive(false);
}

void InputField::OnEnable() {
    // Puts text that came with the content through the same rules as typing, without telling
    // listeners.
    Assign(text, false);
    UpdateLabel();
    if (Object* c = Caret())
        c->SetActive(false);
}

void InputField::OnDisable() {
    if (Object* c = Caret())
        c->SetActive(false);
    if (!editing_)
        return;
    // A focused field gives up the focus through UiInput, so that UiInput does not keep pointing
    // at a disabled field. EndEdit is called directly when there is no UiInput or the focus is
    // elsewhere.
    UiInput* input = GetEngine().TryGet<UiInput>();
    if (input && input->Focused() == this)
        input->Focus(nullptr);
    else
        EndEdit();
}

void InputField::SetInteractable(bool on) {
    interactable = on;
    if (!on)
        DeactivateInputField();
}

// This just asks for the focus; editing_ is set in OnFocus, which checks the same conditions
// again.
void InputField::ActivateInputField() {
    if (!interactable || !IsActiveAndEnabled())
        return;
    GetEngine().Get<UiInput>().Focus(this);
}

void InputField::DeactivateInputField() {
    if (!editing_)
        return;
    UiInput* input = GetEngine().TryGet<UiInput>();
    if (input && input->Focused() == this)
        input->Focus(nullptr);
    else
        EndEdit();
}

void InputField::OnPointerClick(const PointerEvent& e) {
    if (!interactable || !IsActiveAndEnabled())
        return;
    // The tap that focuses leaves the caret at the end (a prefilled word is continued, not split);
    // taps on the focused field move the caret.
    if (!editing_) {
        ActivateInputField();
        return;
    }
    SetCaretPosition(IndexAt(e.position));
}

void InputField::OnFocus() {
    if (!interactable || !IsActiveAndEnabled()) {
        // Refuse quietly: give the focus back.
        if (UiInput* input = GetEngine().TryGet<UiInput>(); input && input->Focused() == this)
            input->Focus(nullptr);
        return;
    }
    editing_ = true;
    // Kept so that Escape can restore it.
    originalText_ = text;
    caret_ = Length(text);
    ResetBlink();
    UpdateCaret();
}

void InputField::OnFocusLost() { EndEdit(); }

void InputField::EndEdit() {
    if (!editing_)
        return;
    // Cleared before the callbacks, so one that calls DeactivateInputField does not end the edit a
    // second time.
    editing_ = false;
    if (Object* c = Caret())
        c->SetActive(false);
    // A callback may destroy the field or change its listeners. The loop therefore runs over a
    // copy of the list, passes a copy of the text, and checks self before each call.
    Ref<InputField> self(this);
    auto code = endEditListeners;
    std::string value = text;
    RunCallsWithValue(onEndEdit, Arg(value));
    for (auto& fn : code)
        if (self)
            fn(value);
}

void InputField::NotifyChanged() {
    Ref<InputField> self(this);
    auto code = valueChangedListeners;
    // Listeners all get the text as it was at this point, even if an earlier one sets a new text.
    std::string value = text;
    RunCallsWithValue(onValueChanged, Arg(value));
    for (auto& fn : code)
        if (self)
            fn(value);
}

bool InputField::FitsLabel(const std::string& candidate) const {
    Text* label = textComponent.Get();
    if (!keepWithinLabel || !label || !label->gameObject())
        return true;
    // Works on a copy of the label's settings, and reads the width before clearing it. With best
    // fit on, shrinking could hide an overflow; rich text is off because UpdateLabel shows tags as
    // plain characters. A label 200 wide with a caret of 2 leaves 198 for the text.
    TextSettings s = label->Settings();
    const float room = s.width - caretWidth;
    s.width = 0;
    s.bestFit = false;
    s.richText = false;
    std::string shown = candidate;
    if (contentType == ContentType::Password || contentType == ContentType::Pin)
        shown.assign(static_cast<size_t>(Length(candidate)), '*');
    return TextSystem::Shared().Layout(shown, s)->PreferredWidth() <= room;
}

// Inserts at the caret whatever the rules accept and returns whether that was anything. full is
// set when the limit or the label's width turned characters away. Label, caret object and
// listeners are left to the caller.
bool InputField::Insert(const std::string& utf8, bool* full) {
    if (full)
        *full = false;
    int length = Length(text);
    size_t at = ByteOffset(text, caret_);
    std::u32string before = Utf8::Decode(std::string_view(text).substr(0, at));
    // The character before the caret, 0 at the start; Name uses it to find the start of a word.
    char32_t previous = before.empty() ? 0 : before.back();
    // These start from the existing text and are updated as characters are accepted, so one paste
    // cannot bring in two dots either.
    bool hasMinus = text.find('-') != std::string::npos, hasDot = text.find('.') != std::string::npos,
         hasAt = text.find('@') != std::string::npos;
    std::string added;
    int count = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = Utf8::Next(utf8, pos);
        // Dropped before the limit is tested, so a newline at the end of a paste does not report a
        // full field.
        if (IsControl(c))
            continue;
        // A limit of 0 or less means none. With limit 5 and 3 characters present, pasting "abcd"
        // adds "ab" and reports full at "c".
        if (characterLimit > 0 && length + count >= characterLimit) {
            if (full)
                *full = true;
            break;
        }
        bool first = caret_ + count == 0;
        bool ok = true;
        switch (contentType) {
        case ContentType::IntegerNumber:
            ok = IsDigit(c) || (c == '-' && first && !hasMinus);
            break;
        case ContentType::DecimalNumber:
            // A decimal comma is stored as a dot: "3,14" becomes "3.14". A second separator is
            // refused, so "1,2,3" becomes "1.23".
            if (c == ',')
                c = '.';
            ok = IsDigit(c) || (c == '-' && first && !hasMinus) || (c == '.' && !hasDot);
            break;
        case ContentType::Pin:
            ok = IsDigit(c);
            break;
        case ContentType::Alphanumeric:
            ok = IsAsciiLetter(c) || IsDigit(c);
            break;
        case ContentType::Name:
            ok = IsLetter(c) || c == ' ' || c == '\'' || c == '-';
            // Capitalises at the start and after a space, not after a hyphen or apostrophe:
            // "anna-lena o'neil" becomes "Anna-lena O'neil".
            if (ok && IsLetter(c) && (previous == 0 || previous == ' '))
                c = ToUpper(c);
            break;
        case ContentType::EmailAddress:
            ok = IsAsciiLetter(c) || IsDigit(c) ||
                 (std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos && !(c == '@' && hasAt));
            break;
        default:
            break;
        }
        if (!ok)
            continue;
        hasMinus = hasMinus || c == '-';
        hasDot = hasDot || c == '.';
        hasAt = hasAt || c == '@';
        previous = c;
        Utf8::Append(added, c);
        ++count;
    }
    // As many of the characters as the label has room for.
    if (keepWithinLabel && count > 0 && !FitsLabel(std::string(text).insert(at, added))) {
        if (full)
            *full = true;
        std::u32string chars = Utf8::Decode(added);
        // Drops characters from the end until the rest fits. text itself is untouched so far, only
        // copies are measured, so the offset at is still right for the insertion below. When not
        // even one fits, count reaches 0 and the field stays as it was, with full set.
        while (count > 0) {
            chars.pop_back();
            --count;
            added = Utf8::Encode(chars);
            if (FitsLabel(std::string(text).insert(at, added)))
                break;
        }
    }
    if (count == 0)
        return false;
    text.insert(at, added);
    caret_ += count;
    return true;
}

void InputField::Assign(const std::string& newValue, bool notify) {
    // A copy: callers pass `text` itself, which is cleared below.
    const std::string value = newValue;
    std::string before = text;
    // Emptied first, so that Insert counts the limit, the minus and the dot from nothing.
    text.clear();
    caret_ = 0;
    Insert(value);
    caret_ = std::min(caret_, Length(text));
    UpdateLabel();
    if (!editing_)
        caret_ = Length(text);
    UpdateCaret();
    // Compares the filtered result, not the value passed in: a Pin field holding "12" that is set
    // to "12a" ends up unchanged and does not notify.
    if (notify && text != before)
        NotifyChanged();
}

void InputField::SetText(const std::string& value) { Assign(value, true); }

void InputField::SetTextWithoutNotify(const std::string& value) { Assign(value, false); }

void InputField::SetCaretPosition(int index) {
    caret_ = std::clamp(index, 0, Length(text));
    ResetBlink();
    UpdateCaret();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!editing_ || !interactable || !IsActiveAndEnabled())
        return;
    bool full = false;
    Ref<InputField> self(this);
    if (Insert(utf8, &full)) {
        UpdateLabel();
        ResetBlink();
        UpdateCaret();
        NotifyChanged();
    }
    // Checked outside the branch above, since a full field can refuse everything. self guards
    // against a change listener that destroyed the field.
    if (full && self) {
        std::string value = text;
        RunCallsWithValue(onFull, Arg(value));
    }
}

void InputField::OnKey(const std::string& name) {
    if (!editing_ || !interactable || !IsActiveAndEnabled())
        return;
    int length = Length(text);
    bool changed = false;
    if (name == "Backspace") {
        if (caret_ > 0) {
            // Removes a whole code point: in "Zoë" with the caret at 3, bytes 2 and 3 go and "Zo"
            // remains.
            size_t from = ByteOffset(text, caret_ - 1), to = ByteOffset(text, caret_);
            text.erase(from, to - from);
            --caret_;
            changed = true;
        }
    } else if (name == "Delete") {
        if (caret_ < length) {
            size_t from = ByteOffset(text, caret_), to = ByteOffset(text, caret_ + 1);
            text.erase(from, to - from);
            changed = true;
        }
    } else if (name == "Left") {
        caret_ = std::max(0, caret_ - 1);
    } else if (name == "Right") {
        caret_ = std::min(length, caret_ + 1);
    } else if (name == "Home") {
        caret_ = 0;
    } else if (name == "End") {
        caret_ = length;
    } else if (name == "Return" || name == "Enter" || name == "Keypad Enter") {
        // Without a submit action the key ends the edit.
        if (onSubmit.empty()) {
            DeactivateInputField();
            return;
        }
        // The field keeps the focus: an empty word that is not sent can still be typed.
        std::string value = text;
        RunCallsWithValue(onSubmit, Arg(value));
        return;
    } else if (name == "Escape") {
        // Compared before the old text is put back, so listeners hear of the return to it only if
        // something had changed. onEndEdit then receives the restored text.
        bool differs = text != originalText_;
        text = originalText_;
        caret_ = Length(text);
        UpdateLabel();
        if (differs)
            NotifyChanged();
        DeactivateInputField();
        return;
    } else {
        // Other keys leave at once and do not disturb the blinking.
        return;
    }
    // The label comes before the caret, because UpdateCaret measures the label's layout. Listeners
    // come last, when both are up to date.
    if (changed)
        UpdateLabel();
    ResetBlink();
    UpdateCaret();
    if (changed)
        NotifyChanged();
}

std::string InputField::DisplayText() const {
    if (contentType == ContentType::Password || contentType == ContentType::Pin)
        return std::string(static_cast<size_t>(Length(text)), '*');
    return text;
}

void InputField::UpdateLabel() {
    // Update compares text with this copy to notice a direct write to the field.
    shownText_ = text;
    labelShown_ = true;
    if (Text* label = textComponent.Get()) {
        label->richText = false;
        label->text = DisplayText();
    }
    if (Object* p = placeholder.Get())
        p->SetActive(text.empty());
}

void InputField::ResetBlink() {
    blinkStart_ = gameObject() && GetObject().GetEngine() ? Time() : 0;
}

void InputField::UpdateCaret() {
    Object* caret = Caret();
    if (!caret)
        return;
    Text* label = textComponent.Get();
    if (!editing_ || !label || !label->gameObject()) {
        caret->SetActive(false);
        return;
    }
    auto layout = label->Layout();
    kap::CaretPosition at = layout->CursorPosition(caret_);
    float height = 0;
    // The layout may have no line for the caret; the height then comes from the font size.
    if (at.line < layout->LineCount()) {
        const TextLine& line = layout->Lines()[at.line];
        height = line.ascent + line.descent;
    }
    if (height <= 0)
        height = static_cast<float>(label->ResolvedFontSize());
    // Label rectangle coordinates (x from the left edge, y down from the top) to the field's space.
    Object& labelObject = label->GetObject();
    Rect r = labelObject.LocalRect();
    // Goes through world space, so a label that is moved or scaled within the field still places
    // the caret correctly. Both ends are transformed, which carries the scale into the height.
    Affine2 toField = GetObject().WorldMatrix().Inverse() * labelObject.WorldMatrix();
    // Layout y runs down and rectangle y runs up, so distances are taken from the top edge: with
    // r.y -20, r.h 40 and at.top 5, y is 15.
    Vec2 top = toField.Apply({r.x + at.x, r.y + r.h - at.top});
    Vec2 bottom = toField.Apply({r.x + at.x, r.y + r.h - at.top - height});
    Vec2 centre{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
    RectData& cr = caret->RectTransform();
    cr.anchorMin = cr.anchorMax = cr.pivot = {0.5f, 0.5f};
    cr.sizeDelta = {caretWidth, std::abs(top.y - bottom.y)};
    // The caret is anchored at the middle of the field, so its position is measured from there. In
    // a field whose rectangle runs from x 0 to 200, a caret at 130 gets 30.
    Vec2 ref{0, 0};
    if (GetObject().HasRect()) {
        Rect fr = GetObject().LocalRect();
        ref = {fr.x + fr.w / 2, fr.y + fr.h / 2};
    }
    caret->localPosition.x = centre.x - ref.x;
    caret->localPosition.y = centre.y - ref.y;
    // A rate of 2 gives a period of 0.5, with the caret shown for the first 0.25. Counting from
    // blinkStart_ makes it visible right after a key or tap. A rate of 0 or less keeps it lit.
    float period = caretBlinkRate > 0 ? 1 / caretBlinkRate : 0;
    bool visible = period == 0 || std::fmod(Time() - blinkStart_, static_cast<double>(period)) < period / 2;
    caret->SetActive(visible);
}

void InputField::Update() {
    if (!labelShown_ || text != shownText_) {
        // Written straight into the field (content or code): apply the rules, without notifying.
        std::string wanted = text;
        // Assign moves the caret to the end; during an edit it goes back to where it was, or to
        // the end of a shorter text.
        int keep = caret_;
        Assign(wanted, false);
        if (editing_)
            caret_ = std::min(keep, Length(text));
    }
    if (editing_)
        UpdateCaret();
}

// Finds the caret index nearest to a point in world space; without a label this is the end of the
// text.
int InputField::IndexAt(Vec2 p) const {
    Text* label = textComponent.Get();
    if (!label || !label->gameObject())
        return Length(text);
    auto layout = label->Layout();
    Object& labelObject = label->GetObject();
    Vec2 local = labelObject.WorldMatrix().Inverse().Apply(p);
    Rect r = labelObject.LocalRect();
    float x = local.x - r.x, down = r.y + r.h - local.y;
    int best = layout->CharCount(), count = layout->CharCount();
    float bestLine = 1e30f, bestX = 1e30f;
    // Runs to count inclusive, because the place after the last character is a caret position as
    // well.
    for (int i = 0; i <= count; ++i) {
        kap::CaretPosition c = layout->CursorPosition(i);
        float height = c.line < layout->LineCount() ? layout->Lines()[c.line].ascent + layout->Lines()[c.line].descent : 0;
        // 0 inside the line's height, otherwise the distance to its nearer edge. The nearest line
        // wins first and x decides within it: with positions at 0, 10 and 20, a tap at 14 picks
        // index 1.
        float lineDistance = down < c.top ? c.top - down : down > c.top + height ? down - c.top - height : 0;
        float dx = std::abs(c.x - x);
        if (lineDistance < bestLine || (lineDistance == bestLine && dx < bestX)) {
            bestLine = lineDistance;
            bestX = dx;
            best = i;
        }
    }
    // The label's text can differ from the field's, so the index is held within text.
    return std::min(best, Length(text));
}

// "Select" and "ActivateInputField" are two names for the same method.
void InputField::Describe(ClassInfo<InputField>& c) {
    c.field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit)
        .field("interactable", &InputField::interactable)
        .field("contentType", &InputField::contentType)
        .field("caretBlinkRate", &InputField::caretBlinkRate)
        .field("caretWidth", &InputField::caretWidth)
        .field("caretColor", &InputField::caretColor)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .field("onSubmit", &InputField::onSubmit)
        .field("onFull", &InputField::onFull)
        .field("keepWithinLabel", &InputField::keepWithinLabel)
        .op("SetText", &InputField::SetText)
        .op("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        .op("SetInteractable", &InputField::SetInteractable)
        .op("ActivateInputField", &InputField::ActivateInputField)
        .op("Select", &InputField::ActivateInputField)
        .op("DeactivateInputField", &InputField::DeactivateInputField);
}

} // namespace kap
