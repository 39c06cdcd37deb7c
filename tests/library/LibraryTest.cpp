// The game library: copying a slot's game into a library place (empty, full, failing half-way,
// links), the places' looks, the choice of a place with the overwrite prompt, and the library
// screen's entries.

#include "LibraryStage.h"
#include "library/GameSpeichern.h"
#include "library/MeineGames.h"
#include "support/FileSizeLimit.h"

namespace kap::test {
namespace {

// The element with three places, each with its three looks (a picture child each), and the
// overwrite prompt.
std::string SavingElement() {
    // Builds the nine looks as one flat list, Space1, Baum1, Leer1, Space2 and so on. The comma
    // goes before an entry only when the text already holds one, so the JSON stays valid.
    std::string places;
    for (int n = 1; n <= 3; ++n) {
        std::string p = "Platz" + std::to_string(n);
        for (const char* look : {"Space", "Baum", "Leer"})
            places += std::string(places.empty() ? "" : ", ") + R"({"name": ")" + look + std::to_string(n) +
                      R"(", "children": [{"name": "Bild", "rect": {"size": [10, 10]}, "components": [{"type": "Image"}]}]})";
    }
    // The paths start at the root "Element", and each array is in place order: index 0 belongs to
    // place 1. The prompt starts inactive, so a test that sees it knows the element opened it.
    return R"({"name": "Element", "components": [{"type": "GameSpeichern",
        "SpaceGame": ["Element/Space1", "Element/Space2", "Element/Space3"],
        "BaumGame": ["Element/Baum1", "Element/Baum2", "Element/Baum3"],
        "keineSpiele": ["Element/Leer1", "Element/Leer2", "Element/Leer3"]}],
      "children": [)" + places + R"(, {"name": "GameOverwrite", "active": false}]})";
}

// The tests fill the slot and the places, then load the element, choose a place and copy. Files
// and settings that decide the looks at the start must be written before LoadElement.
class GameSpeichernTest : public LibraryStage {
protected:
    GameSpeichern& Saver() { return *Find("Element")->GetComponent<GameSpeichern>(); }
    // The choices are set after the screen's first frame, so they play no part in the looks at the
    // start; CopyGame writes them as the place's description.
    void LoadElement(const std::string& choices = "|space|mond|") {
        LoadScreen(SavingElement());
        GameSystem::Find(*engine)->myChoices = choices;
    }
    // A picture, a recording and a nested file, so that a copy which skips subfolders or alters
    // bytes differs from the slot. The picture's width of 4 identifies it later.
    void WriteSlotGame() {
        WritePicture("1/ufo.png", 4, 3);
        WriteData("1/space.wav", "RIFF...recorded");
        WriteData("1/extra/notes.txt", "deep");
    }
    std::map<std::string, std::string> SlotGame() const { return Files("1"); }
    // Joins the names of all looks that show. Two at once would give "SpaceBaum" and none an empty
    // text, so comparing with one name also proves that the others are hidden.
    std::string Look(int n) {
        std::string shown;
        for (const char* look : {"Space", "Baum", "Leer"})
            if (Shown(look + std::to_string(n)))
                shown += look;
        return shown;
    }
};

TEST_F(GameSpeichernTest, CopiesTheSlotIntoAnEmptyPlace) {
    WriteSlotGame();
    LoadElement();
    EXPECT_EQ(Look(2), "Leer");
    // SetGame picks the place that CopyGame then fills, so it has to come first.
    Saver().SetGame(2);
    Saver().CopyGame();
    EXPECT_EQ(Files("game2"), SlotGame());
    EXPECT_EQ(store->GetString("myGameData2"), "|space|mond|");
    EXPECT_EQ(Look(2), "Space");
    ASSERT_NE(PictureOf("Space2"), nullptr);
    EXPECT_EQ(PictureOf("Space2")->rect.w, 4);  // the kept copy's own drawing
    EXPECT_EQ(Look(1), "Leer");
    // The folders 1 to 3 are there from the start; the full list proves that the copy left no
    // working folder behind.
    EXPECT_EQ(DataEntries(), (std::vector<std::string>{"1", "2", "3", "game2"}));
}

