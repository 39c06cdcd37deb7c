// The extras: the reviews' title and list tables and their order, the credit lines, the tall-
// screen layout at aspects 0.51 and 0.52, and the small one-line behaviours.

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "extras/ExtrasClasses.h"
#include "extras/Namensklau.h"
#include "extras/Testimonials.h"
#include "support/StoryStage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kap::test {
namespace {

// ---- the tables

struct TitleCase {
    const char* name;
    // Held keywords, each between bars as in "|mond|baum|"; the empty string stands for a reader
    // who holds none.
    const char* choices;
    const char* title;
};

class GameTitle : public ::testing::TestWithParam<TitleCase> {};

// Calls the static GameTitle directly on the string, so these cases need neither a stage nor a
// scene.
TEST_P(GameTitle, FollowsTheFirstHeldKeyword) {
    EXPECT_EQ(Testimonials::GameTitle(GetParam().choices), GetParam().title);
}

// The rows fix the ranking: "baum" wins over "space" and "spacetoast" although it stands second in
// its string. "deliveryboy" must not be taken for "delivery", which is a prefix of it. Titles are
// compared exactly, so the single ellipsis character of the delivery boy and the three full stops
// of the fallback title are not interchangeable.
INSTANTIATE_TEST_SUITE_P(
    Reviews, GameTitle,
    ::testing::Values(TitleCase{"Tree", "|mond|baum|", "Grow a Tree"},
                      TitleCase{"TreeAndSpace", "|space|baum|spacetoast|", "Grow a Tree"},
                      TitleCase{"Toast", "|space|spacetoast|", "Pineapple Space Toast"},
                      TitleCase{"Crust", "|space|spacecrust|delivery|", "Hawaiian Space-Crust"},
                      TitleCase{"Delivery", "|space|delivery|", "Space Delivery"},
                      TitleCase{"DeliveryBoy", "|space|deliveryboy|", "Super Delivery Boy \u2026 in Space"},
                      TitleCase{"NoKeyword", "", "Space Wars ... in Space"},
                      TitleCase{"OnlyOtherKeywords", "|mond|kaffee|", "Space Wars ... in Space"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    const char* choices;
    Testimonials::List list;
    // What ChooseList is expected to write through its two pointers, beside the list it returns.
    bool space, story;
};

class ReviewList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReviewList, FollowsGameAndMode) {
    // Both flags start as false, so a true that comes back was written by ChooseList.
    bool space = false, story = false;
    EXPECT_EQ(Testimonials::ChooseList(GetParam().choices, &space, &story), GetParam().list);
    EXPECT_EQ(space, GetParam().space);
    EXPECT_EQ(story, GetParam().story);
}

using L = Testimonials::List;
// Without "space" and "baum" the answer is SpaceStory with both flags true, even though "story" is
// not held. With both games held the space lists win, so "|baum|space|" gives SpaceGeld, whereas
// GameTitle lets "baum" win for the title.
INSTANTIATE_TEST_SUITE_P(
    Reviews, ReviewList,
    ::testing::Values(ListCase{"SpaceInStoryMode", "|space|story|", L::SpaceStory, true, true},
                      ListCase{"SpaceForMoney", "|space|geld|", L::SpaceGeld, true, false},
                      ListCase{"NeitherGame", "|mond|", L::SpaceStory, true, true},
                      ListCase{"NeitherGameNoStory", "", L::SpaceStory, true, true},
                      ListCase{"TreeInStoryMode", "|baum|story|", L::BaumStory, false, true},
                      ListCase{"TreeForMoney", "|baum|", L::BaumGeld, false, false},
                      ListCase{"TreeAndSpaceTakeTheShooterLists", "|baum|space|", L::SpaceGeld, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- behaviours on a small screen

class ExtrasStage : public StoryStage {
protected:
    ExtrasStage() : StoryStage({"", {}, RegisterExtrasClasses}) {}
    // The screen size is set through a static call and would outlast the test. The tall layouts
    // change it, so the usual 750 x 1334 is put back before the stage goes down.
    void TearDown() override {
        Camera::SetScreenSize(750, 1334);
        StoryStage::TearDown();
    }

    // A screen of that name with these root objects and "GameSystem" (slot 1), one frame run.
    void Show(const std::string& screen, const std::string& objects, const std::string& choices = "",
              const std::string& language = "") {
        // Tests put names such as SPIELERNAME1 into the store before they call Show, so this one
        // Save comes after those as well as after the language.
        store->SetString("Language", language);
        store->Save();
        engine->NewEmptyScene(screen);
        // The GameSystem entry ends in a comma, so objects must hold at least one JSON object and
        // no comma of its own at the end; an empty string would not parse.
        auto result = SceneLoader::ParseScene(
            nlohmann::json::parse(R"({"objects": [{"name": "GameSystem", "components": [{"type": "GameSystem"}]}, )" +
                                  objects + "]}"),
            "extras.json", engine->resources);
        Require(result.errors == 0, "the screen has content errors");
        // Each root is moved into the engine, so result.roots holds nothing usable after this
        // loop.
        for (auto& root : result.roots)
            engine->AddRoot(std::move(root));
        // The choices go in after the roots are added and before the first frame, so that
        // components which read them in that frame find them.
        Game()->myChoices = choices;
        Step();
    }
    // Stops with the object's name if it is missing. The object must also carry a Text, since the
    // callers use the returned pointer at once.
    Text* Label(const std::string& name) { return Require(FindAny(name), name)->GetComponent<Text>(); }
    // False for an object that is gone as well as for one that is switched off, itself or through
    // a parent. Tests that must tell the two apart compare FindAny with nullptr.
    bool Shown(const std::string& name) {
        Object* o = FindAny(name);
        return o && o->ActiveInHierarchy();
    }
};

std::string ReviewScreen() {
    std::string entries;
    // Every entry starts with a comma because the entries are appended behind "Back" in the list
    // of children.
    for (const char* list : {"SpaceStory", "SpaceGeld", "BaumStory", "BaumGeld"})
        for (int n = 0; n < 4; ++n)
            entries += std::string(R"(, {"name": ")") + list + std::to_string(n) +
                       R"(", "active": false, "components": [{"type": "Animation", "states": [
                         {"name": "Werbung_Raus", "length": 0.3, "tracks": [{"property": "active", "keys": [[0, true], [0.3, false]]}]}]}]})";
    // Turns a list's name into the JSON array of its paths: "BaumGeld" becomes ["Panel/BaumGeld0",
    // "Panel/BaumGeld1", "Panel/BaumGeld2", "Panel/BaumGeld3"]. These paths must match the names
    // given to the entries above.
    auto list = [](const char* l) {
        std::string out = "[";
        for (int n = 0; n < 4; ++n)
            out += std::string(n ? ", " : "") + "\"Panel/" + l + std::to_string(n) + "\"";
        return out + "]";
    };
    // "Menu" and "Back" start switched off, so a test that sees them later knows that the panel
    // brought them in.
    return R"({"name": "Panel", "components": [{"type": "Testimonials", "Spielefirma": "Panel/Firma",
        "NaechsterKnopf": "Panel/Plus", "Hauptmenu": "Panel/Menu", "ZurueckMenu": "Panel/Back",
        "SpaceStory": )" + list("SpaceStory") + R"(, "SpaceGeld": )" + list("SpaceGeld") +
           R"(, "BaumStory": )" + list("BaumStory") + R"(, "BaumGeld": )" + list("BaumGeld") + R"(}],
      "children": [{"name": "Firma", "components": [{"type": "Text"}]},
                   {"name": "Plus", "components": [{"type": "Button"}]},
                   {"name": "Menu", "active": false}, {"name": "Back", "active": false})" +
           entries + "]}";
}

class ReviewsTest : public ExtrasStage {
protected:
    // Collects names in the fixed order of the lists, not in the order in which the reviews
    // appeared. Two names come back while one review is still on its way out.
    std::vector<std::string> ShownReviews() {
        std::vector<std::string> shown;
        for (const char* list : {"SpaceStory", "SpaceGeld", "BaumStory", "BaumGeld"})
            for (int n = 0; n < 4; ++n)
                if (Shown(list + std::to_string(n)))
                    shown.push_back(list + std::to_string(n));
        return shown;
    }
    // Needs "Plus" to be there still; after the last review it is gone, and the test then asks
    // Find instead.
    bool PlusResponds() { return Require(Find("Plus"), "Plus")->GetComponent<Button>()->interactable; }
    // Calls the method directly rather than through the button, so a button that does not respond
    // would not hold this press back.
    void Press() { Require(Find("Panel"), "Panel")->GetComponent<Testimonials>()->ShowNextTestimonial(); }
};

TEST_F(ReviewsTest, FourReviewsThenTheMenuButtons) {
    store->SetString("SPIELERNAME1", "Lena");
    // "baum" with "story" selects the BaumStory list, and "baum" also gives the title in the next
    // check.
    Show("5_Ergebnis", ReviewScreen(), "|baum|story|");
    EXPECT_EQ(Label("Firma")->GetText(), "Grow a Tree von Lena");
    EXPECT_EQ(ShownReviews(), (std::vector<std::string>{"BaumStory0"}));

    Press();
    EXPECT_FALSE(PlusResponds());
    // Half a second is longer than the 0.3 seconds of the way out, so the first review must be off
    // by now, while the second one stays.
    Run(0.5f);
    EXPECT_EQ(ShownReviews(), (std::vector<std::string>{"BaumStory1"}));  // the one before went out
    // Together with the half second above this makes 2.1 seconds since the press, after which the
    // button must respond again.
    Run(1.6f);
    EXPECT_TRUE(PlusResponds());

    Press();
    // Waits out the same 2.1 seconds, so that the third press comes when the button responds
    // again.
    Run(2.1f);
    Press();
    // A single frame after the last press the button is already gone, but BaumStory2 is still
    // within its 0.3 seconds, so two reviews show at once.
    Step();
    EXPECT_EQ(Find("Plus"), nullptr);
    EXPECT_EQ(ShownReviews(), (std::vector<std::string>{"BaumStory2", "BaumStory3"}));
    EXPECT_FALSE(Shown("Menu"));
    // The menu buttons come with a delay: absent one frame after the last press, present about two
    // seconds later, when BaumStory2 has gone out too.
    Run(2.05f);
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_TRUE(Shown("Back"));
    EXPECT_EQ(ShownReviews(), (std::vector<std::string>{"BaumStory3"}));
}

// No player name is stored, so the line ends right after "by ", with its space. Holding "space"
// without "story" leads to the SpaceGeld list.
TEST_F(ReviewsTest, TheTitleLineSpeaksEnglishAndNamesNobodyWithoutAName) {
    Show("5_Ergebnis", ReviewScreen(), "|space|spacetoast|", "EN");
    EXPECT_EQ(Label("Firma")->GetText(), "Pineapple Space Toast by ");
    EXPECT_EQ(ShownReviews(), (std::vector<std::string>{"SpaceGeld0"}));
}

TEST_F(ReviewsTest, WithoutTheGameStateNothingHappens) {
    // Builds the scene by hand because Show always adds a GameSystem, and this test is about a
    // panel without one.
    engine->NewEmptyScene("5_Ergebnis");
    auto result = SceneLoader::ParseScene(nlohmann::json::parse("{\"objects\": [" + ReviewScreen() + "]}"),
                                          "extras.json", engine->resources);
    for (auto& root : result.roots)
        engine->AddRoot(std::move(root));
    Step();
    EXPECT_TRUE(ShownReviews().empty());
    EXPECT_EQ(Label("Firma")->GetText(), "");
}

// ---- credits

std::string CreditsScreen() {
    // Roles and names stand in two texts side by side, line for line, and both end in a line break
    // so that an added line starts on its own. Inside the raw string \n is still a JSON escape;
    // the parser turns it into the break.
    return R"({"name": "Abspann", "children": [
        {"name": "Logo", "components": [{"type": "Image"}, {"type": "AudioSource"}]},
        {"name": "Studio", "components": [{"type": "Text"}]},
        {"name": "Credits", "components": [{"type": "Text", "text": "Bilder\nTöne\n"}]},
        {"name": "Credits2", "components": [{"type": "Text", "text": "du\ndu\n"}]},
        {"name": "Idee", "components": [{"type": "Text", "text": "Nachspann <wert>"}, {"type": "Namensklau"}]},
        {"name": "Namen", "components": [
          {"type": "CompanyName", "StudioLogo": "Abspann/Logo", "OtherText": "Abspann/Studio"},
          {"type": "CreditsName"}]}]})";
}

