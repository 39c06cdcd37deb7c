#pragma once
// Test doubles of the elements and panels the story interpreter drives. Each implements the
// interface the interpreter looks for and records what it was given.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryElements.h"

#include <array>
#include <string>
#include <vector>

namespace kap {

// Registers every double.
void RegisterStoryDoubles();

class FakeTypingField : public Behaviour, public TypingFieldElement {
public:
    std::string TargetWort;
    int NaechsteZeile = 0;
    // TargetWort as it was when the element first became active.
    std::string targetWortAtAwake = "<not awake>";
    void Awake() override { targetWortAtAwake = TargetWort; }
    void SetTargetWort(const std::string& word) override { TargetWort = word; }
    void SetNaechsteZeile(int line) override { NaechsteZeile = line; }
    static void Describe(ClassInfo<FakeTypingField>&) {}
};

class FakeGameSaving : public Behaviour, public GameSavingElement {
public:
    int NaechsteZeile = -1;
    void SetNaechsteZeile(int line) override { NaechsteZeile = line; }
    static void Describe(ClassInfo<FakeGameSaving>&) {}
};

class FakeInsertText : public Behaviour, public InsertTextElement {
public:
    std::vector<std::string> EinschubTexte;
    void SetEinschubTexte(std::vector<std::string> texts) override { EinschubTexte = std::move(texts); }
    static void Describe(ClassInfo<FakeInsertText>&) {}
};

class FakeContinueText : public Behaviour, public ContinueTextElement {
public:
    std::string myParameters = "<unset>";
    void SetParameters(const std::string& word) override { myParameters = word; }
    static void Describe(ClassInfo<FakeContinueText>&) {}
};

class FakeDecision : public Behaviour, public DecisionElement {
public:
    int prepared = 0;
    bool invertiert = false;
    bool myLeeren = false;
    std::array<std::string, 2> myButtonTexts, myParameters, myAntworten;
    std::array<int, 2> myTargetIDs{};
    std::array<ClipRef, 2> myAudios;
    std::array<FontRef, 2> myFonts;

    void RichteMichEin() override {
        ++prepared;
        myButtonTexts = myParameters = myAntworten = {};
        myTargetIDs = {};
        myAudios = {};
        myLeeren = false;
    }
    void SetInvertiert(bool value) override { invertiert = value; }
    void SetLeeren(bool value) override { myLeeren = value; }
    void SetButtonText(int n, const std::string& label) override { myButtonTexts.at(n) = label; }
    void SetParameter(int n, const std::string& keyword) override { myParameters.at(n) = keyword; }
    void SetTargetID(int n, int line) override { myTargetIDs.at(n) = line; }
    void SetAudio(int n, const ClipRef& clip) override { myAudios.at(n) = clip; }
    void SetAntwort(int n, const std::string& answer) override { myAntworten.at(n) = answer; }
    void SetFont(int n, const FontRef& font) override { myFonts.at(n) = font; }
    static void Describe(ClassInfo<FakeDecision>&) {}
};

class FakeDrawingBoard : public Behaviour, public DrawingBoardElement {
public:
    std::string zielPNG;
    int awakened = 0;
    void Awake() override { ++awakened; }
    void SetZielPNG(const std::string& fileName) override { zielPNG = fileName; }
    static void Describe(ClassInfo<FakeDrawingBoard>&) {}
};

class FakeRecorder : public Behaviour, public RecorderElement {
public:
    std::string TargetFilename;
    void SetTargetFilename(const std::string& fileName) override { TargetFilename = fileName; }
    static void Describe(ClassInfo<FakeRecorder>&) {}
};

class FakeRandomWords : public Behaviour, public RandomWordElement {
public:
    int NaechsteZeile = -1;
    void SetNaechsteZeile(int line) override { NaechsteZeile = line; }
    static void Describe(ClassInfo<FakeRandomWords>&) {}
};

class FakeWaitArrow : public Behaviour, public WaitArrowElement {
public:
    int Typ = 0;
    void SetTyp(int kind) override { Typ = kind; }
    static void Describe(ClassInfo<FakeWaitArrow>&) {}
};

class FakeBackdrop : public Behaviour, public BackdropElement {
public:
    int spaceStarted = 0, stopped = 0;
    void PlayAtmoSpace() override { ++spaceStarted; }
    void StopAtmo() override { ++stopped; }
    static void Describe(ClassInfo<FakeBackdrop>&) {}
};

class FakeChapterEnd : public Behaviour, public ChapterEndElement {
public:
    std::string Titel, Untertitel;
    void SetTitel(const std::string& text) override { Titel = text; }
    void SetUntertitel(const std::string& text) override { Untertitel = text; }
    static void Describe(ClassInfo<FakeChapterEnd>&) {}
};

class FakeFader : public Behaviour, public ScreenFader {
public:
    std::vector<std::string> loads;
    void FadeAndLoad(const std::string& sceneName) override { loads.push_back(sceneName); }
    static void Describe(ClassInfo<FakeFader>&) {}
};

} // namespace kap
