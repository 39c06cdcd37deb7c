#pragma once
// A one-line text entry. A tap focuses it (through UiInput::Focus) with the caret at the end;
// further taps move the caret to the character tapped. Typed text goes in at the caret,
// Backspace and Delete remove one character, Left, Right, Home and End move the caret. Return
// runs onSubmit with the text and keeps the focus (the submit action decides whether the field
// is done, for example by switching it off); a field without onSubmit ends editing on Return.
// Escape ends editing with the text the field had when editing began. Losing the focus (a
// press elsewhere, DeactivateInputField, disabling the field) also ends editing; each editing
// ends with exactly one onEndEdit.
//
// Characters are Unicode code points: the caret never stands inside a UTF-8 sequence, the
// character limit counts code points, and control characters (and bytes that are not UTF-8)
// are dropped. A field is full at its character limit and, with keepWithinLabel, when the next
// character would run past its label's width; what is typed into a full field is refused and
// onFull runs, so the field can tell the reader rather than drop the rest silently.
//
// The label (textComponent) shows the text as typed: the field switches the label's rich text
// off, so typing "<b>" shows "<b>" rather than starting bold text. Code that copies the text into
// a rich-text label elsewhere must expect markup in it.
//
// The caret is a child object named "Caret" (made when the field wakes, unless the template has
// one): an image caretWidth units wide and one line high, placed with the label's CursorPosition,
// blinking caretBlinkRate times a second and hidden while the field is not focused.
//
// onValueChanged and onEndEdit run with the text: a call with no "arg" of its own gets the text
// when its operation takes a text, and runs without an argument otherwise (see ValueCalls.h).

#include "engine/reflect/Call.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerHandler.h"

#include <functional>
#include <string>
#include <vector>

namespace kap {

class Text;

class InputField : public Behaviour, public PointerHandler, public KeyboardHandler {
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        // Letters, spaces, apostrophes and hyphens; each word starts with a capital.
        Name = 5,
        EmailAddress = 6,
        // Shown as one '*' per character.
        Password = 7,
        Pin = 8
    };

    Ref<Text> textComponent;
    // Shown while the text is empty (activated and deactivated).
    Ref<Object> placeholder;
    std::string text;
    // 0: no limit.
    int characterLimit = 0;
    bool interactable = true;
    ContentType contentType = ContentType::Standard;
    float caretBlinkRate = 0.85f;
    float caretWidth = 3;
    Color caretColor{0.196f, 0.196f, 0.196f, 1};
    std::vector<Call> onValueChanged;
    std::vector<Call> onEndEdit;
    // Return: what a send button beside the field does.
    std::vector<Call> onSubmit;
    // A full field refused typed characters (with the text kept).
    std::vector<Call> onFull;
    // The text stays on the label's one line: a character that would run past it is refused.
    bool keepWithinLabel = false;

    // Code listeners, called after the content calls; kept out of copies.
    std::vector<std::function<void(const std::string&)>> valueChangedListeners;
    std::vector<std::function<void(const std::string&)>> endEditListeners;

    InputField() = default;
    InputField(const InputField& o)
        : Behaviour(o), PointerHandler(), KeyboardHandler(), textComponent(o.textComponent), placeholder(o.placeholder),
          text(o.text), characterLimit(o.characterLimit), interactable(o.interactable), contentType(o.contentType),
          caretBlinkRate(o.caretBlinkRate), caretWidth(o.caretWidth), caretColor(o.caretColor),
          onValueChanged(o.onValueChanged), onEndEdit(o.onEndEdit), onSubmit(o.onSubmit), onFull(o.onFull),
          keepWithinLabel(o.keepWithinLabel) {}

    void AddValueChangedListener(std::function<void(const std::string&)> fn) {
        valueChangedListeners.push_back(std::move(fn));
    }
    void AddEndEditListener(std::function<void(const std::string&)> fn) { endEditListeners.push_back(std::move(fn)); }

    const std::string& GetText() const { return text; }
    // Replaces the text (dropping what the content type and limit do not allow); notifies when
    // it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    void SetInteractable(bool on);

    // Focuses the field (as a tap does) when it is interactable and active.
    void ActivateInputField();
    // Ends editing when the field has the focus.
    void DeactivateInputField();
    bool IsFocused() const { return editing_; }
    // The caret, in characters from the start.
    int CaretPosition() const { return caret_; }
    void SetCaretPosition(int index);
    // The text the label shows (asterisks for passwords and pins).
    std::string DisplayText() const;

    bool TakesPress() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;

    void OnFocus() override;
    void OnFocusLost() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(const std::string& name) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Blinks the caret; a text written straight into the field shows here.
    void Update() override;

    static void Describe(ClassInfo<InputField>& c);

private:
    // Inserts the allowed characters of utf8 at the caret; true when the text changed. `full`
    // tells whether characters were refused for want of room.
    bool Insert(const std::string& utf8, bool* full = nullptr);
    // Whether the text fits the label's width (always without keepWithinLabel).
    bool FitsLabel(const std::string& candidate) const;
    void Assign(const std::string& newValue, bool notify);
    void EndEdit();
    void NotifyChanged();
    void UpdateLabel();
    void UpdateCaret();
    void ResetBlink();
    Object* Caret();
    int IndexAt(Vec2 canvasPoint) const;

    bool editing_ = false;
    int caret_ = 0;
    std::string originalText_;
    std::string shownText_;
    bool labelShown_ = false;
    double blinkStart_ = 0;
    Ref<Object> caretObject_;
};

} // namespace kap
