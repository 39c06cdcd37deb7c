/*
 * Drives one text field through taps, typed text and key presses, and checks its text, caret,
 * label, focus and notifications. The fixture builds the field with its label and placeholder,
 * plus a button elsewhere that can take the focus. Two vectors record what the field's listeners
 * are told, while actions bound to a CallProbe show up in ProbeLog. Most tests first call Focus,
 * since typing reaches the field only while it is focused. Tests that loop over a table of cases
 * reset the field before each case, because all cases share the same field.
 */
#include "WidgetTestUtil.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <variant>

namespace kap::test {
namespace {

class InputFieldTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // A 500 x 80 field at (0, 200) with a label inset by 10 and a placeholder.
        fieldObject = &MakeRect(*canvas, "Field", {500, 80}, {0, 200});
        fieldObject->AddComponent<Image>();
        Object& labelObject = fieldObject->CreateChild("Text");
        auto& r = labelObject.RectTransform();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        // With the anchors stretched over the field, a negative size is an inset: the label is 500
        // - 20 = 480 wide and 80 - 20 = 60 high.
        r.sizeDelta = {-20, -20};
        label = &labelObject.AddComponent<Text>();
        label->fontSize = 32;
        Object& hint = fieldObject->CreateChild("Placeholder");
        hint.AddComponent<Text>().text = "Name...";
        placeholder = &hint;
        field = &fieldObject->AddComponent<InputField>();
        field->textComponent = Ref<Text>(label);
        field->placeholder = Ref<Object>(placeholder);
        // Both listeners append, so the vectors show how often and in which order the field
        // notified, not just the last text.
        field->AddValueChangedListener([this](const std::string& t) { changes.push_back(t); });
        field->AddEndEditListener([this](const std::string& t) { ends.push_back(t); });
        // Something else to tap, which takes the focus away.
        Object& other = MakeRect(*canvas, "Other", {200, 100}, {0, -400});
        other.AddComponent<Image>();
        other.AddComponent<Button>();
        Frame();
    }

    // The field's listeners write into this fixture's members, which go before the engine of
    // the base fixture: the field must end its edit (and call them) while they still exist.
    void TearDown() override {
        engine.DestroyNow(canvas);
        canvas = nullptr;
    }

    void Focus() {
        // The field reaches from x = -250 to 250, so this tap lands in its right part, away from
        // the centre.
        Tap({200, 200});
        ASSERT_TRUE(field->IsFocused());
    }

