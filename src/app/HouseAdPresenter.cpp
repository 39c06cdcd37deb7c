/*
 * Puts an advert panel over the current screen, counts down and reports how the showing ended, at
 * most once. Show clones the content's template or builds a panel in code, then attaches
 * HouseAdPanel, which finds its buttons and countdown by object name; a template must use the same
 * names. A button press or the panel's destruction ends the showing, whichever comes first.
 */
#include "app/HouseAdPresenter.h"

#include "engine/platform/Log.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/SaveKeys.h"

#include <memory>

namespace kap {
namespace {

// Runs the countdown and reports once; lives on the panel, so leaving the screen ends the showing.
class HouseAdPanel : public Behaviour {
public:
    // Empty once the result has been handed over, which is how End knows that the showing is over.
    std::function<void(AdService::AdResult)> report;
    float countdown = 5;

    void Start() override {
        Object& root = GetObject();
        if (Object* skip = root.FindChild("HouseAdSkip"))
            if (auto* b = skip->GetComponent<Button>())
                b->AddListener([this] { End(AdService::AdResult::Skipped); });
        if (Object* go = root.FindChild("HouseAdWeiter")) {
            // Hidden until Count reveals it, so Finished cannot be reported before the countdown
            // has run out.
            go->SetActive(false);
            if (auto* b = go->GetComponent<Button>())
                b->AddListener([this] { End(AdService::AdResult::Finished); });
        }
        StartSequence(Count());
    }

    // Reports Skipped when the panel goes away without a button press. After a press the report is
    // already empty, so this does nothing.
    void OnDestroy() override { End(AdService::AdResult::Skipped); }

private:
    Sequence Count() {
        // The cast drops fractions: 5 shows 5, 4, 3, 2, 1 for a second each, 2.5 shows 2 and 1,
        // and anything below 1 brings the button at once.
        for (int left = static_cast<int>(countdown); left > 0; --left) {
            if (Object* c = GetObject().FindChild("HouseAdCountdown"))
                if (auto* t = c->GetComponent<Text>())
                    t->SetText(std::to_string(left));
            co_await Wait(1.0f);
        }
        if (Object* c = GetObject().FindChild("HouseAdCountdown"))
            c->SetActive(false);
        if (Object* go = GetObject().FindChild("HouseAdWeiter"))
            go->SetActive(true);
    }

    void End(AdService::AdResult result) {
        if (!report)
            return;
        // Moved out and cleared before the call, because the callback may itself destroy the
        // panel, and OnDestroy would then enter End again and report twice.
        auto r = std::move(report);
        report = nullptr;
        r(result);
        // The callback may have destroyed the panel already, so it is destroyed here only if that
        // has not happened.
        if (!GetObject().IsDestroyed())
            GetEngine().Destroy(&GetObject());
    }
};

Object& Label(Object& parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size, int fontSize,
              Color color) {
    Object& o = parent.CreateChild(name);
    o.RectTransform().sizeDelta = size;
    o.localPosition = {pos.x, pos.y, 0};
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = Text::Alignment::MiddleCenter;
    return o;
}

Object& ButtonObject(Object& parent, const std::string& name, const std::string& text, Vec2 pos, Color color) {
    Object& o = parent.CreateChild(name);
    o.RectTransform().sizeDelta = {320, 100};
    o.localPosition = {pos.x, pos.y, 0};
    o.AddComponent<Image>().color = color;
    o.AddComponent<Button>();
    Object& label = Label(o, "Text", text, {0, 0}, {320, 100}, 36, {1, 1, 1, 1});
    label.GetComponent<Text>()->fontStyle = Text::FontStyle::Bold;
    return o;
}

// The panel when the content has no template of its own.
std::unique_ptr<Object> BuiltInPanel(bool english) {
    auto root = std::make_unique<Object>("HouseAd");
    root->RectTransform().sizeDelta = Canvas::Size();
    root->AddComponent<Image>().color = {0.07f, 0.08f, 0.12f, 0.96f};
    Label(*root, "HouseAdTitle", english ? "kapitel studio presents" : "kapitel studio präsentiert", {0, 300},
          {680, 80}, 34, {0.55f, 0.85f, 0.8f, 1});
    Label(*root, "HouseAdBody",
          english ? "Your own game, drawn by you.\nComing soon to your library."
                  : "Dein eigenes Spiel, von dir gezeichnet.\nBald in deiner Bibliothek.",
          {0, 140}, {680, 200}, 40, {0.96f, 0.94f, 0.9f, 1});
    Label(*root, "HouseAdCountdown", "5", {0, -120}, {200, 120}, 80, {0.95f, 0.55f, 0.42f, 1});
    // Shares its place with the countdown; Count hides the one as it shows the other.
    ButtonObject(*root, "HouseAdWeiter", english ? "Continue" : "Weiter", {0, -120}, {0.24f, 0.6f, 0.56f, 1});
    ButtonObject(*root, "HouseAdSkip", english ? "Skip" : "Überspringen", {0, -500}, {0.3f, 0.32f, 0.4f, 1});
    return root;
}

} // namespace

void HouseAdPresenter::Show(std::function<void(AdService::AdResult)> report) {
    // Matters only for the built-in panel. Without a store, or with any value but EN, the text is
    // German.
    const bool english = engine_.services.store && engine_.services.store->GetString(SaveKeys::kLanguage) == "EN";
    std::unique_ptr<Object> panel;
    if (auto templ = engine_.resources.LoadTemplate("UI/werbung/Video"))
        panel = templ->Clone();
    else
        panel = BuiltInPanel(english);
    panel->name = "HouseAd";
    // Kept inactive until the report and the countdown are set and the panel is in the engine, so
    // it does not start with the defaults.
    panel->SetActive(false);
    auto& p = panel->AddComponent<HouseAdPanel>();
    p.report = std::move(report);
    p.countdown = countdown;
    Object& shown = engine_.AddRoot(std::move(panel));
    shown.SetActive(true);
    LogInfo("house advert shown");
}

} // namespace kap
