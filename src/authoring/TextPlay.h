#pragma once
// kapitel --text: the story in a terminal. The real story screen runs headless in fixed frames
// as fast as it can; the reader's side is the terminal: each text is printed as the story places
// it, a decision is a numbered choice, a typing field reads a line, and what the window asks a
// tap for (a word button, the wait arrow, the chapter end) waits for Enter. What a terminal
// cannot do is passed as the story allows: the drawing board is skipped without a picture, the
// microphone is refused (the story goes on at line 186), and a mini-game is left at once by its
// own way back (after the prototype game into "Kapitel05" at line 249).
//
// It plays save slot 1, as the window's story screen does when it is opened directly, and keeps
// it as the window does: the slot's keywords, words, story time and resume line. Without
// --script it goes on where the slot's menu button would (docs/authoring.md).

#include "app/AppOptions.h"

#include <iosfwd>
#include <string>

namespace kap::authoring {

struct TextPlayStyle {
    // ANSI colours and bold/italic from the texts' markup; otherwise each text is one plain line,
    // exactly as --transcript writes it.
    bool colour = false;
    // Repeat each answer read after its prompt (input from a pipe is not echoed by a terminal).
    bool echoInput = false;
    // 24-bit colours; otherwise the nearest of the 256-colour palette.
    bool trueColour = false;
};

// Plays with the given streams; returns the exit code: 0 when the story reached a place where
// it leaves the terminal (an ending, the main menu) or the input ended, 1 when a script error
// or a story that goes nowhere stopped it.
int PlayInText(AppOptions options, std::istream& in, std::ostream& out, const TextPlayStyle& style);

// The same on standard input and output, with colours when standard output is a terminal that
// has them (not with NO_COLOR, nor TERM=dumb).
int RunTextPlay(const AppOptions& options);

// A story text for a colour terminal: the markup's colours, bold and italics as escape codes.
std::string TerminalText(const std::string& richText, bool trueColour);

} // namespace kap::authoring
