/*
 * Keeps the reader's state: the keywords chosen so far, the story time, the sound switch and the
 * language. Keywords live in one string, myChoices, with bars around them, which SaveItem,
 * RemoveItem and HasItem edit and search. Prepare_Hashes loads choices and times from the slot
 * CurrentSavegame and SavePrefs writes them back, so a slot must be loaded before anything saves
 * to it, or the values in memory replace the stored ones. Awake sets up language, user folders and
 * sound; the Switch methods flip a setting and store it.
 */
#include "story/GameSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "story/SaveKeys.h"

#include <filesystem>
#include <limits>

namespace kap {

// One pass from left to right; inserted text is not searched again. Replacing "aa" by "a" in "aaa"
// therefore gives "aa", not "a".
std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
    // An empty pattern would match at every position without moving pos on, and the loop would not
    // end.
    if (what.empty())
        return s;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = s.find(what, pos);
        if (hit == std::string::npos)
            break;
        out.append(s, pos, hit - pos);
        out += with;
        pos = hit + what.size();
    }
    out.append(s, pos, std::string::npos);
    return out;
}

// A single pass: two bars become one, but four become two. That is enough for the doubled bars a
// single SaveItem or RemoveItem leaves.
std::string CollapseBars(const std::string& s) { return ReplaceAll(s, "||", "|"); }

// The store must be there; it is dereferenced without a test.
SettingsStore& GameSystem::Store() const { return *GetEngine().services.store; }

std::string GameSystem::UserFolder() const { return GetEngine().services.dataDir + "/" + Slot() + "/"; }

// Null if there is no object of that name or it lacks this component.
GameSystem* GameSystem::Find(Engine& engine) {
    Object* o = engine.Find("GameSystem");
    return o ? o->GetComponent<GameSystem>() : nullptr;
}

void GameSystem::Awake() {
    Engine& engine = GetEngine();
    SettingsStore& store = Store();
    // 1. The language; "nope" means it was never chosen: take the device's.
    std::string language = store.GetString(SaveKeys::kLanguage, "nope");
    // The device is asked only once, because the answer is stored right away. "" means German; a
    // missing platform counts as not German and gives "EN".
    if (language == "nope")
        language = engine.services.platform && engine.services.platform->IsGerman() ? "" : "EN";
    MyLanguage = language;
    store.SetString(SaveKeys::kLanguage, language);
    store.Save();
    // 2.
    if (engine.services.platform)
        engine.services.platform->KeepScreenAwake(true);
    // 3. One user folder per slot.
    for (int n = 1; n <= 3; ++n) {
        std::filesystem::path folder = engine.services.dataDir + "/" + std::to_string(n) + "/";
        if (!FolderExists(folder))
            CreateFolders(folder);
    }
    // 4.
    textContent = Ref<Object>(engine.Find("Content"));
    // 5.
    for (auto& hash : std::vector<std::string>(myFakeHashes))
        SaveItem(hash);
    // 6. to 8.
    SoundAbspielen = store.GetInt(SaveKeys::kSound, 1);
    // The volume is set here only when a sound button was found; on other screens Awake just reads
    // the setting.
    if (OnSoundScreen())
        if (Object* ton = engine.Find("Ton"))
            SoundAnAus = Ref<Button>(ton->GetComponent<Button>());
    if (SoundAnAus) {
        ShowOnButton(SoundAnAus.Get(), SoundAbspielen == 1 ? SoundAn : SoundAus);
        if (engine.services.audio)
            engine.services.audio->SetListenerVolume(static_cast<float>(SoundAbspielen));
        store.SetInt(SaveKeys::kSound, SoundAbspielen);
        store.Save();
    }
}

// An unused slot gives no choices and a time of 0. What was in memory is dropped without being
// saved.
void GameSystem::Prepare_Hashes() {
    SettingsStore& store = Store();
    myChoices = store.GetString(SaveKeys::Choices(CurrentSavegame), "");
    MeineZeit = store.GetInt(SaveKeys::StoryTime(CurrentSavegame), 0);
    myTimes = store.GetString(SaveKeys::TimeList(CurrentSavegame), "");
}

