#pragma once
// The text styles of the story column: the story's own voice and the reader's side (answers,
// headings, inverted texts). Sits on the scene object "Content" beside Content_Script; every
// field is authored.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Content_Config : public Behaviour {
public:
    Color StandardTextFarbe{0, 0, 0, 1};
    FontRef StandardTextFont{"DejaVuSans"};
    int StandardTextFontSize = 32;
    float StandardTextFontLineSpacing = 1;
    Color AuswahlTextFarbe{0, 0, 0, 1};
    FontRef StandardAuswahlFont{"DejaVuSans"};
    int StandardAuswahlFontSize = 32;
    float StandardAuswahlFontLineSpacing = 1;

    static void Describe(ClassInfo<Content_Config>& c);
};

} // namespace kap