struct CreditsCase {
    const char* name;
    const char* studio;
    const char* muse;
    const char* language;
    const char* roles;
    const char* names;
    // Whether the "Logo" object still exists after the second frame.
    bool logoKept;
    // Whether the kept logo is enlarged to 1.3; not looked at when the logo is gone.
    bool logoIsMuse;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const CreditsCase& c, std::ostream* os) { *os << c.name; }

// ExtrasStage is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class Credits : public ExtrasStage, public ::testing::WithParamInterface<CreditsCase> {};

TEST_P(Credits, PutTheReadersWordsIntoTheLines) {
    const CreditsCase& c = GetParam();
    store->SetString("STUDIONAME1", c.studio);
    store->SetString("MUSE1", c.muse);
    store->SetString("SPIELERNAME1", "Lena");
    Show("5_Ergebnis", CreditsScreen(), "", c.language);
    EXPECT_EQ(Label("Credits")->GetText(), c.roles);
    EXPECT_EQ(Label("Credits2")->GetText(), c.names);
    EXPECT_EQ(Label("Studio")->GetText(), c.studio);
    // The texts are checked after the first frame, the logo after a second one, which leaves a
    // removal time to take effect.
    Step();
    Object* logo = FindAny("Logo");
    ASSERT_EQ(logo != nullptr, c.logoKept);
    if (logo) {
        EXPECT_EQ(logo->localScale.x, c.logoIsMuse ? 1.3f : 1.0f);
    }
}

