#pragma once
// An answer button of the bottom bar "Knoepfe" ("Button1", "Button2"): hands the tapped answer to
// its decision, shows a randomly chosen label background, and empties itself when the answers
// are taken away. Its Button's tap calls CallButton (authored).

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

#include <string>
#include <vector>

namespace kap {

class Image;

class BottomButton : public Behaviour {
public:
    // The empty background shown after ResetMe.
    SpriteRef Leerimage;
    // The label backgrounds to choose from.
    std::vector<SpriteRef> mySprites;
    // The decision whose answer this button gives, and the answer's number (0 or 1); set by
    // entscheidung.Knopfeinrichten.
    Ref<Object> myTarget;
    int myTargetID = 0;
    // The background shown now.
    int EtikettNo = 0;
    // The screen LadeScene fades to.
    std::string Ziel;

    // Draws the first background, unless one was drawn before the button first woke (the
    // answer buttons usually wake when Knopfeinrichten shows them, after drawing theirs).
    void Awake() override;

    // Draws a background, once more when it equals vorigesInt, shows it and returns its index.
    int SetRandomBack(int vorigesInt);
    // Draws until the background differs from Nummer, then shows it.
    void MeinEtikett(int Nummer);
    void CallButton();
    void ResetMe();
    void LadeScene();

    static void Describe(ClassInfo<BottomButton>& c);

private:
    int Draw();
    void ShowBackground();
    Image* Background();
    std::string Who() const;

    bool drawn_ = false;
};

} // namespace kap
