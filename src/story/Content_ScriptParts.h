#pragma once
// What the parts of the story interpreter (Content_Script*.cpp) share: the script error that a
// line's interpretation throws and the line's start catches, element lookups and the text helpers
// of the builders. Nothing here is for use outside the interpreter.

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "story/GameSystem.h"
#include "story/StoryLaunch.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace kap::content_script {

// Thrown by the cell reads and the builders; caught where a line's interpretation began, which
// logs it. Nothing of it leaves the interpreter.
struct ScriptError {
    std::string what;
};

inline std::string ToLowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Capital letters for the reader's words: ASCII and the Latin-1 letters (ä becomes Ä; ß has no
// single capital and stays).
inline std::string ToUpperText(std::string_view s) {
    std::u32string cps = Utf8::Decode(s);
    for (char32_t& c : cps) {
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c -= 0x20;
        else if (c == 0xFF)
            c = 0x178;
    }
    return Utf8::Encode(cps);
}

inline bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// An element's text label: the first Text in its tree, inactive parts included.
inline Text* FirstText(Object& o) { return o.GetComponentInChildren<Text>(IncludeInactive::Yes); }

// An element's behaviour of kind T: on its root or, failing that, anywhere in its tree.
template <class T> T* ElementOf(Object& o) { return o.GetComponentInChildren<T>(IncludeInactive::Yes); }

// An element's sound source: on its root or anywhere in its tree.
inline AudioSource* SoundSourceOf(Object& o) { return o.GetComponentInChildren<AudioSource>(IncludeInactive::Yes); }

// Plays a state of the object's animation (when it has one; an unknown state is logged by it).
inline void PlayState(Object* o, const char* state) {
    if (!o)
        return;
    if (Animation* anim = o->GetComponent<Animation>())
        anim->Play(state);
}

inline bool IsOneOf(const std::string& s, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (s == v)
            return true;
    return false;
}

// The Typ values whose elements stand on the reader's side of the column.
inline bool OnReadersSide(const std::string& typ) {
    return IsOneOf(typ, {"ueberschrift", "antwort", "entscheidunginvertiert", "auswahlinvertiert", "standardtimedrechts"});
}

// The insert text's source: "<einschub>" becomes the highlighted insert (its colour still marked
// "alphazz" for the element's fade), "<ende>" a line break unless the text ends with it.
inline std::string InsertText(const std::string& text, const std::string& insert) {
    std::string piece = "<br><color=#ffffalphazzalphazz>" + insert + "</color><ende>";
    piece = ReplaceAll(piece, "<br>", "\n      ");
    std::string out = ReplaceAll(text, "<einschub>", piece);
    return out.ends_with("<ende>") ? ReplaceAll(out, "<ende>", "") : ReplaceAll(out, "<ende>", "\n");
}

// One transcript line: what the reader reads, without markup, on one line. Listeners of the
// rich text get it as it is.
inline void Transcribe(Engine& engine, const std::string& text, bool readersSide = false) {
    const StoryLaunch* launch = engine.TryGet<StoryLaunch>();
    if (!launch || (!launch->transcript && !launch->onText))
        return;
    std::string line;
    bool space = false;
    for (char c : RichText::StripTags(text)) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !line.empty();
            continue;
        }
        if (space)
            line += ' ';
        space = false;
        line += c;
    }
    if (line.empty())
        return;
    if (launch->transcript)
        launch->transcript(line);
    if (launch->onText)
        launch->onText(text, line, readersSide);
}

} // namespace kap::content_script
