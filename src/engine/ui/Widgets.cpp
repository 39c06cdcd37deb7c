// Graphic, Image, Text and Button: the basic widgets.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "engine/content/ResourceLoader.h"
#include "engine/scene/Engine.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextSystem.h"

#include <algorithm>

namespace kap {

void Graphic::Describe(ClassInfo<Graphic>& c) {
    c.field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .op("SetAlpha", &Graphic::SetAlpha);
}

// Values outside the range are clamped, so 1.5 fills the image completely.
void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetSprite(const std::string& spriteName) {
    // The name is stored along with the loaded sprite, so the two parts of the reference always
    // change together here.
    sprite.name = spriteName;
    sprite.sprite = GetEngine().resources.LoadSprite(spriteName);
}

void Image::Describe(ClassInfo<Image>& c) {
    c.base<Graphic>("Graphic")
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        // Content cannot say "type" (the key names the component's class), so it says this.
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .op("SetFillAmount", &Image::SetFillAmount)
        .op("SetSprite", &Image::SetSprite);
}

// Adding 0.5 rounds to the nearest step instead of down: 0.5 becomes 128. The clamp keeps the
// result within a byte.
static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Collects everything the layout depends on from the current fields and the object's rectangle. It
// is built anew for each request, so a changed field needs no extra notification.
TextSettings Text::Settings() const {
    TextSettings s;
    s.font = font.name.empty() ? "DejaVuSans" : font.name;
    s.size = fontSize;
    s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
    s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
    // Alpha is applied when drawing, so fades do not rasterise the label again.
    s.color = {ToByte(color.r), ToByte(color.g), ToByte(color.b), 255};
    // A label that is not attached to an object yet has no rectangle and is laid out with size
    // zero.
    Vec2 size = gameObject() ? GetObject().RectSize() : Vec2{0, 0};
    s.width = size.x;
    s.height = size.y;
    int a = static_cast<int>(alignment);
    // The alignment values run row by row, three to a row: the remainder gives the column and the
    // quotient the row. Value 5 has remainder 2 and quotient 1, so it is right and middle.
    s.horizontalAlign = a % 3 == 0 ? HorizontalAlign::Left : a % 3 == 1 ? HorizontalAlign::Center : HorizontalAlign::Right;
    s.verticalAlign = a / 3 == 0 ? VerticalAlign::Top : a / 3 == 1 ? VerticalAlign::Middle : VerticalAlign::Bottom;
    s.lineSpacing = lineSpacing;
    s.wordWrap = wrap;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.maxSize = maxSize;
    s.richText = richText;
    return s;
}

std::shared_ptr<const TextLayout> Text::Layout() const { return TextSystem::Shared().Layout(text, Settings()); }

// The width is blanked and best fit switched off, so the answer does not depend on the width the
// label has at the moment.
float Text::PreferredWidth() const {
    TextSettings s = Settings();
    s.width = 0;
    s.bestFit = false;
    return TextSystem::Shared().Layout(text, s)->PreferredWidth();
}

// Only the height is blanked; the width stays because it decides where lines wrap and so how many
// there are.
float Text::PreferredHeight() const {
    TextSettings s = Settings();
    s.height = 0;
    return TextSystem::Shared().Layout(text, s)->PreferredHeight();
}

float Text::CursorX(int charIndex) const { return Layout()->CursorX(charIndex); }

int Text::LineCount() const { return Layout()->LineCount(); }

int Text::ResolvedFontSize() const { return Layout()->FontSize(); }

void Text::Describe(ClassInfo<Text>& c) {
    c.base<Graphic>("Graphic")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("lineSpacing", &Text::lineSpacing)
        .field("richText", &Text::richText)
        .field("bestFit", &Text::bestFit)
        .field("minSize", &Text::minSize)
        .field("maxSize", &Text::maxSize)
        .field("wrap", &Text::wrap)
        .op("SetText", &Text::SetText);
}

// A graphic set by content is kept; otherwise the button tints one on its own object. There may be
// none, which ApplyTint allows for.
void Button::Awake() {
    if (!targetGraphic)
        targetGraphic = Ref<Graphic>(GetObject().GetComponent<Graphic>());
}

void Button::SetInteractable(bool value) {
    interactable = value;
    ApplyTint(false);
}

// The disabled colour wins over the pressed one. The result goes into tint, so the graphic's own
// color stays as it was set.
void Button::ApplyTint(bool pressed) {
    if (Graphic* g = targetGraphic.Get())
        g->tint = !interactable ? disabledColor : pressed ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (interactable)
        ApplyTint(true);
}

// Also called without a click, when a drag takes over the press, so the pressed colour never
// outlasts the press.
void Button::OnPointerUp(const PointerEvent&) { ApplyTint(false); }

void Button::OnPointerClick(const PointerEvent&) { Click(); }

// Content can call this by name as well as a pointer click, so the state is checked here and not
// in OnPointerClick. Content calls run first, then the code listeners.
void Button::Click() {
    if (!interactable || !IsActiveAndEnabled())
        return;
    // A call may destroy the button or change its listeners. The loop therefore walks a local
    // copy, and self turns empty once the button is gone, which skips the remaining listeners.
    Ref<Button> self(this);
    auto code = listeners;
    RunCalls(onClick);
    for (auto& fn : code)
        if (self)
            fn();
}

void Button::Describe(ClassInfo<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .op("SetInteractable", &Button::SetInteractable)
        .op("Click", &Button::Click);
}

} // namespace kap
