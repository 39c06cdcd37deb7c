/*
 * Adjusts a screen's authored layout once, in Start, and leaves early unless the aspect counts as
 * tall. The scalers in Felder are handled on whatever screen is active; the other moves depend on
 * the name of the active scene. References that are unset are skipped, so one behaviour can serve
 * screens that fill different fields.
 */
#include "extras/ResolutionFix.h"

#include "engine/gfx/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "extras/TallScreen.h"
#include "story/Content_Script.h"

#include <string>

namespace kap {

void ResolutionFix::Start() {
    Camera* camera = GetObject().GetComponent<Camera>();
    if (!camera)
        camera = Camera::Main(GetEngine());
    float aspect = ScreenAspect(camera);
    if (!IsTallAspect(aspect))
        return;
    if (myContent)
        myContent->HauptKameraAspect = true;
    const std::string& screen = GetEngine().ActiveSceneName();
    for (const Ref<Object>& feld : Felder) {
        if (!feld)
            continue;
        // A match of 0 makes the scaler follow the width alone.
        if (auto* scaler = feld->GetComponent<CanvasScaler>())
            scaler->SetMatch(0);
        if (screen != "2_Intro")
            continue;
        for (const Ref<Text>& label : TextFelder) {
            if (!label)
                continue;
            label->SetText(std::string(5, '\n') + label->GetText());
            // In one pass a label gets five line breaks in front, and eight more, thirteen
            // together, unless its object has this name.
            if (label->GetObject().name != "präsentiert")
                label->SetText(std::string(8, '\n') + label->GetText());
        }
    }
    if (screen == "Interpreter") {
        // This move and the arrow's are relative to the authored position, so running them twice
        // would shift twice. At an aspect of 0.5 the line rises by 14.
        if (WeisseLinie)
            WeisseLinie->localPosition.y += aspect * 28;
        if (WartePfeil)
            WartePfeil->localPosition.y -= 35;
        // Fractions of the screen: the view starts at 0.1 and is 0.8 high, so it ends at 0.9.
        if (camera)
            camera->rect = {0, 0.1f, 1, 0.8f};
        if (CamOben)
            CamOben->SetActive(true);
        if (CamUnten)
            CamUnten->SetActive(true);
    } else if (screen == "GrowTree") {
        if (GrowTreeTitle)
            GrowTreeTitle->localPosition = {40, 610, 0};
        if (VorlixWeg)
            VorlixWeg->localPosition = {0, -2.45f, 0};
    }
}

void ResolutionFix::Describe(ClassInfo<ResolutionFix>& c) {
    c.field("myContent", &ResolutionFix::myContent)
        .field("Felder", &ResolutionFix::Felder)
        .field("TextFelder", &ResolutionFix::TextFelder)
        .field("WeisseLinie", &ResolutionFix::WeisseLinie)
        .field("WartePfeil", &ResolutionFix::WartePfeil)
        .field("GrowTreeTitle", &ResolutionFix::GrowTreeTitle)
        .field("VorlixWeg", &ResolutionFix::VorlixWeg)
        .field("CamOben", &ResolutionFix::CamOben)
        .field("CamUnten", &ResolutionFix::CamUnten);
}

} // namespace kap