    Object* fieldObject = nullptr;
    Object* placeholder = nullptr;
    Text* label = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

// One piece of simulated input: value is the text to enter for Type and the name of the key for
// Key.
struct Step {
    enum Kind { Type, Key } kind;
    std::string value;
};

TEST_F(InputFieldTest, EditingWorksInCodePoints) {
    struct Case {
        const char* name;
        int limit;
        std::vector<Step> steps;
        std::string text;
        int caret;
    };
    using S = Step;
    // A limit of 0 means no limit. Caret and limit count code points, not bytes: "a😀b" takes six
    // bytes in UTF-8 but puts the caret at 3, and two backspaces leave "a" with the caret at 1. In
    // the middle-insert case "abc" and two Lefts put the caret at 1, X gives "aXbc", Home and 1
    // give "1aXbc", End and 2 give "1aXbc2" with the caret at 6, and Right cannot go further.
    const Case cases[] = {
        {"umlauts", 0, {{S::Type, "Grüße"}}, "Grüße", 5},
        {"emoji counts as one character", 0, {{S::Type, "a😀b"}}, "a😀b", 3},
        {"backspace removes a whole emoji", 0, {{S::Type, "a😀b"}, {S::Key, "Backspace"}, {S::Key, "Backspace"}}, "a", 1},
        {"backspace removes a whole umlaut", 0, {{S::Type, "Bär"}, {S::Key, "Left"}, {S::Key, "Backspace"}}, "Br", 1},
        {"delete removes the character after the caret", 0, {{S::Type, "äöü"}, {S::Key, "Home"}, {S::Key, "Delete"}}, "öü", 0},
        {"backspace at the start does nothing", 0, {{S::Type, "x"}, {S::Key, "Home"}, {S::Key, "Backspace"}}, "x", 0},
        {"the limit counts code points", 3, {{S::Type, "äöüß"}}, "äöü", 3},
        {"the limit also stops later typing", 2, {{S::Type, "😀"}, {S::Type, "é"}, {S::Type, "z"}}, "😀é", 2},
        {"caret moves insert in the middle", 0,
         {{S::Type, "abc"}, {S::Key, "Left"}, {S::Key, "Left"}, {S::Type, "X"}, {S::Key, "Home"}, {S::Type, "1"},
          {S::Key, "End"}, {S::Type, "2"}, {S::Key, "Right"}},
         "1aXbc2", 6},
        {"left stops at the start", 0, {{S::Type, "ab"}, {S::Key, "Left"}, {S::Key, "Left"}, {S::Key, "Left"}, {S::Type, "_"}},
         "_ab", 1},
        {"control characters are ignored", 0, {{S::Type, "a\tb\x01" "c\n\x7f"}}, "abc", 3},
        {"broken UTF-8 bytes are dropped", 0, {{S::Type, "a\xff" "b\xc3"}}, "ab", 2},
        {"unknown keys do nothing", 0, {{S::Type, "ab"}, {S::Key, "F5"}, {S::Key, "Up"}}, "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the field focused. Ending that edit first makes the tap in Focus
        // start a new one instead of only moving the caret.
        field->DeactivateInputField();
        field->SetTextWithoutNotify("");
        field->characterLimit = c.limit;
        Focus();
        for (const Step& s : c.steps) {
            if (s.kind == Step::Type)
                Type(s.value);
            else
                Key(s.value);
        }
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(field->CaretPosition(), c.caret);
        EXPECT_EQ(label->text, c.text);
    }
}

TEST_F(InputFieldTest, TypedMarkupIsShownLiterally) {
    Focus();
    Type("<b>fett</b>");
    EXPECT_EQ(label->text, "<b>fett</b>");
    EXPECT_FALSE(label->richText);
    // Every typed character is a visible character of the label.
    EXPECT_EQ(label->Layout()->CharCount(), 11);
}

TEST_F(InputFieldTest, ReturnEndsEditingOnce) {
    Focus();
    Type("Ada");
    Key("Return");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(input.Focused(), nullptr);
    EXPECT_EQ(ends, (std::vector<std::string>{"Ada"}));
    // Nothing reaches the field any more, and further ways to end editing do nothing.
    Type("x");
    // The edit is already over, so neither the second Return, the explicit call nor the tap on the
    // other button may add to ends.
    Key("Return");
    field->DeactivateInputField();
    Tap({0, -400});
    EXPECT_EQ(field->text, "Ada");
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, ReturnSubmitsAndKeepsTheFocusWhenTheFieldHasASubmitAction) {
    Object& target = engine.CreateRoot("Listener");
    target.AddComponent<CallProbe>();
    field->onSubmit = {MakeCall(target, "TakeText")};
    Focus();
    // The field is still empty here, and Return submits all the same: the log's first entry is
    // "text " with nothing after it.
    Key("Return");
    Type("Ada");
    Key("Return");
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"text ", "text Ada"}));
    EXPECT_TRUE(field->IsFocused()) << "the submit action decides whether the field is done";
    // With a submit action Return does not count as the end of the edit, so the end listener stays
    // silent while the focus remains.
    EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, AFullFieldRefusesTheRestAndSaysSo) {
    Object& target = engine.CreateRoot("Listener");
    target.AddComponent<CallProbe>();
    field->onFull = {MakeCall(target, "TakeText")};
    struct Case {
        const char* name;
        int limit;
        bool keepWithinLabel;
        std::string typed;
        std::string kept;
    };
    // An empty kept text marks the case whose result depends on the font: how many W fit is not
    // stated, only that some were refused and that the rest fits the label.
    const Case cases[] = {
        {"the character limit", 5, false, "Abcdefgh", "Abcde"},
        {"the label's width", 0, true, std::string(60, 'W'), ""},
        {"room to spare", 10, true, "Ada", "Ada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking the focus away ends the previous case's edit before text, limit and width rule
        // are changed.
        input.Focus(nullptr);
        field->SetTextWithoutNotify("");
        field->characterLimit = c.limit;
        field->keepWithinLabel = c.keepWithinLabel;
        ProbeLog().clear();
        Focus();
        Type(c.typed);
        // For the row of W this holds too, since the empty kept text differs from what was typed.
        const bool full = c.kept != c.typed;
        if (!c.kept.empty()) {
            EXPECT_EQ(field->text, c.kept);
        }
        // A full field reports once per typed text and not once per refused character: "Abcdefgh"
        // with a limit of 5 loses three letters but logs the single entry "text Abcde".
        EXPECT_EQ(ProbeLog(), full ? std::vector<std::string>{"text " + field->text} : std::vector<std::string>{});
        if (c.keepWithinLabel) {
            EXPECT_LE(label->PreferredWidth(), label->GetObject().RectSize().x);
            // More than five W must have gone in, so a field that refuses nearly everything does
            // not pass for one that is merely full.
            EXPECT_GT(field->text.size(), c.kept.empty() ? 5u : 0u);
        }
    }
    input.Focus(nullptr);
}

TEST_F(InputFieldTest, EveryWayOfLosingTheFocusEndsEditingOnce) {
    struct Case {
        const char* name;
        std::function<void()> loseFocus;
    };
    // The button covers x from -100 to 100 around y = -400 and the field y from 160 to 240, so the
    // press at (-300, 600) meets neither of them.
    const Case cases[] = {
        {"tap elsewhere", [&] { Tap({0, -400}); }},
        {"press on nothing", [&] { Tap({-300, 600}); }},
        {"deactivate", [&] { field->DeactivateInputField(); }},
        {"focus moves on", [&] { input.Focus(nullptr); }},
        {"field disabled", [&] { field->SetEnabled(false); }},
        {"object deactivated", [&] { fieldObject->SetActive(false); }},
        {"not interactable", [&] { field->SetInteractable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases leave the object inactive, the field disabled or not interactable. All three
        // are put back each time, or the tap in Focus would fail in the next case.
        fieldObject->SetActive(true);
        field->SetEnabled(true);
        field->interactable = true;
        ends.clear();
        Focus();
        Type("Zoë");
        c.loseFocus();
        // A frame passes before the checks, so a second notification sent by the field's update
        // would be noticed as well.
        Frame();
        EXPECT_FALSE(field->IsFocused());
        EXPECT_NE(input.Focused(), field);
        EXPECT_EQ(ends, (std::vector<std::string>{field->text}));
        // Two further ways of ending the edit follow, and the count must stay at one.
        field->DeactivateInputField();
        input.Focus(nullptr);
        EXPECT_EQ(ends.size(), 1u);
        field->SetTextWithoutNotify("");
    }
}

TEST_F(InputFieldTest, EscapeRestoresTheTextEditingBeganWith) {
    field->SetText("Alt");
    Focus();
    // Focusing puts the caret at the end, so the text is "Altneu" until Escape takes it back.
    Type("neu");
    Key("Escape");
    EXPECT_EQ(field->text, "Alt");
    // The end is still reported, with the restored text and not the abandoned one.
    EXPECT_EQ(ends, (std::vector<std::string>{"Alt"}));
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFieldTest, ChangesNotifyWithTheText) {
    Object& target = engine.CreateRoot("Listener");
    target.AddComponent<CallProbe>();
    field->onValueChanged = {MakeCall(target, "TakeText")};
    field->onEndEdit = {MakeCall(target, "TakeText"), MakeCall(target, "Ping")};
    Focus();
    Type("hé");
    // The caret now stands between the two letters, so the Backspace that follows removes the h
    // and leaves "é".
    Key("Left");  // moving the caret changes nothing
    Key("Backspace");
    Key("Return");
    // A text typed in one go is one change, whatever its length.
    EXPECT_EQ(changes, (std::vector<std::string>{"hé", "é"}));
    // Two entries come from the value changes and two from the end of the edit, whose calls run in
    // the order of the list.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"text hé", "text é", "text é", "ping"}));
}

TEST_F(InputFieldTest, PlaceholderShowsWhileEmpty) {
    EXPECT_TRUE(placeholder->ActiveSelf());
    // Focus alone does not hide the placeholder; what counts is whether the text is empty, as the
    // return after Backspace shows.
    Focus();
    Type("a");
    EXPECT_FALSE(placeholder->ActiveSelf());
    Key("Backspace");
    EXPECT_TRUE(placeholder->ActiveSelf());
    field->SetText("Tom");
    EXPECT_FALSE(placeholder->ActiveSelf());
}

TEST_F(InputFieldTest, CaretFollowsTheTextAndBlinksOnlyWhileFocused) {
    // The set-up above adds no such child by hand; the field brings its own caret.
    Object* caret = fieldObject->FindPath("Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_FALSE(caret->ActiveSelf());
    Focus();
    Type("Wörter");
    // Where the label puts the caret, in canvas space.
    auto caretX = [&] {
        // The middle of the caret, not its left edge, is compared with the label's cursor
        // position.
        Rect r = caret->WorldRect();
        return r.x + r.w / 2;
    };
    Rect labelRect = label->GetObject().WorldRect();
    EXPECT_TRUE(caret->ActiveSelf());
    // "Wörter" has six code points, so 6 is the position behind the last letter although ö takes
    // two bytes.
    EXPECT_NEAR(caretX(), labelRect.x + label->CursorX(6), 0.01f);
    EXPECT_NEAR(caret->WorldRect().w, 3, 1e-4f);
    EXPECT_GT(caret->WorldRect().h, 20);
    Key("Home");
    EXPECT_NEAR(caretX(), labelRect.x + label->CursorX(0), 0.01f);
    Key("Right");
    EXPECT_NEAR(caretX(), labelRect.x + label->CursorX(1), 0.01f);

    // Blinks at 0.85 cycles a second: shown for the first half of each cycle.
    double period = 1 / 0.85;
    int hidden = 0, shown = 0;
    // A cycle lasts about 1.18 s, so two cycles are 141 frames, roughly 70 shown and 70 hidden.
    // Asking for more than 40 of each leaves room for where in a cycle the count begins.
    for (int i = 0; i < static_cast<int>(period * 60 * 2); ++i) {
        Frame();
        (caret->ActiveSelf() ? shown : hidden)++;
    }
    EXPECT_GT(hidden, 40);
    EXPECT_GT(shown, 40);

    Key("Return");
    // The hidden half of a cycle is only about 35 frames long, so a caret that went on blinking
    // would show up within these 60.
    for (int i = 0; i < 60; ++i) {
        Frame();
        ASSERT_FALSE(caret->ActiveSelf());
    }
}

TEST_F(InputFieldTest, TappingPlacesTheCaret) {
    field->SetText("abcdef");
    Rect labelRect = label->GetObject().WorldRect();
    // The tap that focuses keeps the caret at the end, so a prefilled word is continued.
    Tap({labelRect.x + 1, 200});
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(field->CaretPosition(), 6);
    // The same tap on the already focused field does move the caret, here to the start.
    Tap({labelRect.x + 1, 200});
    EXPECT_EQ(field->CaretPosition(), 0);
    // Two units left of the midpoint between positions 3 and 4 is nearer to 3: a tap picks the
    // closest gap between characters.
    Tap({labelRect.x + (label->CursorX(3) + label->CursorX(4)) / 2 - 2, 200});
    EXPECT_EQ(field->CaretPosition(), 3);
    // This point lies beyond the last letter, which gives the end of the text.
    Tap({labelRect.x + labelRect.w - 2, 200});
    EXPECT_EQ(field->CaretPosition(), 6);
    EXPECT_TRUE(ends.empty()) << "taps on the focused field keep it focused";
}

TEST_F(InputFieldTest, ContentTypesFilterAndShow) {
    struct Case {
        const char* name;
        InputField::ContentType type;
        std::string typed;
        std::string text;
        std::string shown;
    };
    using T = InputField::ContentType;
    // The minus counts only at the front, so "-12a3-4" becomes "-1234". A comma is taken as the
    // decimal point, so the later point in "3,14.15" is dropped. Names start a new capital after a
    // space but not after a hyphen, and lose digits while keeping the space before them. Hidden
    // types change only the label, one star per character; the field's text stays readable to
    // code.
    const Case cases[] = {
        {"integer", T::IntegerNumber, "-12a3-4", "-1234", "-1234"},
        {"decimal takes one point", T::DecimalNumber, "3,14.15", "3.1415", "3.1415"},
        {"pin is hidden", T::Pin, "12ab34", "1234", "****"},
        {"password is hidden", T::Password, "gehe1m", "gehe1m", "******"},
        {"name capitalises words", T::Name, "anna-lena öz 3", "Anna-lena Öz ", "Anna-lena Öz "},
        {"alphanumeric", T::Alphanumeric, "a-b c9ä", "abc9", "abc9"},
        {"email takes one at sign", T::EmailAddress, "a b@c@d.e", "ab@cd.e", "ab@cd.e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->DeactivateInputField();
        field->SetTextWithoutNotify("");
        field->contentType = c.type;
        Focus();
        Type(c.typed);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(label->text, c.shown);
    }
}

TEST_F(InputFieldTest, TextSetByCodeKeepsTheRules) {
    field->characterLimit = 4;
    field->SetText("Grüß Gott");
    EXPECT_EQ(field->text, "Grüß");
    // SetText notifies with the text already cut to four code points, not with the one passed in.
    EXPECT_EQ(changes, (std::vector<std::string>{"Grüß"}));
    // Written straight into the field (as content or a template does): shown after a frame.
    field->text = "a\nbcdefg";
    Frame();
    // The next frame drops the line break and then applies the limit: "a\nbcdefg" becomes
    // "abcdefg" and then "abcd".
    EXPECT_EQ(field->text, "abcd");
    EXPECT_EQ(label->text, "abcd");
    // The count stays at the one from SetText: correcting a directly written text does not notify.
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(InputFieldTest, ActivateInputFieldFocusesOnlyAnInteractableField) {
    field->interactable = false;
    field->ActivateInputField();
    EXPECT_FALSE(field->IsFocused());
    // The tap is tried as well as the call, since neither may focus a field that is not
    // interactable.
    Tap({200, 200});
    EXPECT_FALSE(field->IsFocused());
    field->interactable = true;
    field->ActivateInputField();
    // The focus is there at once, without a frame in between.
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(input.Focused(), field);
    EXPECT_EQ(field->CaretPosition(), 0);
}

} // namespace
} // namespace kap::test
