#pragma once
// What every sketch of the reader's game has in common (the picture setters SetUserImages,
// SetUserImages_zwei, SetUserImages_Multi, SetUserImages_Multi_Interpreter and grafik): the user
// folder of the slot, loading the reader's drawings from it, and the operations the sketch's
// animation calls to turn the chapter title bar into a "Skizze 1/3" heading and back, to play
// the screen's sound and to remove the sketch.

#include "engine/gfx/Sprite.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace kap {

class GameSystem;
class Text;

class SketchBase : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;
    // The save slot when the sketch started, and "/" + slot + "/".
    int CurrentGame = 1;
    std::string CurrentFolder;
    // persistent data folder + CurrentFolder.
    std::string targetFolder;
    // The result of the last LoadPNG, or nothing.
    std::shared_ptr<Sprite> mySprite;
    // The chapter title bar "Kapitel-Titel", found before the first frame.
    Ref<Object> KapitelTitel;
    std::string alterKapitelTitel;

    // Sketches show drawings far smaller than the board's 2000 pixels: from a copy reduced to at
    // most this many pixels a side (UserPictures.h), which keeps thin strokes smooth.
    static constexpr int kShownPictureSide = 512;

    // mySprite = the user-folder picture filePath (pivot at the centre, `pixels` picture pixels
    // per world unit, kept when the copy is reduced), or nothing when the file does not exist.
    void LoadPNG(const std::string& filePath, float pixels);

    // The bar is shared: a sketch that comes while another still shows its heading saves the
    // title that one saved, an older sketch's KapitelUmblenden leaves a newer heading alone, and
    // a sketch removed while showing its heading (RemoveMe) gives the bar back.
    void KapitelAusblenden();
    void KapitelAusblendenOhneText();
    void KapitelUmblenden();
    // The heading by the sketch's object name: "> Grafik Space 1" or "> Grafik Baum 1" shows
    // "Skizze 1/3" ("Sketch 1/3" in English), likewise 2 and 3; other names keep the title. Then
    // the title bar plays "kapitel_einblenden_neu".
    virtual void MachKapitel();
    // Enables the sketch's own sound source, which plays its clip (the reader's recording when
    // SetUserMusic found one).
    void PlayMyAudio();
    void RemoveMe();

protected:
    // Finds GameSystem and sets CurrentGame, CurrentFolder and targetFolder.
    void FindUserFolder();
    void FindTitle();
    bool Has(const std::string& keyword) const;
    bool English() const;
    Text* TitleText() const;
    void PlayOnTitle(const char* state);

private:
    std::vector<SketchBase*> OtherSketches() const;
    // The other sketch whose heading was shown last and is still up, or null.
    SketchBase* NewestHeading() const;
    // Set by MachKapitel (1 + the highest turn of the other sketches), 0 once the bar is given
    // back.
    int headingTurn_ = 0;

protected:

    template <class T> static void DescribeCommon(ClassInfo<T>& c) {
        c.field("CurrentGame", &SketchBase::CurrentGame)
            .field("CurrentFolder", &SketchBase::CurrentFolder)
            .field("KapitelTitel", &SketchBase::KapitelTitel)
            .op("KapitelAusblenden", &SketchBase::KapitelAusblenden)
            .op("KapitelAusblendenOhneText", &SketchBase::KapitelAusblendenOhneText)
            .op("KapitelUmblenden", &SketchBase::KapitelUmblenden)
            .op("MachKapitel", &SketchBase::MachKapitel)
            .op("PlayMyAudio", &SketchBase::PlayMyAudio)
            .op("RemoveMe", &SketchBase::RemoveMe);
    }
};

} // namespace kap
