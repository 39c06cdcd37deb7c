// The reader's own words on a small story screen: the typing field that stores and echoes a
// word, the gap text that shows the collected words and keeps the story, and the name field.
#include "elements/Tippfeld.h"

#include "StoryScreen.h"
#include "elements/lueckentext.h"
#include "elements/texteingabe.h"
#include "engine/anim/Animation.h"
#include "engine/ui/InputField.h"

namespace kap::test {
namespace {

// The script line's Text is also the key by which Element finds the placed line, so the tests look
// it up with this unfilled string. NAME and ADJEKTIV are gaps to be filled from the store. The
// double space after the comma is deliberate: the expected text has a single one there.
constexpr const char* kGap = "Ich bin NAME,  ein ADJEKTIV Held.";

// Words travel from the input field through the store into the gap text. The store key is the
// variable name followed by the save slot, so NAME typed in slot 1 is kept as "NAME1", and the
// finished passage is kept as "story1".
class WordsTest : public StoryScreen {
protected:
    // Places the typing line and leaves the story waiting there. Words that should already be
    // offered must be put into the store before this call.
    void StartTyping() {
        WriteScript("woerter", {
                                   {{"Typ", "tippfeld"}, {"Text", "NAME"}, {"Folgetext", "2"}},
                                   {{"Typ", "lueckentext"}, {"Text", kGap}, {"Folgetext", "3"}},
                                   {{"Typ", "tafelbild"}},
                               });
        Start("woerter");
        element = Require(Element("NAME"), "the typing line was not placed");
        field = Require(element->GetComponent<Tippfeld>(), "the typing element has no Tippfeld");
        input = Require(Require(element->FindChild("Feld"), "no \"Feld\"")->GetComponent<InputField>(),
                        "\"Feld\" has no InputField");
    }
    // Plain pointers into the placed element. Once RemoveMe has run and the frame has ended they
    // must not be used; the tests then ask Element by text instead.
    Object* element = nullptr;
    Tippfeld* field = nullptr;
    InputField* input = nullptr;
};

TEST_F(WordsTest, AWordTypedEarlierInTheSlotIsOfferedAgain) {
    store->SetString("NAME1", "Alex");
    // A second slot's word shows that the lookup goes by slot and not just by name: slot 1 is
    // played, so "Alex" is offered and not "Bo".
    store->SetString("NAME2", "Bo");
    StartTyping();
    EXPECT_EQ(field->TargetWort, "NAME");
    EXPECT_EQ(field->NaechsteZeile, 2);
    EXPECT_EQ(field->SourceField.Get(), input);
    EXPECT_EQ(input->GetText(), "Alex");
}

TEST_F(WordsTest, ANewWordIsStoredReportedEchoedAndTheStoryGoesOn) {
    StartTyping();
    EXPECT_EQ(input->GetText(), "");
    input->SetText("Mia");
    Tap(*element->FindChild("Fertig"));
    EXPECT_EQ(element->GetComponent<Animation>()->CurrentState(), "ausblenden");
    // The template's fade: SaveWord at 0.1 s, GeheWeiter at 0.2 s, RemoveMe at 0.3 s.
    Run(0.15f);
    // At 0.15 s only SaveWord has run, so the store and the event can be checked before the story
    // moves on.
    EXPECT_EQ(store->GetString("NAME1"), "Mia");
    ASSERT_EQ(analytics.Count("NAME"), 1);
    for (auto& e : analytics.Events()) {
        if (e.name == "NAME") {
            EXPECT_EQ(std::get<std::string>(e.entries.at("beschreibung")), "Mia");
        }
    }
    // Now at 0.25 s, after GeheWeiter but before RemoveMe; the next step to 0.35 s passes the
    // removal.
    Run(0.1f);
    ASSERT_NE(Element("Mia"), nullptr) << "the word is echoed as the reader's answer";
    Run(0.1f);
    EXPECT_EQ(Element("NAME"), nullptr);
    // One second after the echo the gap text shows the word in capitals and italics.
    Run(0.95f);
    Object* gap = Element(kGap);
    ASSERT_NE(gap, nullptr);
    // ADJEKTIV was never typed, so its gap becomes an empty pair of italic tags rather than
    // keeping the variable name.
    const std::string expected = "Ich bin <i>MIA</i>, ein <i></i> Held.";
    EXPECT_EQ(gap->FindChild("Text")->GetComponent<Text>()->GetText(), expected);
    EXPECT_EQ(gap->GetComponent<Text>()->GetText(), expected);
    // The text exists twice: the child "Text" shows it, while the copy on the element itself is
    // fully transparent. That hidden copy is the one RemoveMe stores.
    EXPECT_EQ(gap->GetComponent<Text>()->color.a, 0);
    EXPECT_EQ(store->GetString("story1"), expected);
}

TEST_F(WordsTest, AnEmptyFieldDoesNotLeave) {
    StartTyping();
    Tap(*element->FindChild("Fertig"));
    EXPECT_EQ(element->GetComponent<Animation>()->CurrentState(), "");
    // Two seconds are far more than the 0.3 s fade, so a save or removal started by the tap would
    // have happened by now.
    Run(2);
    EXPECT_NE(Element("NAME"), nullptr);
    EXPECT_FALSE(store->HasKey("NAME1"));
    EXPECT_EQ(analytics.Count("NAME"), 0);
}

TEST_F(WordsTest, SaveWordUsesTheSlotAndTheVariableName) {
    StartTyping();
    // The slot and the variable name change after the line was placed, so SaveWord has to read
    // both when it is called: the key is "ADJEKTIV3".
    Game()->SetSaveGame(3);
    field->SetTargetWort("ADJEKTIV");
    input->SetText("mutig");
    ASSERT_TRUE(CallByName(*element, "SaveWord"));
    EXPECT_EQ(store->GetString("ADJEKTIV3"), "mutig");
    EXPECT_EQ(analytics.Count("ADJEKTIV"), 1);
    EXPECT_FALSE(store->HasKey("NAME1"));
}

TEST_F(WordsTest, TheGapTextPlacesItsFeetAndKeepsTheStoryWhenRemoved) {
    // Letters outside ASCII check the capitals: "zoë" must become "ZOË", which a bytewise
    // upper-casing of UTF-8 would miss.
    store->SetString("NAME1", "zoë");
    store->SetString("ADJEKTIV1", "kühn");
    WriteScript("luecke", {{{"Typ", "lueckentext"}, {"Text", kGap}, {"Folgetext", "2"}}, {{"Typ", "tafelbild"}}});
    Start("luecke");
    Object* gap = Element(kGap);
    ASSERT_NE(gap, nullptr);
    auto* passage = gap->GetComponent<lueckentext>();
    Object* feet = passage->tempFuesse.Get();
    ASSERT_NE(feet, nullptr);
    // The feet hang in the column beside the passage, not below it, so destroying the passage
    // alone would leave them behind; RemoveMe has to take them along.
    EXPECT_EQ(feet->Parent(), Column());
    EXPECT_EQ(feet->name, "Fuesse(Clone)");
    EXPECT_EQ(feet->localPosition.x, 57);
    EXPECT_EQ(feet->localPosition.y, -68);
    EXPECT_EQ(feet->localPosition.z, 0);
    EXPECT_FLOAT_EQ(feet->localScale.x, 1.6f);
    EXPECT_FLOAT_EQ(feet->localScale.z, 1.6f);
    EXPECT_EQ(passage->myContent.Get(), Column());
    EXPECT_EQ(store->GetString("story1"), "Ich bin <i>ZOË</i>, ein <i>KÜHN</i> Held.");

    // Changing the text after the story was stored shows that RemoveMe writes what the element
    // holds at that moment, not the passage built at the start.
    gap->GetComponent<Text>()->SetText("Ich bin <i>ZOË</i>, fertig.");
    ASSERT_TRUE(CallByName(*gap, "lueckentext.RemoveMe"));
    EXPECT_EQ(store->GetString("story1"), "Ich bin <i>ZOË</i>, fertig.");
    Run(kFrame);
    EXPECT_EQ(Element(kGap), nullptr);
    EXPECT_EQ(Element("Fuesse(Clone)"), nullptr);
}

TEST_F(WordsTest, TheNameFieldStoresThePlayerNameOfTheSlot) {
    LoadScreen();
    Game()->SetSaveGame(2);
    Object& panel = Column()->CreateChild("Namensfeld");
    // The panel stays inactive while it is put together, so its components start up only when the
    // input field is in place.
    panel.SetActive(false);
    Object& entry = panel.CreateChild("Eingabe");
    auto& input = entry.AddComponent<InputField>();
    auto& name = panel.AddComponent<texteingabe>();
    panel.SetActive(true);
    Run(kFrame);
    EXPECT_EQ(name.myGameSystem.Get(), Game());
    input.SetText("Robin");
    ASSERT_TRUE(CallByName(panel, "texteingabe.SaveName"));
    EXPECT_EQ(store->GetString("SPIELERNAME2"), "Robin");
    ASSERT_TRUE(CallByName(panel, "RemoveMe"));
    Run(kFrame);
    EXPECT_EQ(Element("Namensfeld"), nullptr);
}

TEST_F(WordsTest, MissingInputFieldsAndTemplatesAreLogged) {
    LoadScreen();
    Object& o = Column()->CreateChild("Leer");
    auto& typing = o.AddComponent<Tippfeld>();
    auto& name = o.AddComponent<texteingabe>();
    auto& gap = o.AddComponent<lueckentext>();
    // Capturing begins after the components were added, so the messages come from the calls below.
    LogCapture log;
    typing.SetTargetWort("NAME");
    typing.SaveWord();
    typing.GoOnWithTheShow();
    EXPECT_TRUE(log.Contains("has no input field (SourceField)")) << log.Text();
    name.SaveName();
    EXPECT_TRUE(log.Contains("texteingabe on \"Canvas/Content/Leer\" has no input field")) << log.Text();
    // A passage without text still removes its object; only the storing is skipped, with a
    // message.
    gap.RemoveMe();
    EXPECT_TRUE(log.Contains("the story text is not stored")) << log.Text();
    Run(kFrame);
    EXPECT_EQ(Element("Leer"), nullptr);
    EXPECT_FALSE(store->HasKey("NAME1"));
}

} // namespace
} // namespace kap::test
