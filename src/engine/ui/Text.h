#pragma once
// A text label in the object's rectangle: rich text, wrapping, alignment, best fit, and the
// layout queries the story elements need (preferred size, the x of a character).

#include "engine/reflect/ResourceRefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextSettings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace kap {

class TextLayout;

class Text : public Graphic {
public:
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };
    // As a 3 x 3 grid, row by row from the top.
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                           LowerCenter, LowerRight };

    Text() { raycastTarget = false; }

    std::string text;
    FontRef font{"DejaVuSans"};
    int fontSize = 32;
    FontStyle fontStyle = FontStyle::Normal;
    Alignment alignment = Alignment::UpperLeft;
    float lineSpacing = 1;
    bool richText = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    bool wrap = true;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }
    // A hash of `text`, worked out again only when the text differs from the one last hashed:
    // the layout looks at every label each frame, and most labels never change.
    std::size_t TextHash() const {
        if (!hashed_ || hashedText_ != text) {
            hashedText_ = text;
            textHash_ = std::hash<std::string>{}(text);
            hashed_ = true;
        }
        return textHash_;
    }

    // The settings the label is laid out with, from its fields and its rectangle.
    TextSettings Settings() const;
    std::shared_ptr<const TextLayout> Layout() const;
    // Width of the text on one line (no wrapping), and height when wrapped in the rectangle.
    float PreferredWidth() const;
    float PreferredHeight() const;
    // The x of the caret before visible character index (rich-text tags do not count), in
    // the rectangle's coordinates from its left edge.
    float CursorX(int charIndex) const;
    int LineCount() const;
    // The font size used after best fit.
    int ResolvedFontSize() const;

    static void Describe(ClassInfo<Text>& c);

private:
    mutable std::string hashedText_;
    mutable std::size_t textHash_ = 0;
    mutable bool hashed_ = false;
};

} // namespace kap