// Roles and names must grow by the same number of lines or they would no longer stand side by
// side: with both words stored each text has four lines, the muse before the studio. A studio name
// removes the logo even when there is a muse. English changes the added "Produziert von", while
// "Muse" and the lines already there stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Extras, Credits,
    ::testing::Values(
        CreditsCase{"NothingStored", "", "", "", "Bilder\nTöne\n", "du\ndu\n", true, false},
        CreditsCase{"StudioOnly", "Sternenstaub", "", "", "Bilder\nTöne\nProduziert von", "du\ndu\nSternenstaub", false, false},
        CreditsCase{"MuseOnly", "", "Oma Hilde", "", "Bilder\nTöne\nMuse", "du\ndu\nOma Hilde", true, true},
        CreditsCase{"Both", "Sternenstaub", "Oma Hilde", "", "Bilder\nTöne\nMuse\nProduziert von",
                    "du\ndu\nOma Hilde\nSternenstaub", false, false},
        CreditsCase{"BothInEnglish", "Sternenstaub", "Oma Hilde", "EN", "Bilder\nTöne\nMuse\nProduced by",
                    "du\ndu\nOma Hilde\nSternenstaub", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtrasStage, TheIdeaLineNamesTheReaderOrTheConfiguredPerson) {
    // With no player name stored, "<wert>" gives way to the phrase and the configured name. The
    // expectation asks IdeaName for it, so the name can change without touching this test.
    Show("5_Ergebnis", CreditsScreen());
    EXPECT_EQ(Label("Idee")->GetText(), "Nachspann Nach einer Idee von \n" + Namensklau::IdeaName());
    // Without this check an empty configured name would pass the comparison above with a line that
    // names nobody.
    EXPECT_FALSE(Namensklau::IdeaName().empty());

    Restart();
    store->SetString("SPIELERNAME1", "Lena");
    Show("5_Ergebnis", CreditsScreen(), "", "EN");
    EXPECT_EQ(Label("Idee")->GetText(), "Nachspann Based on an idea by \nLena");
}

TEST_F(ExtrasStage, TheMuseLogoIsSilentAndLarger) {
    store->SetString("MUSE1", "Oma Hilde");
    // The sound has to exist before Show, because the scene refers to it as "fx/jingle".
    WriteSound("jingle");
    Show("5_Ergebnis", R"({"name": "Abspann", "children": [
        {"name": "Logo", "components": [{"type": "Image"}, {"type": "AudioSource", "clip": "fx/jingle"}]},
        {"name": "Namen", "components": [{"type": "CompanyName", "StudioLogo": "Abspann/Logo"}]}]})");
    Object* logo = Require(FindAny("Logo"), "Logo");
    // A recorded play shows that the clip was found and started; only then does the missing clip
    // at the end mean that it was taken away.
    EXPECT_FALSE(audio.plays.empty()) << "the jingle started as the logo woke";
    EXPECT_FLOAT_EQ(logo->localScale.x, 1.3f);
    EXPECT_FLOAT_EQ(logo->localScale.y, 1.3f);
    EXPECT_FLOAT_EQ(logo->localScale.z, 1.3f);
    EXPECT_FALSE(logo->GetComponent<AudioSource>()->clip);
}

