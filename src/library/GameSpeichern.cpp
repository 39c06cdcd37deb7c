/*
 * Keeps finished games in numbered library places, each a folder copy of a story slot plus its
 * choices text in the settings store. WaehlePlatz remembers the chosen place and either copies at
 * once or opens the overwrite prompt, after which CopyGame can run for the remembered place.
 * CopyGame builds a complete copy under a temporary name, swaps it in, and only then updates the
 * stored text and the look. Start must run first, because it finds the game system and fills
 * meineInfos, one entry per place.
 */
#include "library/GameSpeichern.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "creative/UserPictures.h"
#include "library/UserPicture.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kap {
namespace {

namespace fs = std::filesystem;

// True when path lies in folder (both canonical).
bool Inside(const fs::path& path, const fs::path& folder) {
    // Compares whole path components, so "/data/game10" is not inside "/data/game1", while a
    // folder counts as inside itself.
    auto p = path.begin(), f = folder.begin();
    for (; f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f)
            return false;
    return true;
}

// Resolves links and dots even when the tail of the path does not exist. An empty result means
// failure, and callers must treat it as a refusal.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : c;
}

// Copies one folder level and calls itself for subfolders. It stops at the first error and leaves
// what it has copied so far, so the caller has to remove the partial copy. Links that are not
// accepted and special files are skipped without failing the copy.
bool CopyTree(const fs::path& source, const fs::path& dest, bool copySubDirs, const fs::path& within, int depth) {
    if (depth > 64) {
        LogError("library: " + source.string() + " lies too deep; the copy stops");
        return false;
    }
    if (!CreateFolders(dest))
        return false;
    auto entries = ListFolder(source);
    if (!entries)
        return false;
    for (const fs::path& entry : *entries) {
        std::error_code ec;
        // Looks at the entry itself, not at what a link points to. A link to a folder is therefore
        // never walked into, which keeps link cycles out of the recursion.
        fs::file_status status = fs::symlink_status(entry, ec);
        fs::path target = dest / entry.filename();
        if (fs::is_symlink(status)) {
            fs::path resolved = Canonical(entry);
            // The resolved path is tested, so a link inside the folder that points outside the
            // boundary is skipped.
            if (resolved.empty() || !Inside(resolved, within) || !fs::is_regular_file(resolved, ec)) {
                LogWarning("library: skipped the link " + entry.string() +
                           ": only links to files inside the data folder are copied");
                continue;
            }
        } else if (fs::is_directory(status)) {
            if (copySubDirs && !CopyTree(entry, target, true, within, depth + 1))
                return false;
            continue;
        } else if (!fs::is_regular_file(status)) {
            LogWarning("library: skipped " + entry.string() + ": not a regular file");
            continue;
        }
        // Also sees a dangling link as existing, so nothing at the target is ever written over or
        // written through.
        if (fs::exists(fs::symlink_status(target, ec))) {
            LogError("library: cannot copy " + entry.string() + ": " + target.string() + " already exists");
            return false;
        }
        if (!CopyFile(entry, target))
            return false;
    }
    return true;
}

// Removes whatever stands at path: a folder with everything in it, or a file or link.
bool RemoveEntry(const fs::path& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    // Nothing there counts as success, so this can be called for a copy that was never begun.
    if (!fs::exists(status))
        return true;
    if (fs::is_directory(status))
        return DeleteFolderRecursive(path);
    return DeleteFile(path);
}

