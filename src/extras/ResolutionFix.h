#pragma once
// The layout of the story, intro and tree screens on tall phones (camera aspect at most 0.51):
// the layout scalers match the width, the intro's texts move down, the story screen's line and
// wait arrow move and its camera leaves a tenth of the height free at the top and bottom (under
// the covers CamOben and CamUnten), the tree's title and sign move. On other screens nothing
// changes. It belongs on the object with the screen's camera; without a camera the screen's own
// aspect decides.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace kap {

class Content_Script;
class Text;

class ResolutionFix : public Behaviour {
public:
    Ref<Content_Script> myContent;
    // Objects with a layout scaler (CanvasScaler).
    std::vector<Ref<Object>> Felder;
    std::vector<Ref<Text>> TextFelder;
    Ref<Object> WeisseLinie, WartePfeil;
    Ref<Object> GrowTreeTitle, VorlixWeg;
    Ref<Object> CamOben, CamUnten;

    void Start() override;

    static void Describe(ClassInfo<ResolutionFix>& c);
};

} // namespace kap