// An empty or already held keyword returns early, so it is neither stored twice nor reported to
// analytics again.
void GameSystem::SaveItem(std::string hash) {
    if (hash.empty() || myChoices.find(hash + "|") != std::string::npos)
        return;
    // Adding "b" to "|a|" gives "|a||b|", which SavePrefs collapses to "|a|b|".
    myChoices += "|" + hash + "|";
    SavePrefs();
    if (auto* analytics = GetEngine().services.analytics)
        analytics->CustomEvent("auswahl", {{"keywort", hash}});
}

// The keyword goes together with its closing bar, and a bar takes their place: removing "a" from
// "|a|b|" gives "||b|", then "|b|" after SavePrefs. The state is saved even if the keyword was not
// held.
void GameSystem::RemoveItem(std::string hash) {
    if (myChoices.find(hash + "|") != std::string::npos)
        myChoices = ReplaceAll(myChoices, hash + "|", "|");
    SavePrefs();
}

// The bar after the keyword keeps it from matching the beginning of a longer one: "pizza" is not
// found in "|pizzaofen|".
bool GameSystem::HasItem(const std::string& hash) const { return myChoices.find(hash + "|") != std::string::npos; }

// Writes choices, time list and story time together, and tidies the strings in memory as well as
// in the store.
void GameSystem::SavePrefs() {
    SettingsStore& store = Store();
    myChoices = CollapseBars(myChoices);
    store.SetString(SaveKeys::Choices(CurrentSavegame), myChoices);
    myTimes = CollapseBars(myTimes);
    store.SetString(SaveKeys::TimeList(CurrentSavegame), myTimes);
    store.SetInt(SaveKeys::StoryTime(CurrentSavegame), MeineZeit);
    store.Save();
}

// A line of 0 or less means there is nothing to resume at, and the line saved earlier stays.
void GameSystem::AktuelleZeileSpeichern(int WelcheZeile) {
    if (WelcheZeile <= 0)
        return;
    Store().SetInt(SaveKeys::ResumeLine(CurrentSavegame), WelcheZeile);
    Store().Save();
}

// Decides between "space" and "baum" by counting held words of each group, then saves the winner
// as a keyword and removes the other, so a later call can reverse the result.
void GameSystem::checkBefehle() {
    space.assign(kSpaceWords.begin(), kSpaceWords.end());
    baum.assign(kBaumWords.begin(), kBaumWords.end());
    // Reset on each call, or a second call would add to the first one's counts.
    forSpace = 0;
    forBaum = 0;
    for (auto& k : space)
        forSpace += HasItem(k) ? 1 : 0;
    for (auto& k : baum)
        forBaum += HasItem(k) ? 1 : 0;
    // A tie goes to "baum": 3 space words against 2 give "space", 2 against 2 give "baum".
    if (forBaum < forSpace) {
        SaveItem("space");
        RemoveItem("baum");
        LogDebug("habe nu gespeichert: space");
    } else {
        SaveItem("baum");
        RemoveItem("space");
        LogDebug("habe nu gespeichert: baum");
    }
}

