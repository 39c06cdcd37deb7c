#pragma once
// A sketch of the tree game: the squirrel and the fir tree, replaced by the reader's drawings
// when there are some, and the sketch's own story texts.

#include "creative/SketchBase.h"
#include "engine/reflect/ResourceRefs.h"

namespace kap {

class Text;

class grafik : public SketchBase {
public:
    Ref<Object> Hoernchen;
    Ref<Object> Tanne;
    // File names of the drawings in the user folder ("eichhorn.png", "tanne.png").
    std::string HoerchenName;
    std::string TannenName;
    // The authored pictures.
    SpriteRef HoernchenSprite;
    SpriteRef TanneSprite;
    // The tint of the squirrel made from a drawing.
    Color HoernchenMaterial{1, 1, 1, 1};
    Ref<Text> StoryText;
    // Optional decorations.
    Ref<Object> Fuesse;
    Ref<Object> Kreis;

    // Before the first frame: the authored pictures, then the drawings (the squirrel scaled to
    // 0.8, the tree to 3); the decorations are hidden.
    void Start() override;
    // The heading of SketchBase, and on "> Grafik Baum 2" and "3" the story texts: with the
    // choice "story" the hints on the story, without it the circle on sketch 3.
    void MachKapitel() override;

    static void Describe(ClassInfo<grafik>& c);
};

} // namespace kap
