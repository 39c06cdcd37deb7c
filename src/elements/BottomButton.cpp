/*
 * Runs an answer button: it picks a label background at random, passes a tap on to its decision
 * and clears itself afterwards. EtikettNo holds the index of the chosen background; the drawing
 * methods change it and then let ShowBackground put it on the image. SetRandomBack returns that
 * index, which can serve as the number another button's MeinEtikett has to avoid. Taps on the
 * game-over panel go through the same CallButton and also leave the game or close the panel.
 */
#include "elements/BottomButton.h"

#include "elements/ElementParts.h"
#include "elements/entscheidung.h"
#include "engine/anim/Animation.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kap {

namespace {

// A redraw that has not found another background after this many tries gives up; with two or
// more backgrounds that does not happen in practice.
constexpr int kMaxRedraws = 1000;

} // namespace

std::string BottomButton::Who() const { return ElementLabel(*this, "BottomButton"); }

void BottomButton::Awake() {
    // No index is ever -1, so this first draw is never repeated.
    if (!drawn_)
        SetRandomBack(-1);
}

Image* BottomButton::Background() {
    Image* image = GetObject().GetComponent<Image>();
    // Inactive children count too, because a label may be set while the button is still hidden.
    if (!image)
        image = GetObject().GetComponentInChildren<Image>(IncludeInactive::Yes);
    return image;
}

// Both callers make sure that mySprites is not empty before they draw.
int BottomButton::Draw() {
    return GetEngine().random.Range(0, static_cast<int>(mySprites.size()));
}

void BottomButton::ShowBackground() {
    // EtikettNo is a registered field and can hold a number outside the list; the image then stays
    // as it is.
    if (EtikettNo < 0 || static_cast<std::size_t>(EtikettNo) >= mySprites.size())
        return;
    if (Image* image = Background())
        image->sprite = mySprites[static_cast<std::size_t>(EtikettNo)];
    else
        LogError(Who() + " has no image for its label background");
}

int BottomButton::SetRandomBack(int vorigesInt) {
    // The unchanged index is returned, so the caller still gets a number.
    if (mySprites.empty()) {
        LogError(Who() + " has no label backgrounds (mySprites)");
        return EtikettNo;
    }
    // Set only after the empty check, so a button that had no backgrounds yet tries again in
    // Awake. MeinEtikett does not set it.
    drawn_ = true;
    EtikettNo = Draw();
    // One redraw only: the second draw stands even when it is equal again.
    if (EtikettNo == vorigesInt)
        EtikettNo = Draw();
    ShowBackground();
    return EtikettNo;
}

void BottomButton::MeinEtikett(int Nummer) {
    if (mySprites.empty()) {
        LogError(Who() + " has no label backgrounds (mySprites)");
        return;
    }
    // With a single background there is no other one to draw; it stays.
    if (mySprites.size() < 2 && EtikettNo == Nummer)
        LogWarning(Who() + " has only one label background; it cannot differ from " + std::to_string(Nummer));
    else
        for (int tries = 0; EtikettNo == Nummer && tries < kMaxRedraws; ++tries)
            EtikettNo = Draw();
    ShowBackground();
}

void BottomButton::CallButton() {
    Engine& engine = GetEngine();
    Object* target = myTarget.Get();
    entscheidung* decision = target ? target->GetComponent<entscheidung>() : nullptr;
    // A missing decision is logged but does not end the call, so the game-over panel still reacts.
    if (decision)
        decision->ZeigeAntwort(myTargetID);
    else
        LogError(Who() + ": no decision to answer (myTarget)");
    // On the game-over panel the two answers leave the game or go on.
    Object* gameOver = engine.Find("Game Over");
    // Where no such object is found, the tap ends with the decision's answer.
    if (!gameOver)
        return;
    // Answer 1 fades to the menu, answer 0 plays the panel's fade-out; other numbers do nothing
    // here.
    if (myTargetID == 1) {
        FadeToScreen(engine, "0_Menu", Who());
    } else if (myTargetID == 0) {
        Animation* anim = gameOver->GetComponent<Animation>();
        if (anim && anim->HasState("GameOver_Weiter_Ausblenden"))
            anim->Play("GameOver_Weiter_Ausblenden");
        else
            LogError(Who() + ": \"Game Over\" has no animation state \"GameOver_Weiter_Ausblenden\"");
    }
}

// EtikettNo and drawn_ keep their values, so the empty picture stays until SetRandomBack or
// MeinEtikett shows a background again.
void BottomButton::ResetMe() {
    if (Image* image = Background())
        image->sprite = Leerimage;
    if (Text* label = FirstText(GetObject()))
        label->SetText("");
    GetObject().SetActive(false);
}

void BottomButton::LadeScene() {
    if (Ziel.empty()) {
        LogError(Who() + " has no screen to load (Ziel)");
        return;
    }
    FadeToScreen(GetEngine(), Ziel, Who());
}

void BottomButton::Describe(ClassInfo<BottomButton>& c) {
    c.field("Leerimage", &BottomButton::Leerimage)
        .field("mySprites", &BottomButton::mySprites)
        .field("myTarget", &BottomButton::myTarget)
        .field("myTargetID", &BottomButton::myTargetID)
        .field("EtikettNo", &BottomButton::EtikettNo)
        .field("Ziel", &BottomButton::Ziel)
        .op("SetRandomBack", &BottomButton::SetRandomBack)
        .op("MeinEtikett", &BottomButton::MeinEtikett)
        .op("CallButton", &BottomButton::CallButton)
        .op("ResetMe", &BottomButton::ResetMe)
        .op("LadeScene", &BottomButton::LadeScene);
}

} // namespace kap
