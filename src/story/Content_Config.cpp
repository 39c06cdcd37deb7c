/*
 * Registers the eight style fields of the story column under their own names; the class only holds
 * values, and Content_Script fetches it from the shared scene object when it starts.
 */
#include "story/Content_Config.h"

namespace kap {

void Content_Config::Describe(ClassInfo<Content_Config>& c) {
    c.field("StandardTextFarbe", &Content_Config::StandardTextFarbe)
        .field("StandardTextFont", &Content_Config::StandardTextFont)
        .field("StandardTextFontSize", &Content_Config::StandardTextFontSize)
        .field("StandardTextFontLineSpacing", &Content_Config::StandardTextFontLineSpacing)
        .field("AuswahlTextFarbe", &Content_Config::AuswahlTextFarbe)
        .field("StandardAuswahlFont", &Content_Config::StandardAuswahlFont)
        .field("StandardAuswahlFontSize", &Content_Config::StandardAuswahlFontSize)
        .field("StandardAuswahlFontLineSpacing", &Content_Config::StandardAuswahlFontLineSpacing);
}

} // namespace kap