// ---- tall screens

std::string StoryLayout() {
    // The two scalers start at 0.5 and 1, neither of them 0, so a match of 0 on a tall screen
    // proves that both entries of Felder were changed. The other start values also differ from
    // their tall ones, so an untouched object is recognisable.
    return R"({"name": "Canvas", "rect": {"size": [750, 1334]}, "components": [
        {"type": "CanvasScaler", "match": 0.5},
        {"type": "ResolutionFix", "myContent": "Canvas/Content", "Felder": ["Canvas", "Canvas/Zweites"],
         "TextFelder": ["Canvas/Studio", "Canvas/präsentiert"], "WeisseLinie": "Canvas/Linie",
         "WartePfeil": "Canvas/Pfeil", "GrowTreeTitle": "Canvas/Titel", "VorlixWeg": "Canvas/Schild",
         "CamOben": "Canvas/Oben", "CamUnten": "Canvas/Unten"}],
      "children": [
        {"name": "Content", "components": [{"type": "Content_Script"}]},
        {"name": "Zweites", "rect": {"size": [10, 10]}, "components": [{"type": "CanvasScaler", "match": 1}]},
        {"name": "Studio", "rect": {"size": [10, 10]}, "components": [{"type": "Text", "text": "A"}]},
        {"name": "präsentiert", "rect": {"size": [10, 10]}, "components": [{"type": "Text", "text": "B"}]},
        {"name": "Linie", "position": [0, 600]}, {"name": "Pfeil", "position": [0, -500]},
        {"name": "Titel", "position": [1, 2]}, {"name": "Schild", "position": [3, 4]},
        {"name": "Oben", "active": false}, {"name": "Unten", "active": false}]})";
}

