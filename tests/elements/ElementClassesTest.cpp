// Content reaches the story elements by name: every field and operation the templates and the
// interpreter use must be registered under exactly that name.
#include "elements/ElementClasses.h"

#include "engine/EngineSetup.h"
#include "engine/reflect/ClassRegistry.h"
#include "story/StoryClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kap {
namespace {

// One row of the table below: a class name as content writes it, with the fields and the
// operations that must be found under it. An empty list, as for the fields of "antwort", checks
// nothing for that part, but the class itself must still exist.
struct ClassNames {
    const char* className;
    std::vector<const char*> fields;
    std::vector<const char*> ops;
};

TEST(ElementClasses, EveryNamedFieldAndOperationIsRegistered) {
    RegisterEngineClasses();
    RegisterStoryClasses();
    RegisterElementClasses();
    RegisterElementClasses();  // harmless twice
    // The check goes one way. A name listed here must be registered, but a registered name that is
    // absent from the table goes unnoticed, so a new field or operation is covered only once it is
    // added here. Spelling and case count, as in "myoldText".
    const std::vector<ClassNames> classes = {
        {"weitertext",
         {"myParameters", "xPos", "textPos", "textWidth", "ButtonText", "myTextField", "myContentScript",
          "myGameSystem", "hex", "myoldText", "Fading"},
         {"ButtonTextVerstecken", "ButtonTextZeigen", "ZeigePosition", "Weitermachen", "Weitermachen_Nach",
          "Weitermachen_Pfeil_Nach", "RemoveMe", "PlayMyAudio", "FadeOutSound", "LoadScene", "StartFeuerwerk",
          "EntferneInhalt", "FindePosition", "VersteckePosition"}},
        {"entscheidung",
         {"myButtons", "myButtonTexts", "myParameters", "myAntworten", "myAudios", "myTargetIDs", "myLeeren",
          "myFonts", "myFontSize", "myContentScript", "myContentConfig", "invertiert"},
         {"RichteMichEin", "Knopfeinrichten", "ZeigeAntwort", "PlayMyAudio", "RemoveMe"}},
        {"BottomButton",
         {"Leerimage", "mySprites", "myTarget", "myTargetID", "EtikettNo", "Ziel"},
         {"SetRandomBack", "MeinEtikett", "CallButton", "ResetMe", "LadeScene"}},
        {"antwort", {}, {"PlayMyAudio", "RemoveMe"}},
        {"auswahl", {}, {"PlayMyAudio", "RemoveMe"}},
        {"einschubtext",
         {"EinschubTexte", "ButtonText", "myGameSystem", "myTextField", "animating", "myContentScript", "Extra", "hex",
          "myoldText"},
         {"SchreibeEinschubTexte", "ZeigeButton", "ButtonTextVerstecken", "ButtonTextZeigen", "Weitermachen",
          "HochSchieben", "ZeigeWartePfeil", "PlayMyAudio", "RemoveMe"}},
        {"texteingabe", {"myGameSystem"}, {"SaveName", "PlayMyAudio", "RemoveMe"}},
        {"Tippfeld",
         {"TargetWort", "NaechsteZeile", "SourceField", "myGameSystem", "myContentScript"},
         {"SaveWord", "GeheWeiter", "GoOnWithTheShow", "PlayMyAudio", "RemoveMe"}},
        {"lueckentext", {"Fuesse", "myContent", "tempFuesse"}, {"PlayMyAudio", "RemoveMe"}},
    };
    for (const ClassNames& c : classes) {
        const ClassDesc* desc = ClassRegistry::Instance().FindClass(c.className);
        // This has to be an ASSERT because desc is dereferenced just below. A missing class
        // therefore ends the test and the rows after it are not checked, while a missing field or
        // operation is reported and the loop goes on.
        ASSERT_NE(desc, nullptr) << c.className;
        for (const char* field : c.fields)
            EXPECT_NE(desc->FindField(field), nullptr) << c.className << "." << field;
        // FindOps gives back a collection, so one entry under the name is enough to pass. How many
        // there are and what parameters they take is not checked.
        for (const char* op : c.ops)
            EXPECT_FALSE(desc->FindOps(op).empty()) << c.className << "." << op;
    }
}

} // namespace
} // namespace kap
