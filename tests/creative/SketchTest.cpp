// The sketches of the reader's game on the story screen: which picture each part of every sketch
// shows, with and without the reader's drawings and for each choice that changes them; the
// heading in the title bar; the recordings they play.

#include "WorkshopRun.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/gfx/PngCodec.h"
#include "engine/platform/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>
#include <set>

namespace kap::test {
namespace {

// Runs the story screen on inline scripts that show the sketches, then looks into the scene for
// the pictures, texts, scales, animations and heading, and into the audio device for the sounds.
// Scripts, drawings and recordings go to disk before the app starts, because the screen works from
// those files. The text of a script line is also the name under which its sketch is found in the
// scene, which is why these pairs hold a line type and such a name. Tests that start the screen
// more than once call TearDown in between. One test reads a sketch template directly and needs no
// app.
const std::vector<std::pair<std::string, std::string>> kSketches = {
    {"grafik_space_a", "> Grafik Space 1"}, {"grafik_space_b", "> Grafik Space 2"}, {"grafik_space_c", "> Grafik Space 3"},
    {"grafik_space_a", "> Grafik zu Space"}, {"grafik_baum_a", "> Grafik Baum 1"}, {"grafik_baum_b", "> Grafik Baum 2"},
    {"grafik_baum_c", "> Grafik Baum 3"}};

class Sketches : public WorkshopRun {
protected:
    // Every sketch, one after another, then nothing.
    void WriteGallery() {
        std::vector<std::map<std::string, std::string>> lines;
        for (size_t i = 0; i < kSketches.size(); ++i)
            lines.push_back({{"Typ", kSketches[i].first}, {"Text", kSketches[i].second}, {"Text_EN", kSketches[i].second},
                             {"Folgetext", std::to_string(i + 2)}});
        lines.push_back({{"Typ", "tafelbild"}});
        WriteScript("Skizzen", lines);
    }
    // Must run before Open. It puts the four drawings into slot 1, the default of UserFile.
    void WriteDrawings() {
        CreateFolders(temp / "data" / "1");
        Texture picture(64, 64);
        picture.Fill(Color32{255, 255, 255, 160});
        for (const char* name : {"ufo.png", "projektil.png", "tanne.png", "eichhorn.png"})
            ASSERT_TRUE(SavePng(picture, UserFile(name)));
    }
    void Open(const std::string& choices, const std::string& lang = "de") {
        // The callback runs after the screen has loaded and before its first frame, so the
        // sketches already find the choices when they appear. Keywords are enclosed in bars, as in
        // "|pizza|ananas|".
        Start("Skizzen", 1, lang, "", [&](Engine& engine) {
            if (auto* gs = GameSystem::Find(engine))
                gs->myChoices = choices;
        });
        // Gives the chained lines time to bring up their sketches before a test looks at them.
        driver->Wait(1.5);
    }
    // The search starts at the sketch, since several sketches have parts of the same name, such as
    // "Ufo". The result is null when either the sketch or the part is missing.
    Object* Part(const std::string& sketch, const std::string& part) {
        Object* s = GetEngine().Find(sketch);
        return s ? s->FindPath("Karte/" + part) : nullptr;
    }
    // The picture a part shows: the sprite's resource name, "(picture)" for a drawing.
    std::string Shown(const std::string& sketch, const std::string& part) {
        // "<no part>" stands for a missing part or one without an Image, which keeps it apart from
        // an Image that has no sprite and answers with an empty name.
        Object* o = Part(sketch, part);
        auto* image = o ? o->GetComponent<Image>() : nullptr;
        return image ? image->sprite.name : "<no part>";
    }
    float Scale(const std::string& sketch, const std::string& part) {
        Object* o = Part(sketch, part);
        // Only the x scale is read. The -1 for a missing part matches no scale in the table, so
        // the comparison fails.
        return o ? o->localScale.x : -1;
    }
};

// One part of one sketch with the picture it has to show. The sketch is given by its name in the
// scene, the part by its name below "Karte".
struct Expect {
    const char* sketch;
    const char* part;
    const char* sprite;
    float scale;  // 0: not checked
};

struct SketchCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* choices;
    bool drawings;
    std::vector<Expect> expect;
};

const char* const kDrawing = "(picture)";
const std::string S3 = "> Grafik Space 3";

// The rows also fix what must not change. With drawings, Projektil of Space 1 keeps its authored
// shot while Projektil1 of Space 3 shows the drawing, and the fir grows from 2.6 to 3. A theme
// leaves the target of "> Grafik zu Space" as the moon. When both are chosen, ananas wins over
// pizza. "sonne" alters Space 1 but not Space 2, and "sterne" the reverse.
std::vector<SketchCase> Cases() {
    return {
        {"NoChoicesNoDrawings", "", false,
         {{"> Grafik Space 1", "Ufo", "creative/skizze/ufo", 1}, {"> Grafik Space 1", "Schuss", "creative/skizze/geschoss", 1},
          {"> Grafik Space 1", "Projektil", "creative/skizze/geschoss", 1}, {"> Grafik Space 1", "Ziel", "creative/skizze/mond", 1},
          {"> Grafik Space 3", "Ufo2", "creative/skizze/ufo", 1}, {"> Grafik Space 3", "Schuss1", "creative/skizze/geschoss", 1},
          {"> Grafik Baum 1", "Tanne", "creative/skizze/tanne", 2.6f}, {"> Grafik Baum 1", "Hoernchen", "creative/skizze/eichhorn", 1}}},
        {"Drawings", "", true,
         {{"> Grafik Space 1", "Ufo", kDrawing, 1}, {"> Grafik Space 1", "Schuss", kDrawing, 1},
          {"> Grafik Space 1", "Projektil", "creative/skizze/geschoss", 1},
          {"> Grafik Space 3", "Ufo3", kDrawing, 1}, {"> Grafik Space 3", "Schuss2", kDrawing, 1},
          {"> Grafik Space 3", "Projektil1", kDrawing, 1},
          {"> Grafik zu Space", "Ufo", kDrawing, 1}, {"> Grafik zu Space", "Projektil", "creative/skizze/geschoss", 1},
          {"> Grafik Baum 1", "Tanne", kDrawing, 3}, {"> Grafik Baum 1", "Hoernchen", kDrawing, 0.8f}}},
        {"AnanasWithDrawings", "|ananas|", true,
         {{"> Grafik Space 1", "Ufo", kDrawing, 1}, {"> Grafik Space 1", "Projektil", "creative/skizze/toastscheibe", 1},
          {"> Grafik Space 1", "Ziel", "creative/skizze/toaster", 1},
          {"> Grafik Space 3", "Ufo1", kDrawing, 1}, {"> Grafik Space 3", "Schuss1", kDrawing, 4},
          {"> Grafik Space 3", "Projektil2", kDrawing, 2}, {"> Grafik Space 3", "Ziel", "creative/skizze/toaster", 1},
          {"> Grafik zu Space", "Ziel", "creative/skizze/mond", 1}}},
        {"Pizza", "|pizza|", false,
         {{"> Grafik Space 1", "Ufo", "creative/skizze/pizza", 1}, {"> Grafik Space 1", "Schuss", "creative/skizze/salamischeibe", 1},
          {"> Grafik Space 1", "Projektil", "creative/skizze/pizzastueck", 1}, {"> Grafik Space 1", "Ziel", "creative/skizze/pizzakarton", 1},
          {"> Grafik Space 3", "Projektil3", "creative/skizze/pizzastueck", 3}, {"> Grafik Space 3", "Schuss1", "creative/skizze/salamischeibe", 1},
          {"> Grafik zu Space", "Ufo", "creative/skizze/pizza", 1}, {"> Grafik zu Space", "Projektil", "creative/skizze/geschoss", 1},
          {"> Grafik zu Space", "Ziel", "creative/skizze/mond", 1}}},
        {"AnanasBeatsPizza", "|pizza|ananas|", false,
         {{"> Grafik Space 1", "Ufo", "creative/skizze/ananas", 1}, {"> Grafik Space 1", "Ziel", "creative/skizze/toaster", 1}}},
        {"Sonne", "|sonne|", false,
         {{"> Grafik Space 1", "Projektil", "creative/skizze/sonne", 4}, {"> Grafik Space 2", "Projektil", "creative/skizze/geschoss", 1}}},
        {"Sterne", "|sterne|", false,
         {{"> Grafik Space 2", "Projektil", "creative/skizze/sonne", 2}, {"> Grafik Space 3", "Schuss2", "creative/skizze/sonne", 1.75f},
          {"> Grafik Space 1", "Projektil", "creative/skizze/geschoss", 1}}},
    };
}

// Joins the helpers of Sketches with a parameter, so the one test body below runs once for each
// row of Cases.
class SketchPictures : public Sketches, public ::testing::WithParamInterface<SketchCase> {};

TEST_P(SketchPictures, ShowTheThemeTheDrawingsOrTheAuthoredPictures) {
    const SketchCase& c = GetParam();
    WriteGallery();
    // The files must be there before Open starts the app. Without them the sketches fall back to
    // theme or authored pictures.
    if (c.drawings)
        WriteDrawings();
    Open(c.choices);
    for (const Expect& e : c.expect) {
        EXPECT_EQ(Shown(e.sketch, e.part), e.sprite) << e.sketch << " / " << e.part;
        // A scale of 0 in the table skips this check and leaves only the picture to compare.
        if (e.scale > 0) {
            EXPECT_FLOAT_EQ(Scale(e.sketch, e.part), e.scale) << e.sketch << " / " << e.part;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, SketchPictures, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sketches, TheStoryChoiceRemovesThePowerUpAndChangesTheTreeTexts) {
    struct Case {
        const char* choices;
        bool powerUp, kreis, fuesse;
        const char* baum2;
        const char* baum3;
    };
    // The first row holds the authored state, the second the state after the story choice: the
    // power-up and Kreis go, Fuesse appears, and both tree texts change.
    for (const Case& c : {Case{"", true, true, false, "Phase für\nPhase", "Dünger\nbeschleunigt!"},
                          Case{"|story|", false, false, true, "Gute Story ausdenken!", "  STORY:\nTier oder\nPflanze"}}) {
        WriteGallery();
        Open(c.choices);
        EXPECT_EQ(Part(S3, "PowerUp") != nullptr, c.powerUp) << c.choices;
        // Kreis is switched off by the story choice, so a search limited to active objects could
        // miss it just when its state matters.
        Object* kreis = GetEngine().FindIncludingInactive("Kreis");
        Object* fuesse = nullptr;
        if (Object* baum3 = GetEngine().Find("> Grafik Baum 3"))
            fuesse = baum3->FindPath("Karte/Fuesse");
        // Both objects have to exist in either case; only their active state differs. Stopping
        // here also protects the two calls below from a null pointer.
        ASSERT_TRUE(kreis && fuesse);
        EXPECT_EQ(kreis->ActiveSelf(), c.kreis) << c.choices;
        EXPECT_EQ(fuesse->ActiveSelf(), c.fuesse) << c.choices;
        auto story = [&](const char* sketch) {
            Object* t = Part(sketch, "StoryText");
            return t ? t->GetComponent<Text>()->text : std::string("<none>");
        };
        EXPECT_EQ(story("> Grafik Baum 2"), c.baum2) << c.choices;
        EXPECT_EQ(story("> Grafik Baum 3"), c.baum3) << c.choices;
        // Ends this run's app before the next round starts a new one. The test framework calls
        // TearDown once more at the end, which does nothing then, because both pointers are
        // already empty.
        TearDown();
    }
}

TEST_F(Sketches, TheDefenceChoicePicksTheThirdSketchsAnimation) {
    // The string literals decay to const char*, so both pairs have the same type and can share one
    // list. The empty choice expects the ufo animation.
    for (auto [choices, state] : {std::pair{"", "GrafikSpace3_Ufo"}, std::pair{"|verteidigung|", "GrafikSpace3_Verteidigung"}}) {
        WriteGallery();
        Open(choices);
        Object* sketch = GetEngine().Find(S3);
        ASSERT_TRUE(sketch);
        EXPECT_EQ(sketch->GetComponent<Animation>()->CurrentState(), state) << choices;
        TearDown();
    }
}

TEST_F(Sketches, TheHeadingIsSketchTwoOfThreeInEnglishAndOtherNamesKeepTheTitle) {
    WriteScript("Skizzen", {{{"Typ", "standard"}, {"Text", "Los."}, {"Text_EN", "Go."}, {"Folgetext", "2"}},
                            {{"Typ", "grafik_space_b"}, {"Text", "> Grafik Space 2"}, {"Text_EN", "> Grafik Space 2"}, {"Folgetext", "3"}},
                            {{"Typ", "tafelbild"}}});
    Start("Skizzen", 2, "en", "");
    driver->Wait(1.5);
    auto title = [&] { return driver->TextOf("Kapitel-Titel").value_or("<none>"); };
    EXPECT_EQ(title(), "Sketch 2/3");
    // At its end the sketch puts the chapter title back.
    driver->Wait(6);
    // The heading has given way to the chapter title 7.5 s after the start.
    EXPECT_EQ(title(), "Skizzen");
    TearDown();

    // A German reader this time (the first run stored English).
    std::filesystem::remove_all(temp / "data");
    // The type is a sketch again, but the text does not follow the "> Grafik Baum 1" pattern. The
    // title bar therefore keeps the chapter title and shows no sketch number.
    WriteScript("Skizzen", {{{"Typ", "standard"}, {"Text", "Los."}, {"Folgetext", "2"}},
                            {{"Typ", "grafik_baum_a"}, {"Text", "Eine andere Skizze"}, {"Folgetext", "3"}},
                            {{"Typ", "tafelbild"}}});
    Start("Skizzen", 2, "de", "");
    driver->Wait(1.5);
    EXPECT_EQ(title(), "Skizzen");
    auto* animation = GetEngine().Find("Kapitel-Titel")->GetComponent<Animation>();
    // The title's animation is checked as well as its text, so the bar must be in its chapter
    // state and not in one that belongs to a sketch heading.
    EXPECT_EQ(animation->CurrentState(), "kapitel_einblenden_neu");
}

// The captions of the first space sketch ("dein Ufo", "Geschoss", "das Ziel") stand next to their
// picture: each lies nearer to its own picture than to the other two (where the pictures are
// authored, before they move).
TEST(SketchTemplates, TheSpaceSketchsCaptionsStandNextToTheirPictures) {
    std::ifstream in(std::string(KAPITEL_CONTENT_DIR) + "/ui/grafik_space_a.json");
    // With the last argument false the parser throws nothing: a file that is missing or malformed
    // gives a discarded value, which the next line turns into a test failure.
    auto root = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(root.is_discarded());
    // Maps the name of a part to its authored x and y. Only direct children of "Karte" that have a
    // position are entered.
    std::map<std::string, std::pair<float, float>> at;
    for (auto& card : root["children"])
        if (card.value("name", "") == "Karte")
            for (auto& part : card["children"])
                if (part.contains("position"))
                    at[part.value("name", "")] = {part["position"][0].get<float>(), part["position"][1].get<float>()};
    auto distance = [&](const std::string& a, const std::string& b) {
        return std::hypot(at[a].first - at[b].first, at[a].second - at[b].second);
    };
    // A caption is named after its picture with "Text" added: "UfoText" belongs to "Ufo". Each
    // caption is measured against the two other pictures, which makes six comparisons.
    const std::vector<std::string> pictures = {"Ufo", "Schuss", "Ziel"};
    for (const std::string& own : pictures) {
        ASSERT_TRUE(at.count(own) && at.count(own + "Text")) << own;
        for (const std::string& other : pictures)
            if (other != own) {
                EXPECT_LT(distance(own + "Text", own), distance(own + "Text", other)) << own << "Text is nearer to " << other;
            }
    }
}

// A reader who reads on quickly meets the next sketch while the last one still shows its heading.
// The newer heading stays until its own sketch is done, and then the chapter title comes back,
// also when a page turn takes the sketches away before their animations would restore it.
TEST_F(Sketches, TheChapterTitleComesBackAfterSketchesThatOverlapOrGoEarly) {
    struct Case {
        const char* name;
        // Goes into Verzoegerung of the line between the two sketches. It decides whether the
        // second appears while the first still shows its heading.
        const char* gap;    // seconds between the two sketches (beyond the line's own wait)
        double middle;      // a moment while the second sketch shows its heading
        bool turnThePage;   // the column takes both sketches away at that moment
        double end;         // when both sketches are over
    };
    // The times count from the start of the run. With a gap of 2 the second heading is up at 8.5
    // s; with a gap of 8 that moment moves to 13 s. When the page is turned, the title must be
    // back after one more second, at 9.5 s instead of 13 s.
    for (const Case& c : {Case{"overlapping", "2", 8.5, false, 13}, Case{"page turned early", "2", 8.5, true, 9.5},
                          Case{"apart", "8", 13, false, 19}}) {
        SCOPED_TRACE(c.name);
        // Started at line 2, the bar shows the script's name, "Skizzen".
        WriteScript("Skizzen", {{{"Typ", "tafelbild"}},
                                {{"Typ", "standard"}, {"Text", "Los."}, {"Folgetext", "3"}},
                                {{"Typ", "grafik_space_b"}, {"Text", "> Grafik Space 2"}, {"Folgetext", "4"}},
                                {{"Typ", "standard"}, {"Text", "Weiter."}, {"Folgetext", "5"}, {"Verzoegerung", c.gap}},
                                {{"Typ", "grafik_space_c"}, {"Text", "> Grafik Space 3"}, {"Folgetext", "6"}},
                                {{"Typ", "tafelbild"}}});
        Start("Skizzen", 2, "de", "");
        auto title = [&] { return driver->TextOf("Kapitel-Titel").value_or("<none>"); };
        driver->Wait(c.middle);
        // Makes sure the second sketch is really on screen, so that the heading below is read
        // while the sketches are in the intended position.
        ASSERT_TRUE(GetEngine().Find(S3));
        EXPECT_EQ(title(), "Skizze 3/3");
        // Plays the fade-out on both sketches, as a page turn would. A sketch that is already gone
        // is passed over. S3 lives as long as the program, so the pointer from c_str() stays
        // valid.
        if (c.turnThePage)
            for (const char* name : {"> Grafik Space 2", S3.c_str()})
                if (Object* sketch = GetEngine().Find(name))
                    sketch->GetComponent<Animation>()->Play("ausblenden");
        // Waits only for the rest of the time: 13 - 8.5 = 4.5 s in the first case, 1 s in the
        // second and 6 s in the third.
        driver->Wait(c.end - c.middle);
        EXPECT_EQ(title(), "Skizzen");
        TearDown();
        // The next case starts without anything this run stored. The app is shut down first, so
        // the folder is no longer in use.
        std::filesystem::remove_all(temp / "data");
    }
}

TEST_F(Sketches, PlayTheReadersRecordingOrTheirOwnSound) {
    // The run without a recording has to come first. The data folder is not emptied between the
    // rounds, so a space.wav written earlier would still be there.
    for (bool recorded : {false, true}) {
        if (recorded) {
            CreateFolders(temp / "data" / "1");
            AudioClip take("take", 1, 44100, std::vector<float>(44100, 0.3f));
            ASSERT_TRUE(WriteWav(take, UserFile("space.wav")));
        }
        WriteScript("Skizzen", {{{"Typ", "grafik_space_a"}, {"Text", "> Grafik Space 1"}, {"Folgetext", "2"}}, {{"Typ", "tafelbild"}}});
        Start("Skizzen", 1, "de", "");
        driver->Wait(2);
        // The cast relies on the headless app using the null device, which keeps a list of the
        // clips it was told to play.
        auto& device = static_cast<NullAudioDevice&>(app->Audio());
        // A set drops repeats, so the counts below are 0 or 1 however often a clip was started.
        std::set<std::string> played;
        for (auto& p : device.plays)
            played.insert(p.clip);
        // Exactly one of the two sounds may be heard: the reader's recording takes the place of
        // the sketch's own hum and is not played on top of it.
        EXPECT_EQ(played.count("space"), recorded ? 1u : 0u);
        EXPECT_EQ(played.count("ufo_summen"), recorded ? 0u : 1u);
        TearDown();
    }
}

} // namespace
} // namespace kap::test
