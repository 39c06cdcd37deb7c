// The workshop fixture chapter end to end: drawing at known canvas points, recording, and the
// sketches showing it all; file names from the script that try to leave the user folder.

#include "WorkshopRun.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "engine/gfx/PngCodec.h"
#include "engine/platform/Files.h"
#include "engine/ui/Image.h"

#include <fstream>
#include <sstream>

namespace kap::test {
namespace {

// A file that cannot be opened gives an empty string and no failure, so callers check the text for
// being empty or search it.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Workshop : public WorkshopRun {
protected:
    // Empty when the file cannot be read. The bytes are only lent to the decoder, so they have to
    // live until it returns.
    std::optional<PngImage> Picture(const std::string& name) {
        auto bytes = ReadFile(UserFile(name));
        if (!bytes)
            return std::nullopt;
        return DecodePng({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
    }
    // Alpha of the saved file's pixel (x, y), y counted from the bottom.
    static int AlphaAt(const PngImage& p, int x, int y) {
        // Rows are stored from the top, so y is turned round first; a pixel is four bytes with
        // alpha last. x and y are not range-checked and must lie inside the picture.
        return p.rgba[(size_t(p.height - 1 - y) * size_t(p.width) + size_t(x)) * 4 + 3];
    }
};

TEST_F(Workshop, ACanvasStrokeLandsWhereTheHeadlessGuideSays) {
    Start("Kapitel01", 2, "de", "");
    // Canvas (X, Y) on the drawing area is file pixel ((X + 340) * 2000 / 680, (Y + 200) * 2000 / 680).
    Play("until myDrawingController\nwait 2.8\npress -170 140\nmove 170 140\nrelease\ntap Speichern\nwait 0.2");
    auto file = Picture("ufo.png");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->width, 2000);
    // The stroke runs from (-170 + 340) * 2000 / 680 = 500 to (170 + 340) * 2000 / 680 = 1500 at y
    // = (140 + 200) * 2000 / 680 = 1000. These three points lie 20 pixels inside each end and in
    // the middle.
    for (int x : {520, 1000, 1480})
        EXPECT_GT(AlphaAt(*file, x, 1000), 0) << x;
    // 20 pixels above and below the line and 40 beyond its ends must stay transparent, which
    // bounds the brush width as well as the position.
    EXPECT_EQ(AlphaAt(*file, 1000, 1020), 0);
    EXPECT_EQ(AlphaAt(*file, 1000, 980), 0);
    EXPECT_EQ(AlphaAt(*file, 460, 1000), 0);
    EXPECT_EQ(AlphaAt(*file, 1540, 1000), 0);
    // The story has opened the board again for the projectile.
    Play("wait 1");
    EXPECT_TRUE(GetEngine().Find("myDrawingController"));
    EXPECT_EQ(driver->TextOf("Kapitel-Titel").value_or(""), "Zeichne ein Geschoss!");
}

TEST_F(Workshop, TheFixtureChapterDrawsRecordsAndShowsEverySketch) {
    AudioClip voice("stimme", 1, 44100, std::vector<float>(44100 * 2, 0.25f));
    ASSERT_TRUE(WriteWav(voice, temp / "stimme.wav"));
    Start("Kapitel01", 1, "de", (temp / "stimme.wav").string());
    auto play = ReadText(std::string(KAPITEL_TEST_FIXTURES) + "/creative/workshop.play");
    ASSERT_FALSE(play.empty());
    Play(play);
    for (const char* name : {"ufo.png", "projektil.png", "tanne.png", "eichhorn.png"}) {
        auto file = Picture(name);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->width, 2000) << name;
    }
    // 882044 = 44 + 44100 * 2 * 10: a WAV header and ten seconds of 16-bit mono sound. The voice
    // file lasts two seconds, so the recording's length does not come from it.
    for (const char* name : {"space.wav", "baum.wav"})
        EXPECT_EQ(std::filesystem::file_size(UserFile(name)), 882044u) << name;
    // The sketches that follow show the drawings.
    auto shows = [&](const char* sketch, const char* part) {
        Object* s = GetEngine().Find(sketch);
        Object* o = s ? s->FindPath(std::string("Karte/") + part) : nullptr;
        return o ? o->GetComponent<Image>()->sprite.name : std::string("<none>");
    };
    ASSERT_TRUE(driver->Until("> Grafik Space 1", 5));
    driver->Wait(0.5);
    EXPECT_EQ(shows("> Grafik Space 1", "Ufo"), "(picture)");
    EXPECT_EQ(shows("> Grafik Space 1", "Schuss"), "(picture)");
    ASSERT_TRUE(driver->Until("> Grafik Baum 1", 60));
    driver->Wait(0.5);
    EXPECT_EQ(shows("> Grafik Baum 1", "Tanne"), "(picture)");
    EXPECT_EQ(shows("> Grafik Baum 1", "Hoernchen"), "(picture)");
}

TEST_F(Workshop, FileNamesThatLeaveTheUserFolderAreScriptErrors) {
    for (const char* typ : {"zeichenbrett", "aufnahme"}) {
        for (const char* bad : {"../ufo.png", "bilder/ufo.png", "..", "/tmp/ufo.png"}) {
            WriteScript("Boese", {{{"Typ", typ}, {"Text", bad}, {"Text_EN", bad}, {"Einschub", "1"}, {"Weiter", "Zeichne!"},
                                   {"Ton", "Draw!"}, {"Folgetext", "2"}},
                                  {{"Typ", "standard"}, {"Text", "Weiter."}, {"Folgetext", "3"}},
                                  {{"Typ", "tafelbild"}}});
            Start("Boese", 1, "de", "");
            driver->Wait(1);
            // The board and the recorder have different object names, so the one looked for
            // depends on the line's type.
            EXPECT_EQ(GetEngine().Find(std::string(typ) == "aufnahme" ? "Aufnahme" : "zeichenbrett"), nullptr) << typ << " " << bad;
            EXPECT_EQ(GetEngine().Find("Weiter."), nullptr) << "the line stops the story";
            const std::string log = ReadText(temp / "data" / "log.txt");
            EXPECT_NE(log.find("script error: Boese line 1: the "), std::string::npos) << typ << " " << bad;
            // Each round needs its own run and an empty data folder; an old log.txt would
            // otherwise satisfy the search for the error in the next round.
            TearDown();
            std::filesystem::remove_all(temp / "data");
        }
    }
    EXPECT_FALSE(FileExists(temp / "ufo.png"));
}

} // namespace
} // namespace kap::test
