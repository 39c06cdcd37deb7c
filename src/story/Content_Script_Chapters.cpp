/*
 * Carries the story across chapter boundaries and keeps the figures that depend on the chapter:
 * the progress slider, the chapters reached and the story time. A title line sets the chapter
 * number, which the slider animation and the time entries then read, so it must be set before
 * either is used. A chapter end only stores the name of the following script and shows its panel;
 * switching scripts is a separate call. Time entries are written per chapter, so that entering a
 * chapter again can take its earlier times back out.
 */
#include "story/Content_Script.h"

#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "story/CSVReader.h"
#include "story/Content_ScriptParts.h"
#include "story/StoryDesign.h"
#include "story/StoryElements.h"
#include "story/SaveKeys.h"

#include <algorithm>
#include <optional>

namespace kap {

using namespace content_script;

// Takes the last two characters, so "Kapitel05" gives 5. A shorter name is used whole, since
// size() - 2 would wrap around.
int Content_Script::ChapterNumberOfScript() const {
    const std::string digits = meinCSV.size() >= 2 ? meinCSV.substr(meinCSV.size() - 2) : meinCSV;
    if (auto v = CSVReader::ParseInt32(digits))
        return *v;
    throw ScriptError{"the script name \"" + meinCSV + "\" does not end in a two-digit chapter number"};
}

Content_Script::Flow Content_Script::ChapterTitle(int line, const std::string& typ) {
    // All reads that can throw come first, so a script error leaves the title, the current line
    // and the store untouched.
    const std::string text = CellL(line, "Text");
    const int next = IntCell(line, "Folgetext");
    const int chapter = ChapterNumberOfScript();
    GameSystem& gs = *GS();
    // 1. to 3.
    Text* title = TitleLabel();
    if (title)
        title->SetText(text);
    PlayState(KapitelTitel.Get(), "kapitel_einblenden_neu");
    AktuelleZeile = next;
    // Translates the fixed words left in the title, such as "Kapitel 3" to "Chapter 3".
    if (English() && title)
        title->SetText(ReplaceAll(ReplaceAll(title->GetText(), "Kapitel", "Chapter"), "Ergebnis", "Result"));
    // 4. to 6.
    AktuellesKapitel = StoryDesign::ChapterOfTitle(chapter, AktuelleZeile);
    StartSequence(AnimateProgress(1.0f));
    if (typ == "kapitel" && KapitelTitel)
        if (AudioSource* source = SoundSourceOf(*KapitelTitel))
            source->Play();
    // 7. to 9. The chapters reached, which the menu's chapter list reads.
    for (int c = 0; c <= 5; ++c)
        Store().SetInt(SaveKeys::ChapterReached(Slot(), c), c <= AktuellesKapitel ? 1 : 0);
    if (AktuelleZeile <= StoryDesign::kChapterOpeningLastLine)
        gs.AktuelleZeileSpeichern(1);
    Store().Save();
    // 10. and 11.
    RemoveChapterTime();
    // The chain stops here and resumes after 1.5 seconds at whatever line is current then.
    StartSequence(InterpretAfter(1.5f));
    return Flow::Stop;
}

Sequence Content_Script::InterpretAfter(float delay) {
    co_await Wait(delay);
    // The title's own pause: the arrows do not hold it.
    InterpretiereCSV();
}

Content_Script::Flow Content_Script::ResultTitle(int line) {
    const std::string text = CellL(line, "Text");
    const int next = IntCell(line, "Folgetext");
    Text* title = TitleLabel();
    if (title)
        title->SetText(text);
    PlayState(KapitelTitel.Get(), "kapitel_einblenden_neu");
    AktuelleZeile = next;
    const std::string shown = title ? title->GetText() : text;
    // The flag hangs on the exact wording of the title, so changing either spelling in the script
    // changes what is stored. Any other title resets it to 0.
    Store().SetInt(SaveKeys::MentorStole(Slot()), shown == "Der Dieb" || shown == "The Thief" ? 1 : 0);
    Store().Save();
    return Flow::GoOn;
}

Content_Script::Flow Content_Script::ChapterEnd(int line) {
    if (!KapitelEnde)
        throw ScriptError{"the story screen has no chapter end panel (KapitelEnde)"};
    const std::string next = CellL(line, "Text");
    // The heading comes from the column without language suffix, which is why its words are
    // replaced for English below, while the other two cells are read in the reader's language.
    std::string heading = Cell(line, "Weiter");
    const std::string subtitle = CellL(line, "Einschub");
    if (English())
        heading = ReplaceAll(ReplaceAll(heading, "Kapitel", "Chapter"), "Ergebnis", "Result");

    PlayState(KapitelTitel.Get(), "kapitel_ausblenden_neu");
    FolgeKapitel = next;
    if (auto* panel = ElementOf<ChapterEndElement>(*KapitelEnde)) {
        panel->SetTitel(heading);
        panel->SetUntertitel(subtitle);
    }
    KapitelEnde->SetActive(true);
    return Flow::Stop;
}

Sequence Content_Script::AnimateProgress(float seconds) {
    float elapsed = 0;
    while (elapsed < seconds) {
        elapsed += DeltaTime();
        const float chapter = static_cast<float>(AktuellesKapitel);
        if (Slider* slider = meinFortschritt.Get())
            slider->SetValue(std::min(chapter - 1 + elapsed / seconds, chapter));
        co_await NextFrame();
    }
}

void Content_Script::AddStoryTime(int line) {
    const int value = IntCell(line, "Einschub");
    GameSystem& gs = *GS();
    // The value 15 in chapter 2 is noted as "2:15|". RemoveChapterTime searches for exactly this
    // form, so both must change together.
    gs.myTimes += std::to_string(AktuellesKapitel) + ":" + std::to_string(value) + "|";
    gs.AddStoryTime(value);
    gs.SavePrefs();
}

void Content_Script::RemoveChapterTime() {
    GameSystem& gs = *GS();
    const std::string einschub = "Einschub" + myTextField;
    const std::string prefix = std::to_string(AktuellesKapitel) + ":";
    // The last row of the script is not looked at, and the suffixed column is read: both as the
    // stored saves were made.
    for (std::size_t r = 1; r + 1 < meineCSVDaten.size(); ++r) {
        const StoryRow& row = meineCSVDaten[r];
        const StoryValue* typ = row.Get("Typ");
        const StoryValue* cell = row.Get(einschub);
        if (!typ || !cell || CSVReader::ToText(*typ) != "zeit")
            continue;
        std::optional<std::int32_t> value = CSVReader::ParseInt32(CSVReader::ToText(*cell));
        if (!value || *value <= 0)
            continue;
        // The closing bar keeps "2:1|" from matching inside "2:15|".
        const std::string entry = prefix + std::to_string(*value) + "|";
        // Only time that was really recorded is subtracted, so a first visit to the chapter
        // changes nothing.
        if (gs.myTimes.find(entry) != std::string::npos) {
            gs.myTimes = ReplaceAll(gs.myTimes, entry, "");
            gs.AddStoryTime(-*value);
        }
    }
}

void Content_Script::NaechstesKapitel() {
    meinCSV = FolgeKapitel;
    AktuelleZeile = 1;
    ResetCSV(1);
}

// Restarts through the scene instead of ResetCSV. The script name must be in GameSystem before the
// screen is left, because the new interpreter takes it from there at creation.
void Content_Script::LadeNeuesKapitel(std::string meinKapitel) {
    meinCSV = meinKapitel;
    AktuelleZeile = 1;
    if (GameSystem* gs = GS()) {
        gs->AktuelleZeileSpeichern(1);
        gs->myNextCSV = meinKapitel;
    }
    LeaveScreen("Interpreter");
}

} // namespace kap