struct TallCase {
    const char* name;
    int width, height;
    bool tall;
};

void PrintTo(const TallCase& c, std::ostream* os) { *os << c.name; }

class TallLayout : public ExtrasStage, public ::testing::WithParamInterface<TallCase> {};

TEST_P(TallLayout, OnTheStoryScreen) {
    // The size must be set before Show, whose first frame already lays out the screen.
    Camera::SetScreenSize(GetParam().width, GetParam().height);
    Show("Interpreter", StoryLayout());
    bool tall = GetParam().tall;
    float aspect = static_cast<float>(GetParam().width) / GetParam().height;
    EXPECT_EQ(FindAny("Content")->GetComponent<Content_Script>()->HauptKameraAspect, tall);
    EXPECT_FLOAT_EQ(FindAny("Canvas")->GetComponent<CanvasScaler>()->match, tall ? 0 : 0.5f);
    EXPECT_FLOAT_EQ(FindAny("Zweites")->GetComponent<CanvasScaler>()->match, tall ? 0 : 1);
    // The shift depends on the aspect: at 510 x 1000 the line goes to 600 + 0.51 * 28 = 614.28, at
    // 450 x 900 to 614.
    EXPECT_FLOAT_EQ(FindAny("Linie")->localPosition.y, tall ? 600 + aspect * 28 : 600);
    EXPECT_FLOAT_EQ(FindAny("Pfeil")->localPosition.y, tall ? -535 : -500);
    EXPECT_EQ(Shown("Oben"), tall);
    EXPECT_EQ(Shown("Unten"), tall);
    EXPECT_EQ(Label("Studio")->GetText(), "A") << "only the intro's texts move";
    EXPECT_FLOAT_EQ(FindAny("Titel")->localPosition.x, 1) << "only the tree's title moves";
}