// The old place holds files the slot lacks. Comparing the whole folder therefore fails if the copy
// is merged into the old game rather than put in its stead.
TEST_F(GameSpeichernTest, ReplacesAFullPlaceWhole) {
    WriteSlotGame();
    WritePicture("game1/tanne.png", 2, 2);
    WriteData("game1/old.txt", "old game");
    store->SetString("myGameData1", "|baum|");
    LoadElement();
    EXPECT_EQ(Look(1), "Baum");
    Saver().SetGame(1);
    Saver().CopyGame();
    EXPECT_EQ(Files("game1"), SlotGame());
    EXPECT_EQ(store->GetString("myGameData1"), "|space|mond|");
    EXPECT_EQ(Look(1), "Space");
    // Twice in a row replaces it again.
    WriteData("1/later.txt", "later");
    // The place chosen before still holds, so no second SetGame is needed.
    Saver().CopyGame();
    EXPECT_EQ(Files("game1"), SlotGame());
    EXPECT_EQ(DataEntries(), (std::vector<std::string>{"1", "2", "3", "game1"}));
}

// The slot has one file below the size limit of 100000 bytes and one of 300000 above it, so the
// copy fails with part of its work possibly done. Files, description and look must all still be
// those of the old game.
TEST_F(GameSpeichernTest, AFailureHalfWayKeepsTheOldGame) {
    WriteData("1/a-small.txt", "small");
    WriteData("1/b-big.wav", std::string(300000, 'w'));
    WriteData("game3/old.txt", "old game");
    store->SetString("myGameData3", "|baum|");
    LoadElement();
    Saver().SetGame(3);
    {
        // The big recording cannot be written: the copy stops after the small file.
        FileSizeLimit limit(100000);
        // Lives in the same block as the limit, so the log covers the failing copy and normal
        // writing is back before the checks.
        LogCapture log;
        Saver().CopyGame();
        EXPECT_TRUE(log.Contains("the place keeps what it held")) << log.Text();
    }
    EXPECT_EQ(Files("game3"), (std::map<std::string, std::string>{{"old.txt", "old game"}}));
    EXPECT_EQ(store->GetString("myGameData3"), "|baum|");
    EXPECT_EQ(Look(3), "Baum");
    EXPECT_EQ(DataEntries(), (std::vector<std::string>{"1", "2", "3", "game3"})) << "no half copy left beside the place";
}

TEST_F(GameSpeichernTest, WithoutAUserFolderNothingIsStored) {
    WriteData("game1/old.txt", "old game");
    LoadElement();
    // Must follow LoadElement, since starting the screen would create the folder again.
    fs::remove_all(data / "1");  // made at start; gone since
    LogCapture log;
    Saver().SetGame(1);
    Saver().CopyGame();
    EXPECT_TRUE(log.Contains("Source directory does not exist or could not be found: " + (data / "1").string()))
        << log.Text();
    // The default "none" comes back only if no description was written.
    EXPECT_EQ(store->GetString("myGameData1", "none"), "none");
    EXPECT_EQ(Files("game1"), (std::map<std::string, std::string>{{"old.txt", "old game"}}));
}

// The slot gets three links: to a file in another slot, to a file outside the data folder, and to
// the folder that holds the data folder itself. Following the last would lead the copy back into
// its own source.
TEST_F(GameSpeichernTest, LinksAreFollowedOnlyToFilesInsideTheDataFolder) {
    WriteSlotGame();
    WriteData("2/shared.png", "inside");
    std::ofstream(tmp / "secret.txt") << "outside";
    fs::create_symlink(data / "2" / "shared.png", data / "1" / "shared.png");
    fs::create_symlink(tmp / "secret.txt", data / "1" / "secret.txt");
    fs::create_directory_symlink(tmp.Path(), data / "1" / "everything");
    LoadElement();
    Saver().SetGame(1);
    Saver().CopyGame();
    // Files reads through links to files but does not enter linked folders, so this map holds
    // shared.png and secret.txt but nothing of "everything". Only the outside file has to be taken
    // out.
    auto expected = SlotGame();
    expected.erase("secret.txt");
    EXPECT_EQ(Files("game1"), expected);
    EXPECT_EQ(ReadData("game1/shared.png"), "inside");
    // The place must own its bytes; a copied link would change or break along with slot 2.
    EXPECT_FALSE(fs::is_symlink(data / "game1" / "shared.png"));
}