// Asks the system to put the folder's own entries on disk. It is a best effort: a folder that
// cannot be opened is passed over without a message.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts the complete copy `fresh` at `place`. With an old place there, both are swapped in one
// step, so the place is never missing; `fresh` then holds the old game and is removed.
bool SwapIn(const fs::path& fresh, const fs::path& place) {
    std::error_code ec;
    // An empty place needs no exchange; a plain rename puts the whole copy there in one step.
    if (!fs::exists(fs::symlink_status(place, ec))) {
        if (::rename(fresh.c_str(), place.c_str()) == 0)
            return true;
        LogError("library: cannot put the copy at " + place.string() + ": " + std::strerror(errno));
        return false;
    }
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) == 0) {
        // After the exchange this name belongs to the old game. Its removal does not affect the
        // result, as the new game already stands.
        RemoveEntry(fresh);
        return true;
    }
    // These two errors are taken to mean that the exchange is not supported; any other one is a
    // real failure and leaves both folders where they were.
    if (errno != EINVAL && errno != ENOSYS) {
        LogError("library: cannot put the copy at " + place.string() + ": " + std::strerror(errno));
        return false;
    }
    // A file system without exchange: move the old place aside first, and back on failure.
    fs::path old = fresh;
    old += ".alt";
    if (::rename(place.c_str(), old.c_str()) != 0) {
        LogError("library: cannot replace " + place.string() + ": " + std::strerror(errno));
        return false;
    }
    if (::rename(fresh.c_str(), place.c_str()) != 0) {
        LogError("library: cannot put the copy at " + place.string() + ": " + std::strerror(errno));
        ::rename(old.c_str(), place.c_str());
        return false;
    }
    // The old game is removed only after the new one has taken its place.
    RemoveEntry(old);
    return true;
}

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The lists of looks may be shorter than the number of places or have unset entries; both are
// ignored. The index must not be negative, since only the upper end is tested.
void SetShown(const std::vector<Ref<Object>>& looks, int index, bool shown) {
    if (index < static_cast<int>(looks.size()))
        if (Object* o = looks[static_cast<size_t>(index)].Get())
            o->SetActive(shown);
}

} // namespace

bool GameSpeichern::DirectoryCopy(const fs::path& sourceDirName, const fs::path& destDirName, bool copySubDirs,
                                  const fs::path& within) {
    std::error_code ec;
    // Both paths are made canonical before they are compared, because Inside works on components
    // and would be misled by links or "..".
    fs::path boundary = Canonical(within);
    fs::path source = Canonical(sourceDirName);
    if (!fs::is_directory(sourceDirName, ec) || source.empty()) {
        LogError("library: Source directory does not exist or could not be found: " + sourceDirName.string());
        return false;
    }
    if (boundary.empty() || !Inside(source, boundary)) {
        LogError("library: refused to copy " + sourceDirName.string() + ": it leads out of the data folder");
        return false;
    }
    // The canonical boundary goes along unchanged through the recursion, so links at each depth
    // are measured against the same folder.
    return CopyTree(sourceDirName, destDirName, copySubDirs, boundary, 0);
}

fs::path GameSpeichern::PlaceFolder(int n) const {
    return fs::path(GetEngine().services.dataDir) / ("game" + std::to_string(n));
}

// Places count from 1 and meineInfos from 0, hence the shift. Start must have sized the list
// before this is called.
bool GameSpeichern::HoldsGame(int n) const {
    if (n < 1 || n > kPlaces)
        return false;
    const std::string& info = meineInfos[static_cast<size_t>(n - 1)];
    // One sign is enough: a folder without a stored text, or a text without its folder, still
    // leads to the overwrite prompt.
    return FolderExists(PlaceFolder(n)) || Contains(info, "space") || Contains(info, "baum");
}

void GameSpeichern::Start() {
    Engine& engine = GetEngine();
    myGameSystem = GameSystem::Find(engine);
    if (Object* content = engine.Find("Content"))
        myContentScript = content->GetComponent<Content_Script>();
    // The prompt is authored inactive, so it is looked for among inactive objects too: in the
    // element first, then on the screen.
    Object* prompt = GetObject().FindChild("GameOverwrite", IncludeInactive::Yes);
    if (!prompt)
        prompt = engine.FindIncludingInactive("GameOverwrite");
    myGameSpeichern = prompt;
    if (!myGameSystem)
        LogError("gamespeichern: no \"GameSystem\"; nothing can be saved");
    std::string slot = myGameSystem ? myGameSystem->Slot() : "1";
    sourcefolder = engine.services.dataDir + "/" + slot + "/";
    targetfolder = engine.services.dataDir + "/game" + slot + "/";
    // Gives each place an entry before the loop, as ShowLook reads the entry of its place. Without
    // a settings store the texts stay empty.
    meineInfos.assign(kPlaces, "");
    for (int n = 1; n <= kPlaces; ++n) {
        meineInfos[static_cast<size_t>(n - 1)] =
            engine.services.store ? engine.services.store->GetString(SaveKeys::LibraryChoices(n), "") : "";
        ShowLook(n);
    }
}