TEST_P(TallLayout, OnTheIntroAndTheTreeScreen) {
    Camera::SetScreenSize(GetParam().width, GetParam().height);
    bool tall = GetParam().tall;
    Show("2_Intro", StoryLayout());
    // Once per entry of Felder (two here): five line breaks, and eight more unless "präsentiert".
    EXPECT_EQ(Label("Studio")->GetText(), tall ? std::string(26, '\n') + "A" : "A");
    EXPECT_EQ(Label("präsentiert")->GetText(), tall ? std::string(10, '\n') + "B" : "B");
    // On the intro the line stays put even on a tall screen, unlike on the story screen above.
    EXPECT_FLOAT_EQ(FindAny("Linie")->localPosition.y, 600);

    Restart();
    // Set again after Restart and before Show, so that the second screen is laid out at this
    // case's size too.
    Camera::SetScreenSize(GetParam().width, GetParam().height);
    Show("GrowTree", StoryLayout());
    Vec3 title = FindAny("Titel")->localPosition, sign = FindAny("Schild")->localPosition;
    using V = std::vector<float>;
    // Title and sign move to fixed places on a tall screen. Putting the four numbers into one
    // vector makes a failure print them together.
    EXPECT_EQ((V{title.x, title.y, sign.x, sign.y}), (tall ? V{40, 610, 0, -2.45f} : V{1, 2, 3, 4}));
    EXPECT_FALSE(Shown("Oben"));
}

TEST_P(TallLayout, OnTheDrawingBoard) {
    Camera::SetScreenSize(GetParam().width, GetParam().height);
    Show("Interpreter", R"({"name": "Brett", "components": [{"type": "ResolutionFixMalprogramm",
        "WeisserStrichLinks": "Brett/L", "WeisserStrichRechts": "Brett/R", "WeisserStrichUnten": "Brett/U",
        "MyDrawingController": "Brett/Flaeche"}],
      "children": [{"name": "L"}, {"name": "R"}, {"name": "U"}, {"name": "Flaeche"}]})");
    bool tall = GetParam().tall;
    // Gives x and y of the position and then the three scales; the depth of the position is not
    // covered.
    auto at = [&](const char* name) {
        Object* o = FindAny(name);
        return std::vector<float>{o->localPosition.x, o->localPosition.y, o->localScale.x, o->localScale.y, o->localScale.z};
    };
    using V = std::vector<float>;
    const V untouched{0, 0, 1, 1, 1};
    // The left and right strokes mirror each other at -400 and 400 with the same scale, the lower
    // one moves without being scaled, and the drawing area is moved and scaled.
    EXPECT_EQ(at("L"), (tall ? V{-400, 70, 2.05f, 0.75f, 1} : untouched));
    EXPECT_EQ(at("R"), (tall ? V{400, 70, 2.05f, 0.75f, 1} : untouched));
    EXPECT_EQ(at("U"), (tall ? V{0, -400, 1, 1, 1} : untouched));
    EXPECT_EQ(at("Flaeche"), (tall ? V{0, 65, 80, 1, 90} : untouched));
}