TEST_F(GameSpeichernTest, ASlotFolderThatIsALinkOutOfTheDataFolderIsRefused) {
    fs::create_directories(tmp / "elsewhere");
    std::ofstream(tmp / "elsewhere" / "ufo.png") << "not ours";
    // Made before LoadElement, while the name "1" is still free in the data folder.
    fs::create_directory_symlink(tmp / "elsewhere", data / "1");
    LoadElement();
    Saver().SetGame(1);
    Saver().CopyGame();
    EXPECT_FALSE(fs::exists(data / "game1"));
    EXPECT_EQ(store->GetString("myGameData1", "none"), "none");
}

// No place has files here, so the descriptions alone decide. "space" counts even behind another
// word, "baum" gives the tree, and "mond" alone leaves the place looking empty.
TEST_F(GameSpeichernTest, LooksFollowTheDescriptions) {
    store->SetString("myGameData1", "|mond|space|");
    store->SetString("myGameData2", "|baum|kaffee|");
    store->SetString("myGameData3", "|mond|");
    LoadElement();
    EXPECT_EQ(Look(1), "Space");
    EXPECT_EQ(Look(2), "Baum");
    EXPECT_EQ(Look(3), "Leer");
}

TEST_F(GameSpeichernTest, ChoosingAPlaceAsksOnlyBeforeOverwriting) {
    WriteSlotGame();
    WriteData("game2/old.txt", "old game");
    store->SetString("myGameData2", "|baum|");
    LoadElement();
    // Place 1 is empty, so choosing it copies at once without a prompt.
    ASSERT_TRUE(Call("Element", "GameSpeichern.WaehlePlatz", 1));
    EXPECT_EQ(Files("game1"), SlotGame());
    EXPECT_FALSE(Shown("GameOverwrite"));

    ASSERT_TRUE(Call("Element", "GameSpeichern.WaehlePlatz", 2));
    EXPECT_TRUE(Shown("GameOverwrite"));
    EXPECT_EQ(Files("game2"), (std::map<std::string, std::string>{{"old.txt", "old game"}}));
    // CopyGame acts on the place chosen by the last call, here 2. Closing the prompt is a separate
    // step, so accepting takes both calls.
    ASSERT_TRUE(Call("Element", "GameSpeichern.CopyGame"));
    ASSERT_TRUE(Call("Element", "GameSpeichern.SchliesseUeberschreiben"));
    EXPECT_EQ(Files("game2"), SlotGame());
    EXPECT_FALSE(Shown("GameOverwrite"));
}

// ---- the library screen

std::string LibraryScreen() {
    // The entry has an Image of its own besides the one in "Bild". PictureOf looks only below the
    // entry, so the tests see the inner picture.
    std::string entries;
    for (int n = 1; n <= 3; ++n)
        for (const char* kind : {"Space", "Baum"})
            entries += std::string(entries.empty() ? "" : ", ") + R"({"name": ")" + kind + std::to_string(n) +
                       R"(", "components": [{"type": "Image"}], "children": [{"name": "Bild", "rect": {"size": [10, 10]},
                            "components": [{"type": "Image"}]}]})";
    return R"({"name": "Liste", "components": [{"type": "MeineGames",
        "SpaceGame": ["Liste/Space1", "Liste/Space2", "Liste/Space3"],
        "BaumGame": ["Liste/Baum1", "Liste/Baum2", "Liste/Baum3"],
        "keineSpiele": "Liste/Keine", "keineSpieleText": "Liste/KeineText"}],
      "children": [)" + entries + R"(, {"name": "Keine", "active": false}, {"name": "KeineText", "active": false}]})";
}

