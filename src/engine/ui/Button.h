#pragma once
// A button: press tint on its target graphic, and a click list of calls by name (content) plus
// typed listeners (code).

#include "engine/reflect/Call.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

#include <functional>
#include <vector>

namespace kap {

class Button : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    std::vector<Call> onClick;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Code listeners; kept out of copies (a template's listeners belong to the template).
    std::vector<std::function<void()>> listeners;

    Button() = default;
    Button(const Button& o)
        : Behaviour(o), PointerHandler(), interactable(o.interactable), onClick(o.onClick), targetGraphic(o.targetGraphic),
          normalColor(o.normalColor), pressedColor(o.pressedColor), disabledColor(o.disabledColor) {}

    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners.clear(); }
    void SetInteractable(bool value);
    // What a click does, also callable from code and by the headless driver.
    void Click();

    bool TakesPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

    void Awake() override;
    void OnEnable() override { ApplyTint(false); }

    static void Describe(ClassInfo<Button>& c);

private:
    void ApplyTint(bool pressed);
};

} // namespace kap
