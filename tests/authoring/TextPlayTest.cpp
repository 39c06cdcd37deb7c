// Terminal play (kapitel --text): the story read from a pipe of answers shows what a reader of the
// window reads on the same path, keeps the slot, ends at the end of its input, and passes what
// a terminal cannot do as the story allows.
#include "authoring/TextPlay.h"
#include "elements/zufallsgenerator.h"
#include "story_screen/StoryScreenRun.h"

#include <deque>
#include <set>
#include <sstream>

namespace kap::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The story's own texts of a terminal play: every line but the notes and prompts ("[...]") and
// the echoed answers ("> ...").
std::vector<std::string> StoryLines(const std::string& out) {
    std::vector<std::string> story;
    for (const std::string& line : Lines(out))
        if (!line.starts_with("[") && !line.starts_with("> ") && line != ">")
            story.push_back(line);
    return story;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TextPlayTest : public StoryScreenRun {
protected:
    struct Played {
        int code = -1;
        std::string out;
    };

    AppOptions TextOptions(const std::string& script, const std::string& lang = "de") {
        AppOptions o;
        o.dataDir = (Folder() / "textdata").string();
        o.contentDirs = {ContentFolder().string()};
        o.script = script;
        o.lang = lang;
        o.seed = 7;
        o.transcript = (Folder() / "text-transcript.txt").string();
        return o;
    }

    Played PlayText(const std::string& input, const AppOptions& options) {
        std::istringstream in(input);
        std::ostringstream out;
        authoring::TextPlayStyle plain;
        plain.echoInput = true;
        Played p;
        p.code = authoring::PlayInText(options, in, out, plain);
        p.out = out.str();
        return p;
    }

    std::unique_ptr<SettingsStore> TextSlot() { return SettingsStore::Open(Folder() / "textdata" / "settings.sqlite3"); }

    // The prologue read in the window's story screen, as PrologueTest reads it, until its chapter
    // end: the words of the roulette are returned, since where it stops is chance.
    std::set<std::string> ReadPrologueInTheWindow(std::deque<int> answers, std::deque<std::string> words) {
        Start("Kapitel00", "de");
        std::set<std::string> roulette;
        for (int frame = 0; frame < 400 * 60; ++frame) {
            if (Active("KapitelEnde"))
                return roulette;
            if (Ready("Button1") && Ready("Button2")) {
                Answer(answers.front());
                answers.pop_front();
                continue;
            }
            if (Active("Eingabe")) {
                TypeWord(words.front());
                words.pop_front();
                StepUntil([&] { return !Active("Eingabe"); }, 2);
                continue;
            }
            if (Ready("Start") && !Active("OK")) {
                auto* generator = E().FindObjectOfType<zufallsgenerator>();
                roulette.insert(generator->randomWorte.begin(), generator->randomWorte.end());
                TapWhenReady("Start");
                StepFor(0.6);
                TapWhenReady("Start");
                TapWhenReady("OK", 3);
                StepUntil([&] { return !Active("Zufall"); }, 2);
                continue;
            }
            bool tapped = false;
            for (const char* name : {"weiterbutton", "Wartepfeil", "Stift", "Weiterlesen", "Juhu"})
                if (Ready(name)) {
                    StepFor(0.3);
                    TapWhenReady(name);
                    StepFor(0.5);
                    tapped = true;
                    break;
                }
            if (!tapped)
                driver->Step();
        }
        throw ReaderStuck("the prologue's chapter end was not reached");
    }
};

// The answers of the prologue on the path 1, 2, the break card's "Weiterlesen", 1, 1, 1, 1 with
// the words Lena and gemütlich: one line for each prompt, an empty one for each Enter. The input
// ends at the chapter end.
const char* kPrologueAnswers = "\n\nLena\n1\n\n\n2\n\n\ngemütlich\n1\n\n1\n1\n1\n1\n\n\n";

TEST_F(TextPlayTest, ThePrologueFromAPipeShowsWhatTheWindowShowsOnTheSamePath) {
    const std::set<std::string> roulette = ReadPrologueInTheWindow({1, 2, 1, 1, 1, 1}, {"Lena", "gemütlich"});
    const std::vector<std::string> window = Lines(Transcript());
    app.reset();

    const Played text = PlayText(kPrologueAnswers, TextOptions("Kapitel00"));
    EXPECT_EQ(text.code, 0) << text.out;
    const std::vector<std::string> story = StoryLines(text.out);

    // Exactly the transcript of its own run, line for line ...
    EXPECT_EQ(Joined(story), ReadFile(Folder() / "text-transcript.txt"));
    // ... and the window's, where the roulette may have stopped at another word.
    ASSERT_EQ(story.size(), window.size()) << Joined(story) << "---\n" << Joined(window);
    for (std::size_t i = 0; i < story.size(); ++i) {
        if (!(roulette.count(story[i]) && roulette.count(window[i]))) {
            EXPECT_EQ(story[i], window[i]) << "line " << i + 1;
        }
    }

    // Decisions are numbered, typed words read as lines, the chapter end waits for Enter, and
    // the end of input ends the play.
    EXPECT_NE(text.out.find("[1] Kaffee, schwarz\n[2] Tee mit Honig\n> 1\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("[Tippe ein Wort und drücke Enter]\n> Lena\nLena\n"), std::string::npos);
    EXPECT_NE(text.out.find("[Kapitel 0: Der Prolog ist geschafft. Dein Abenteuer als Spieledesigner*in beginnt.]\n"
                            "[Enter: das nächste Kapitel]\n"),
              std::string::npos);
    EXPECT_TRUE(text.out.ends_with("[Ende der Eingabe. Der Spielstand ist gespeichert; kapitel --text macht hier weiter.]\n"))
        << text.out;
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << "escape codes in plain output";

    // The slot keeps what was chosen, as in the window.
    auto slot = TextSlot();
    EXPECT_EQ(slot->GetString("NAME1"), "Lena");
    EXPECT_NE(slot->GetString("myData1").find("|kaffee|"), std::string::npos);
    EXPECT_EQ(slot->GetInt("bereitsgespielt-1-0"), 1);
}

// A chapter with a typing field, a decision and its end; the next one asks again.
void WriteTwoChapters(const StageFiles& files) {
    files.WriteScript("Probe00", {
        {{"Typ", "kapitel"}, {"Text", "Probe"}, {"Text_EN", "Probe"}, {"Folgetext", "2"}},
        {{"Typ", "tippfeld"}, {"Text", "NAME"}, {"Text_EN", "NAME"}, {"Folgetext", "3"}},
        {{"Typ", "entscheidung"}, {"Text", "Links oder rechts?"}, {"Text_EN", "Left or right?"}, {"Folgetext", "4"},
         {"Folgetext1", "4"}, {"Folgetext2", "4"}, {"Variable1", "links"}, {"Variable2", "rechts"},
         {"Entscheidung1", "Links"}, {"Entscheidung1_EN", "Left"}, {"Entscheidung2", "Rechts"},
         {"Entscheidung2_EN", "Right"}},
        {{"Typ", "kapitelende"}, {"Text", "Probe01"}, {"Text_EN", "Probe01"}, {"Einschub", "Geschafft"},
         {"Einschub_EN", "Done"}, {"Weiter", "Kapitel Probe"}},
    });
    files.WriteScript("Probe01", {
        {{"Typ", "kapitel"}, {"Text", "Probe 1"}, {"Text_EN", "Probe 1"}, {"Folgetext", "2"}},
        {{"Typ", "entscheidung"}, {"Text", "Oben oder unten?"}, {"Text_EN", "Up or down?"}, {"Folgetext", "3"},
         {"Folgetext1", "3"}, {"Folgetext2", "3"}, {"Variable1", "oben"}, {"Variable2", "unten"},
         {"Entscheidung1", "Oben"}, {"Entscheidung1_EN", "Up"}, {"Entscheidung2", "Unten"},
         {"Entscheidung2_EN", "Down"}},
        {{"Typ", "hauptmenu"}},
    });
}

TEST_F(TextPlayTest, TheSlotIsKeptAcrossRunsAndOddInputIsAskedAgain) {
    WriteTwoChapters(*this);
    // An empty word and an answer out of range are asked again; the chapter end goes on.
    Played first = PlayText("\nAda\n3\nja\n2\n\n", TextOptions("Probe00", "en"));
    EXPECT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find("> \n[Type a word and press Enter]\n> Ada\nAda\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("> 3\n[Please a number from 1 to 2]\n> ja\n[Please a number from 1 to 2]\n> 2\nRight\n"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("Up or down?\n[1] Up\n[2] Down\n> \n[End of input."), std::string::npos) << first.out;
    {
        auto slot = TextSlot();
        EXPECT_EQ(slot->GetString("NAME1"), "Ada");
        EXPECT_EQ(slot->GetString("myData1"), "|rechts|");
    }

    // The second run adds to the slot's keywords instead of starting them afresh, and the story
    // leaving for the menu ends the play.
    Played second = PlayText("1\n", TextOptions("Probe01", "en"));
    EXPECT_EQ(second.code, 0) << second.out;
    EXPECT_TRUE(second.out.ends_with("[The story leads to the main menu. The game is saved.]\n")) << second.out;
    EXPECT_EQ(TextSlot()->GetString("myData1"), "|rechts|oben|");
}

TEST_F(TextPlayTest, WithoutAScriptANewSlotStartsWithThePrologue) {
    AppOptions o = TextOptions("");
    o.transcript.clear();
    Played p = PlayText("", o);
    EXPECT_EQ(p.code, 0);
    EXPECT_TRUE(p.out.starts_with("Küche. Kurz vor Mitternacht.\n")) << p.out;
    EXPECT_TRUE(TextSlot()->HasKey("spielstand1zeit")) << "the slot is marked as started, as the menu marks it";
}

// Lines 1 to count of filler that nobody reaches.
std::vector<Line> Filler(std::vector<Line> lines, std::size_t count) {
    while (lines.size() < count)
        lines.push_back({{"Typ", "standard"}, {"Text", "Füller"}, {"Text_EN", "Filler"}, {"Folgetext", "1"}});
    return lines;
}

TEST_F(TextPlayTest, TheBoardTheRecorderAndTheGameArePassedAsTheStoryAllows) {
    std::vector<Line> probe = {
        {{"Typ", "standard"}, {"Text", "Vor dem Bild."}, {"Text_EN", "Before the picture."}, {"Folgetext", "2"}},
        {{"Typ", "zeichenbrett"}, {"Text", "probe.png"}, {"Text_EN", "probe.png"}, {"Folgetext", "3"},
         {"Einschub", "1"}, {"Weiter", "Zeichne"}, {"Ton", "Draw"}},
        {{"Typ", "standard"}, {"Text", "Nach dem Bild."}, {"Text_EN", "After the picture."}, {"Folgetext", "4"}},
        {{"Typ", "aufnahme"}, {"Text", "probe.wav"}, {"Text_EN", "probe.wav"}, {"Folgetext", "5"}},
        {{"Typ", "standard"}, {"Text", "Mit Ton."}, {"Text_EN", "With sound."}, {"Folgetext", "6"}},
    };
    probe = Filler(probe, 185);
    probe.push_back({{"Typ", "standard"}, {"Text", "Ohne Ton."}, {"Text_EN", "Without sound."}, {"Folgetext", "187"}});
    probe.push_back({{"Typ", "prototype"}, {"Text", "UmgekehrtSpaceShooter"}, {"Text_EN", "UmgekehrtSpaceShooter"}});
    WriteScript("Probe00", probe);
    std::vector<Line> finale = Filler({}, 248);
    finale.push_back({{"Typ", "standard"}, {"Text", "Zurück aus dem Spiel."}, {"Text_EN", "Back from the game."},
                      {"Folgetext", "250"}});
    finale.push_back({{"Typ", "hauptmenu"}});
    WriteScript("Kapitel05", finale);

    Played p = PlayText("", TextOptions("Probe00"));
    EXPECT_EQ(p.code, 0) << p.out;
    EXPECT_EQ(Joined(StoryLines(p.out)), "Vor dem Bild.\nNach dem Bild.\nOhne Ton.\nZurück aus dem Spiel.\n") << p.out;
    EXPECT_NE(p.out.find("[Das Zeichenbrett wird übersprungen: im Terminal entsteht kein Bild.]"), std::string::npos);
    EXPECT_NE(p.out.find("[Der Rekorder bekommt im Terminal kein Mikrofon"), std::string::npos);
    EXPECT_NE(p.out.find("[Das Spiel „UmgekehrtSpaceShooter“ wird übersprungen"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "textdata" / "1" / "probe.png"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "textdata" / "1" / "probe.wav"));
}

TEST_F(TextPlayTest, AScriptErrorStopsThePlayWithTheError) {
    WriteScript("Probe00", {
        {{"Typ", "standard"}, {"Text", "Eins."}, {"Text_EN", "One."}, {"Folgetext", "2"}},
        {{"Typ", "gibtsnicht"}, {"Text", "Zwei."}, {"Text_EN", "Two."}, {"Folgetext", "1"}},
    });
    Played p = PlayText("", TextOptions("Probe00"));
    EXPECT_EQ(p.code, 1);
    EXPECT_NE(p.out.find("Eins.\n[Die Geschichte hält hier an: script error: Probe00 line 2: "), std::string::npos)
        << p.out;
}

TEST(TerminalText, MarkupBecomesEscapeCodes) {
    EXPECT_EQ(authoring::TerminalText("<b><color=#e8b86bff>Mila</color></b><br>Hallo", true),
              "\x1b[1m\x1b[38;2;232;184;107mMila\x1b[0m\nHallo");
    EXPECT_EQ(authoring::TerminalText("<i>kursiv</i>", false), "\x1b[3mkursiv\x1b[0m");
    // 256 colours: the nearest of the colour cube.
    EXPECT_EQ(authoring::TerminalText("<color=#ff0000>rot</color>", false), "\x1b[38;5;196mrot\x1b[0m");
    // A word the window fades in later is shown as it is.
    EXPECT_EQ(authoring::TerminalText("ein <color=#ffffff00>Wort</color>", true), "ein Wort");
}

} // namespace
} // namespace kap::test