// The limit lies between 0.51, which is tall, and 0.52, which is not. 750 / 1334 is about 0.56 and
// so keeps the layout, while 450 / 900 is 0.5 and changes it.
INSTANTIATE_TEST_SUITE_P(Extras, TallLayout,
                         ::testing::Values(TallCase{"Aspect051IsTall", 510, 1000, true},
                                           TallCase{"Aspect052IsNot", 520, 1000, false},
                                           TallCase{"PhoneShapeIsNot", 750, 1334, false},
                                           TallCase{"Window450x900IsTall", 450, 900, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- one-line behaviours

TEST_F(ExtrasStage, OneLineBehaviours) {
    Show("2_Intro", R"({"name": "Seite", "components": [
        {"type": "Starte_Seite", "ErstesObjekt": "Seite/Erste"},
        {"type": "SwitchOffButtons", "myButtons": ["Seite/A", "Seite/B", "Seite/C"]},
        {"type": "ColorTextChange", "myUnterText": "Seite/Phrase", "HauptText": "Seite/Haupt"},
        {"type": "OpenURL"}],
      "children": [{"name": "Erste", "active": false},
        {"name": "A", "components": [{"type": "Button"}]}, {"name": "B", "components": [{"type": "Button"}]},
        {"name": "C", "components": [{"type": "Button"}]},
        {"name": "Phrase", "components": [{"type": "Text", "text": "Mond"}]},
        {"name": "Haupt", "components": [{"type": "Text", "text": "Der Mond, der Mond, die Sonne."}]}]})");
    Step();
    EXPECT_TRUE(Shown("Erste"));
    // Of the three buttons listed, the first two go off and the third stays.
    EXPECT_FALSE(Shown("A"));
    EXPECT_FALSE(Shown("B"));
    EXPECT_TRUE(Shown("C"));
    Object* page = FindAny("Seite");
    // Calls the method by its "Class.Method" name through the registry instead of in C++, so this
    // also checks that the name is registered.
    ASSERT_TRUE(ClassRegistry::Instance().Call(*page, "SwitchOffButtons.Aktivieren", {}, CallOrigin{"test", ""}));
    EXPECT_TRUE(Shown("A"));
    EXPECT_TRUE(Shown("B"));
    // Both occurrences of the phrase are coloured, not just the first, and the object that
    // supplied the phrase is gone afterwards.
    EXPECT_EQ(Label("Haupt")->GetText(), "Der <color=#000000>Mond</color>, der <color=#000000>Mond</color>, die Sonne.");
    EXPECT_EQ(FindAny("Phrase"), nullptr);
    ASSERT_TRUE(ClassRegistry::Instance().Call(*page, "OpenURL.OpenmyURL", std::string("https://example.org/"),
                                               CallOrigin{"test", ""}));
    // The address lands in the stage's platform record, where the test can read it back.
    EXPECT_EQ(platform.openedUrls, (std::vector<std::string>{"https://example.org/"}));
}

TEST_F(ExtrasStage, APhraseThatDoesNotOccurLeavesTheTextAndStillGoes) {
    Show("2_Intro", R"({"name": "Seite", "components": [
        {"type": "ColorTextChange", "myUnterText": "Seite/Phrase", "HauptText": "Seite/Haupt"}],
      "children": [{"name": "Phrase", "components": [{"type": "Text", "text": "Sterne"}]},
        {"name": "Haupt", "components": [{"type": "Text", "text": "Der Mond."}]}]})");
    // The phrase's object must go even without a match; otherwise "Sterne" would be left standing
    // on the page.
    Step();
    EXPECT_EQ(Label("Haupt")->GetText(), "Der Mond.");
    EXPECT_EQ(FindAny("Phrase"), nullptr);
}

} // namespace
} // namespace kap::test
