#pragma once
// What the story interpreter needs from the elements it places and the panels it drives.
//
// The element classes live in the libraries that build on the story (docs/architecture.md), whose
// headers the story cannot include. Each kind gets a small interface here; an element class
// implements it beside Behaviour:
//
//   class Tippfeld : public Behaviour, public TypingFieldElement { ... };
//
// and the interpreter finds it on a placed copy with GetComponent<TypingFieldElement>() (a cross
// cast, so the element class stays the only component). Setters stand for the element's fields of
// the same name; the element keeps the value in that field.

#include "engine/reflect/ResourceRefs.h"

#include <string>
#include <vector>

namespace kap {

// `Tippfeld`: a typing field for one of the reader's words.
class TypingFieldElement {
public:
    virtual ~TypingFieldElement() = default;
    // `TargetWort`: the word's settings key without the slot number ("NAME").
    virtual void SetTargetWort(const std::string& word) = 0;
    // `NaechsteZeile`: the story line after the word is confirmed.
    virtual void SetNaechsteZeile(int line) = 0;
};

// `GameSpeichern`: the game-saving element.
class GameSavingElement {
public:
    virtual ~GameSavingElement() = default;
    // `NaechsteZeile`.
    virtual void SetNaechsteZeile(int line) = 0;
};

// `einschubtext`: the insert text.
class InsertTextElement {
public:
    virtual ~InsertTextElement() = default;
    // `EinschubTexte`.
    virtual void SetEinschubTexte(std::vector<std::string> texts) = 0;
};

// `weitertext`: the revealing continue text.
class ContinueTextElement {
public:
    virtual ~ContinueTextElement() = default;
    // `myParameters`: the word the continue button covers.
    virtual void SetParameters(const std::string& word) = 0;
};

// `entscheidung`: a decision with two answers. Answer n is 0 or 1 (entry n of the two-entry
// lists that RichteMichEin prepares).
class DecisionElement {
public:
    virtual ~DecisionElement() = default;
    virtual void RichteMichEin() = 0;
    // `invertiert`.
    virtual void SetInvertiert(bool value) = 0;
    // `myLeeren`.
    virtual void SetLeeren(bool value) = 0;
    // `myButtonTexts`[n].
    virtual void SetButtonText(int n, const std::string& label) = 0;
    // `myParameters`[n]: the keyword the answer stores.
    virtual void SetParameter(int n, const std::string& keyword) = 0;
    // `myTargetIDs`[n]: the line after the answer.
    virtual void SetTargetID(int n, int line) = 0;
    // `myAudios`[n].
    virtual void SetAudio(int n, const ClipRef& clip) = 0;
    // `myAntworten`[n]: the echoed answer.
    virtual void SetAntwort(int n, const std::string& answer) = 0;
    // `myFonts`[n].
    virtual void SetFont(int n, const FontRef& font) = 0;
};

// `DrawingController`: the drawing board of the drawing panel.
class DrawingBoardElement {
public:
    virtual ~DrawingBoardElement() = default;
    // `zielPNG`: the picture's file name in the user folder.
    virtual void SetZielPNG(const std::string& fileName) = 0;
};

// `AudioRec`: the sound recorder of the recorder panel.
class RecorderElement {
public:
    virtual ~RecorderElement() = default;
    // `TargetFilename`.
    virtual void SetTargetFilename(const std::string& fileName) = 0;
};

// `zufallsgenerator`: the random word generator panel.
class RandomWordElement {
public:
    virtual ~RandomWordElement() = default;
    // `NaechsteZeile`.
    virtual void SetNaechsteZeile(int line) = 0;
};

// `wartepfeil`: the wait arrow.
class WaitArrowElement {
public:
    virtual ~WaitArrowElement() = default;
    // `Typ`: 1 continue, 2 next chapter, 3 nothing, other values next chapter.
    virtual void SetTyp(int kind) = 0;
};

// `SpielFeldAnim`: the playfield backdrop and its ambience.
class BackdropElement {
public:
    virtual ~BackdropElement() = default;
    virtual void PlayAtmoSpace() = 0;
    virtual void StopAtmo() = 0;
};

// `KapitelEnde`: the chapter end panel; the texts go to its labels `Titel` and `Untertitel`.
class ChapterEndElement {
public:
    virtual ~ChapterEndElement() = default;
    virtual void SetTitel(const std::string& text) = 0;
    virtual void SetUntertitel(const std::string& text) = 0;
};

// `FaderScript`: fades the screen out and then loads another one. Without a fader the
// interpreter loads the screen at once.
class ScreenFader {
public:
    virtual ~ScreenFader() = default;
    virtual void FadeAndLoad(const std::string& sceneName) = 0;
};

} // namespace kap