class MeineGamesTest : public LibraryStage {
protected:
    MeineGames& List() { return *Find("Liste")->GetComponent<MeineGames>(); }
    // Lists the visible entries by slot, with Space before Baum within one, so the expected texts
    // need that order. "none" stands for an empty list.
    std::string Entries() {
        std::string shown;
        for (int n = 1; n <= 3; ++n)
            for (const char* kind : {"Space", "Baum"})
                if (Shown(kind + std::to_string(n)))
                    shown += std::string(shown.empty() ? "" : " ") + kind + std::to_string(n);
        return shown.empty() ? "none" : shown;
    }
};

// Slot 1 has both kinds and shows only the tree; slot 3 lacks a projectile and is left out. The
// tree uses 2.5 pixels per unit, so 5 pixels span 2 units; the ship uses 10, so 7 pixels span 0.7.
TEST_F(MeineGamesTest, ListsEachSlotsGameWithTheReadersPicture) {
    WritePicture("1/tanne.png", 5, 5);
    WritePicture("1/projektil.png", 1, 1);  // a tree picture wins
    WritePicture("2/projektil.png", 1, 1);
    WritePicture("2/ufo.png", 7, 3);
    WritePicture("3/ufo.png", 2, 2);  // only a ship: not a finished game
    LoadScreen(LibraryScreen());
    EXPECT_EQ(Entries(), "Baum1 Space2");
    EXPECT_FALSE(Shown("Keine"));
    EXPECT_FALSE(Shown("KeineText"));
    ASSERT_NE(PictureOf("Baum1"), nullptr);
    EXPECT_EQ(PictureOf("Baum1")->rect.w, 5);
    EXPECT_FLOAT_EQ(PictureOf("Baum1")->pixelsPerUnit, 2.5f);
    ASSERT_NE(PictureOf("Space2"), nullptr);
    EXPECT_EQ(PictureOf("Space2")->rect.w, 7);
    EXPECT_FLOAT_EQ(PictureOf("Space2")->pixelsPerUnit, 10);
}

TEST_F(MeineGamesTest, AProjectileWithoutAShipShowsTheThemePicture) {
    WritePicture("1/projektil.png", 1, 1);
    WritePicture("2/projektil.png", 1, 1);
    WritePicture("3/projektil.png", 1, 1);
    // The theme comes from the slot's own key, myData1, not from myGameData1, which describes a
    // library place.
    store->SetString("myData1", "|ananas|space|");
    store->SetString("myData2", "|pizza|space|");
    LoadScreen(LibraryScreen());
    SpriteRef ananas, pizza;
    ananas.name = "ananas";
    ananas.sprite = std::make_shared<Sprite>();
    pizza.name = "pizza";
    pizza.sprite = std::make_shared<Sprite>();
    List().myAnanas = ananas;
    List().myPizza = pizza;
    // Slot 3 has no stored theme, so its picture must be the same before and after the second
    // Start.
    const Sprite* authored = PictureOf("Space3");
    // The first Start ran inside LoadScreen, before the theme sprites were set, so the list is
    // built again.
    List().Start();
    EXPECT_EQ(Entries(), "Space1 Space2 Space3");
    EXPECT_EQ(PictureOf("Space1"), ananas.sprite.get());
    EXPECT_EQ(PictureOf("Space2"), pizza.sprite.get());
    EXPECT_EQ(PictureOf("Space3"), authored);
}

// A ship alone is no finished game, and "tanne.png.txt" shows that the file name must match in
// full.
TEST_F(MeineGamesTest, WithoutGamesTheEmptyNoteShows) {
    WritePicture("2/ufo.png", 2, 2);
    WriteData("3/tanne.png.txt", "no picture");
    LoadScreen(LibraryScreen());
    EXPECT_EQ(Entries(), "none");
    EXPECT_TRUE(Shown("Keine"));
    EXPECT_TRUE(Shown("KeineText"));
}

// The file's presence is enough to list the game; its content matters only for the picture. A
// failed load leaves mySprite empty.
TEST_F(MeineGamesTest, ABrokenPictureStillListsTheGame) {
    WriteData("1/tanne.png", "not a PNG");
    LoadScreen(LibraryScreen());
    EXPECT_EQ(Entries(), "Baum1");
    List().LoadPNG((data / "1" / "tanne.png").string(), 2.5f);
    EXPECT_FALSE(List().mySprite);
}

} // namespace
} // namespace kap::test