// Stops at the limits of int instead of overflowing, so a huge time cannot turn negative and pass
// as being within the story's time limit. The sum stays in memory until SavePrefs runs.
void GameSystem::AddStoryTime(int seconds) {
    int sum = 0;
    // Overflow needs two values of the same sign, so the sign of the added one tells which limit
    // was passed.
    if (!__builtin_add_overflow(MeineZeit, seconds, &sum))
        MeineZeit = sum;
    else
        MeineZeit = seconds > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// Clears the whole store, language and sound included, not just one slot.
void GameSystem::ResetGame(int Laden) {
    Store().DeleteAll();
    Store().Save();
    // Starts at 0, although Awake creates only folders 1 to 3. A symbolic link is also removed
    // when FolderExists does not accept it.
    for (int n = 0; n <= 3; ++n) {
        std::filesystem::path folder = GetEngine().services.dataDir + "/" + std::to_string(n) + "/";
        if (FolderExists(folder) || IsSymbolicLink(folder))
            DeleteFolderRecursive(folder);
    }
    if (Laden == 1)
        LoadLevel("0_Menu");
}

void GameSystem::LoadLevel(std::string WhichLevel) { GetEngine().LoadScene(WhichLevel); }

void GameSystem::MoveTextContent() {
    if (textContent)
        StartSequence(MoveTextContentSequence());
}

// Slides the column to a y equal to its own height, whatever y it started from, in about two
// seconds.
Sequence GameSystem::MoveTextContentSequence() {
    // Its own reference, so a later change of textContent does not redirect a running slide.
    Ref<Object> column = textContent;
    if (!column)
        co_return;
    Vec3 start = column->localPosition;
    Vec3 target{start.x, column->RectSize().y, start.z};
    float fraction = 0;
    for (;;) {
        fraction += DeltaTime() / 2;
        // Tested again on each frame, since the column can be destroyed while the sequence waits.
        if (!column)
            co_return;
        // The cap lands the last step exactly on the target: with frames of 0.3 seconds the
        // seventh fraction is 1.05 and counts as 1.
        column->localPosition = Lerp(start, target, std::min(fraction, 1.0f));
        if (fraction >= 1)
            co_return;
        co_await NextFrame();
    }
}

void GameSystem::StartFolgeText(Object* FolgeText) {
    if (FolgeText)
        FolgeText->SetActive(true);
}

bool GameSystem::OnSoundScreen() const {
    const std::string& s = GetEngine().ActiveSceneName();
    return s == "Interpreter" || s == "0_Menu" || s == "GrowTree" || s == "UmgekehrtSpaceShooter";
}

// Prefers the image on the button's own object, then the button's target graphic if that is an
// Image. An empty sprite leaves the present picture.
void GameSystem::ShowOnButton(Button* button, const SpriteRef& sprite) {
    if (!button)
        return;
    Image* image = button->GetObject().GetComponent<Image>();
    if (!image)
        if (Graphic* g = button->targetGraphic.Get())
            image = dynamic_cast<Image*>(g);
    if (image && sprite)
        image->sprite = sprite;
}

void GameSystem::PrepareSoundButton() {
    if (!OnSoundScreen())
        return;
    if (Object* ton = GetEngine().Find("Ton"))
        SoundAnAus = Ref<Button>(ton->GetComponent<Button>());
    ShowOnButton(SoundAnAus.Get(), SoundAbspielen == 1 ? SoundAn : SoundAus);
}

// Flips the sound, unlike PrepareSoundButton, which only shows the present state. Nothing is
// stored here; SwitchSound does that.
void GameSystem::CheckSoundButton() {
    if (!OnSoundScreen())
        return;
    if (Object* ton = GetEngine().Find("Ton"))
        SoundAnAus = Ref<Button>(ton->GetComponent<Button>());
    if (SoundAbspielen == 1) {
        ShowOnButton(SoundAnAus.Get(), SoundAus);
        SoundAbspielen = 0;
    } else {
        ShowOnButton(SoundAnAus.Get(), SoundAn);
        SoundAbspielen = 1;
    }
    // The switch doubles as the volume: 0 is silent, 1 is full.
    if (auto* audio = GetEngine().services.audio)
        audio->SetListenerVolume(static_cast<float>(SoundAbspielen));
}

void GameSystem::SwitchSound() {
    CheckSoundButton();
    Store().SetInt(SaveKeys::kSound, SoundAbspielen);
    Store().Save();
    if (auto* analytics = GetEngine().services.analytics)
        analytics->CustomEvent("sound", {{"an/aus", SoundAbspielen}});
}

void GameSystem::PrepareLanguageButton() {
    if (GetEngine().ActiveSceneName() != "0_Menu")
        return;
    if (Object* sprache = GetEngine().Find("Sprache"))
        ChangeLanguage = Ref<Button>(sprache->GetComponent<Button>());
    // The switch shows the language it switches to.
    ShowOnButton(ChangeLanguage.Get(), MyLanguage == "EN" ? Deutsch : Englisch);
}

// Flips the language in memory only, and only in the menu; elsewhere SwitchLanguage stores the
// unchanged value.
void GameSystem::CheckLanguageButton() {
    if (GetEngine().ActiveSceneName() != "0_Menu")
        return;
    if (Object* sprache = GetEngine().Find("Sprache"))
        ChangeLanguage = Ref<Button>(sprache->GetComponent<Button>());
    MyLanguage = MyLanguage == "EN" ? "" : "EN";
}

void GameSystem::SwitchLanguage() {
    CheckLanguageButton();
    Store().SetString(SaveKeys::kLanguage, MyLanguage);
    Store().Save();
    if (auto* analytics = GetEngine().services.analytics)
        analytics->CustomEvent("Language", {{"Sprache", MyLanguage}});
    // Comes last, because the steps before it still read MyLanguage from this component.
    if (Object* o = GetEngine().Find("GameSystem"))
        GetEngine().Destroy(o);
}

// The names are plain strings, so renaming a member in C++ does not change the name it is
// registered under. The word lists and counters of checkBefehle are left out; each call rebuilds
// them.
void GameSystem::Describe(ClassInfo<GameSystem>& c) {
    c.field("myNextCSV", &GameSystem::myNextCSV)
        .field("textContent", &GameSystem::textContent)
        .field("CurrentSavegame", &GameSystem::CurrentSavegame)
        .field("MeineZeit", &GameSystem::MeineZeit)
        .field("MyLanguage", &GameSystem::MyLanguage)
        .field("myChoices", &GameSystem::myChoices)
        .field("myTimes", &GameSystem::myTimes)
        .field("myFakeHashes", &GameSystem::myFakeHashes)
        .field("SoundAbspielen", &GameSystem::SoundAbspielen)
        .field("SoundAnAus", &GameSystem::SoundAnAus)
        .field("SoundAn", &GameSystem::SoundAn)
        .field("SoundAus", &GameSystem::SoundAus)
        .field("ChangeLanguage", &GameSystem::ChangeLanguage)
        .field("Deutsch", &GameSystem::Deutsch)
        .field("Englisch", &GameSystem::Englisch)
        .op("SetSaveGame", &GameSystem::SetSaveGame)
        .op("Prepare_Hashes", &GameSystem::Prepare_Hashes)
        .op("SaveItem", &GameSystem::SaveItem)
        .op("RemoveItem", &GameSystem::RemoveItem)
        .op("SavePrefs", &GameSystem::SavePrefs)
        .op("AktuelleZeileSpeichern", &GameSystem::AktuelleZeileSpeichern)
        .op("checkBefehle", &GameSystem::checkBefehle)
        .op("ResetGame", &GameSystem::ResetGame)
        .op("LoadLevel", &GameSystem::LoadLevel)
        .op("MoveTextContent", &GameSystem::MoveTextContent)
        .op("StartFolgeText", &GameSystem::StartFolgeText)
        .op("PrepareSoundButton", &GameSystem::PrepareSoundButton)
        .op("CheckSoundButton", &GameSystem::CheckSoundButton)
        .op("SwitchSound", &GameSystem::SwitchSound)
        .op("PrepareLanguageButton", &GameSystem::PrepareLanguageButton)
        .op("CheckLanguageButton", &GameSystem::CheckLanguageButton)
        .op("SwitchLanguage", &GameSystem::SwitchLanguage);
}

} // namespace kap