// Resets the place to its empty look first and then shows at most one game look. That makes it fit
// for repeated calls, such as after a tree game was replaced by a space game. The place number
// must be in range, as it is not tested here.
void GameSpeichern::ShowLook(int n) {
    int i = n - 1;
    const std::string& info = meineInfos[static_cast<size_t>(i)];
    SetShown(keineSpiele, i, true);
    SetShown(SpaceGame, i, false);
    SetShown(BaumGame, i, false);
    const std::vector<Ref<Object>>* look = nullptr;
    std::vector<const char*> pictures;
    // A plain substring test, so "spacetoast|" counts as space too. Space is tested before the
    // tree and wins if a text has both.
    if (Contains(info, "space")) {
        look = &SpaceGame;
        pictures = {"ufo.png", "projektil.png"};
    } else if (Contains(info, "baum")) {
        look = &BaumGame;
        pictures = {"tanne.png"};
    }
    if (!look)
        return;
    SetShown(*look, i, true);
    SetShown(keineSpiele, i, false);
    // The reader's own drawing from the kept copy, where there is one.
    if (i >= static_cast<int>(look->size()) || !(*look)[static_cast<size_t>(i)])
        return;
    // The first drawing that loads is used: for a space game "projektil.png" matters only when
    // "ufo.png" gives no picture. If none loads, the look keeps its authored picture.
    for (const char* name : pictures) {
        SpriteRef picture;
        picture.sprite = LoadUserSpriteReduced(PlaceFolder(n).string() + "/", name, 100, 256);
        if (picture.sprite) {
            picture.name = name;
            ShowPicture(*(*look)[static_cast<size_t>(i)], picture);
            break;
        }
    }
}

void GameSpeichern::SetGame(int Nummer) {
    // A number out of range leaves the earlier choice as it was.
    if (Nummer < 1 || Nummer > kPlaces) {
        LogError("gamespeichern: there is no library place " + std::to_string(Nummer));
        return;
    }
    MeineGameID = Nummer;
}

void GameSpeichern::ZeigeUeberschreiben() {
    if (myGameSpeichern)
        myGameSpeichern->SetActive(true);
    else
        LogError("gamespeichern: no overwrite prompt \"GameOverwrite\"");
}

void GameSpeichern::SchliesseUeberschreiben() {
    if (myGameSpeichern)
        myGameSpeichern->SetActive(false);
}

// The choice is stored before the branch because CopyGame takes no number. For a full place this
// method ends with the prompt open, and CopyGame has to be called separately to replace the game.
void GameSpeichern::WaehlePlatz(int Nummer) {
    if (Nummer < 1 || Nummer > kPlaces) {
        LogError("gamespeichern: there is no library place " + std::to_string(Nummer));
        return;
    }
    SetGame(Nummer);
    if (HoldsGame(Nummer))
        ZeigeUeberschreiben();
    else
        CopyGame();
}

