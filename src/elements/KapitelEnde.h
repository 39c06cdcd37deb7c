#pragma once
// The chapter end panel (the interpreter's `KapitelEnde`): shows the finished chapter's title and
// subtitle and then loads the next chapter through the wait arrow. After "Kapitel02",
// "Kapitel03" and "Kapitel04" it first offers the video advert of placement `placementId`; the
// next chapter follows whatever the advert's result (finished, skipped or failed), and at once
// when no advert is available.
//
// The advert's result arrives on a later frame; should the panel be gone by then (the screen was
// left), nothing more happens.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryElements.h"

#include <string>

namespace kap {

class Content_Script;
class Text;
class wartepfeil;

class KapitelEnde : public Behaviour, public ChapterEndElement {
public:
    Ref<Text> Titel;
    Ref<Text> Untertitel;
    Ref<wartepfeil> myWartepfeil;
    Ref<Content_Script> myContentScript;
    ClipRef myAudioClip;
    std::string placementId = "video";

    void SetTitel(const std::string& text) override;
    void SetUntertitel(const std::string& text) override;

    void ContentAusblenden();
    void PlayAudioClip();
    void ResetKapitelAnfang();
    void StarteAnim();
    void ShowAd();
    void BeendeMich();

    static void Describe(ClassInfo<KapitelEnde>& c);

private:
    Content_Script* Script();
    // myWartepfeil.KapitelPfeilGeklickt; without an arrow the interpreter is asked directly.
    void LoadNextChapter();

    bool advertPending_ = false;
};

} // namespace kap