// The old game stays in its place until a complete copy is ready, so a failed copy costs nothing
// but the temporary folder. The choices text follows only after the swap, which keeps it in step
// with the folder when an earlier step fails.
void GameSpeichern::CopyGame() {
    if (!myGameSystem) {
        LogError("gamespeichern: no \"GameSystem\"; nothing was saved");
        return;
    }
    if (MeineGameID < 1 || MeineGameID > kPlaces) {
        LogError("gamespeichern: there is no library place " + std::to_string(MeineGameID));
        return;
    }
    Engine& engine = GetEngine();
    const fs::path data = engine.services.dataDir;
    const std::string description = myGameSystem->myChoices;
    const fs::path source = data / myGameSystem->Slot();
    const fs::path place = PlaceFolder(MeineGameID);

    // Leftovers of a copy that a crash interrupted.
    const std::string stem = ".game" + std::to_string(MeineGameID) + ".neu-";
    // The prefix ends in "-" and names the place: for place 1, ".game1.neu-" matches neither
    // "game1" itself nor the leftovers of another place.
    if (auto entries = ListFolder(data))
        for (const fs::path& entry : *entries)
            if (entry.filename().string().rfind(stem, 0) == 0)
                RemoveEntry(entry);

    static std::atomic<unsigned> counter{0};
    // Process id and counter keep the names apart, as in ".game1.neu-812-0" and then
    // ".game1.neu-812-1". The folder lies beside the places in the data folder, so it can be moved
    // in by renaming.
    fs::path fresh = data / (stem + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    if (!DirectoryCopy(source, fresh, true, data)) {
        RemoveEntry(fresh);
        LogError("gamespeichern: the game was not saved in place " + std::to_string(MeineGameID) +
                 "; the place keeps what it held");
        return;
    }
    SyncFolder(fresh);
    if (!SwapIn(fresh, place)) {
        // SwapIn has already logged the reason, so only the unused copy is cleared away.
        RemoveEntry(fresh);
        return;
    }
    // The rename changed entries of the data folder, so that folder is synced as well, after the
    // copy's own.
    SyncFolder(data);
    if (SettingsStore* store = engine.services.store) {
        store->SetString(SaveKeys::LibraryChoices(MeineGameID), description);
        store->Save();
    }
    // Kept in memory too, so ShowLook and HoldsGame see the new game at once, even without a
    // settings store.
    meineInfos[static_cast<size_t>(MeineGameID - 1)] = description;
    LogInfo("gamespeichern: slot " + myGameSystem->Slot() + " saved in library place " + std::to_string(MeineGameID));
    ShowLook(MeineGameID);
}

// Moves the story on once at most. A missing story column leaves continued_ unset, so a later
// press can still succeed.
void GameSpeichern::Weitermachen() {
    if (continued_)
        return;
    if (!myContentScript) {
        LogError("gamespeichern: no story column \"Content\" to go on with");
        return;
    }
    // Set before the story is told to go on, so a repeated call cannot advance it by a second
    // line.
    continued_ = true;
    if (Object* button = GetObject().FindChild("Weiterlesen", IncludeInactive::Yes))
        if (auto* b = button->GetComponent<Button>())
            b->interactable = false;
    myContentScript->NaechsteZeile(myContentScript->StandardVerzoegerungVorWeiter);
}

void GameSpeichern::Describe(ClassInfo<GameSpeichern>& c) {
    c.field("myGameSystem", &GameSpeichern::myGameSystem)
        .field("myContentScript", &GameSpeichern::myContentScript)
        .field("myGameSpeichern", &GameSpeichern::myGameSpeichern)
        .field("sourcefolder", &GameSpeichern::sourcefolder)
        .field("targetfolder", &GameSpeichern::targetfolder)
        .field("SpaceGame", &GameSpeichern::SpaceGame)
        .field("BaumGame", &GameSpeichern::BaumGame)
        .field("keineSpiele", &GameSpeichern::keineSpiele)
        .field("meineInfos", &GameSpeichern::meineInfos)
        .field("NaechsteZeile", &GameSpeichern::NaechsteZeile)
        .field("MeineGameID", &GameSpeichern::MeineGameID)
        .op("SetGame", &GameSpeichern::SetGame)
        .op("ZeigeUeberschreiben", &GameSpeichern::ZeigeUeberschreiben)
        .op("SchliesseUeberschreiben", &GameSpeichern::SchliesseUeberschreiben)
        .op("WaehlePlatz", &GameSpeichern::WaehlePlatz)
        .op("CopyGame", &GameSpeichern::CopyGame)
        .op("Weitermachen", &GameSpeichern::Weitermachen);
}

} // namespace kap
