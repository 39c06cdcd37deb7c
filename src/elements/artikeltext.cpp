/*
 * Creates a decoration along with an article and removes the two together. Awake hangs the copy
 * under the story column rather than under the article and remembers it in tempFuesse. Destroying
 * the article alone would therefore leave the decoration behind, which is why RemoveMe destroys
 * both. Deactive hides just the article and does not touch the decoration.
 */
#include "elements/artikeltext.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace kap {

namespace {

// A copy of the decoration made at the origin, unrotated, as a child of the column, then placed
// at localPosition with a uniform scale and activated.
Object* MakeDecoration(Engine& engine, const TemplateRef& decoration, Object* content, Vec3 localPosition, float scale) {
    if (!decoration.Get()) {
        LogWarning("no decoration template" + (decoration.name.empty() ? std::string() : " \"" + decoration.name + "\""));
        return nullptr;
    }
    if (!content) {
        LogWarning("no story column \"Content\" for the decoration \"" + decoration.name + "\"");
        return nullptr;
    }
    Object* copy = engine.Instantiate(*decoration.Get(), content);
    // The copy is already a child of the column, so these values are relative to it. Activation
    // comes last, so that a copy of an inactive template appears only once it is placed.
    copy->localEulerAngles = {0, 0, 0};
    copy->localPosition = localPosition;
    copy->localScale = {scale, scale, scale};
    copy->SetActive(true);
    return copy;
}

} // namespace

void artikeltext::Awake() {
    Engine& engine = GetEngine();
    // A column that is already set is kept; the lookup by name fills only an empty reference.
    if (!myContent)
        myContent = engine.Find("Content");
    tempFuesse = MakeDecoration(engine, Fuesse, myContent.Get(), Vec3{57, -192, 0}, 1.2f);
}

void artikeltext::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "artikeltext")); }

void artikeltext::RemoveMe() {
    // The reference is null when Awake could not make a decoration; then only the article is
    // destroyed.
    if (Object* decoration = tempFuesse.Get())
        GetEngine().Destroy(decoration);
    GetEngine().Destroy(&GetObject());
}

void artikeltext::Deactive() { GetObject().SetActive(false); }

void artikeltext::Describe(ClassInfo<artikeltext>& c) {
    c.field("Fuesse", &artikeltext::Fuesse)
        .field("myContent", &artikeltext::myContent)
        .field("tempFuesse", &artikeltext::tempFuesse)
        .op("PlayMyAudio", &artikeltext::PlayMyAudio)
        .op("RemoveMe", &artikeltext::RemoveMe)
        .op("Deactive", &artikeltext::Deactive);
}

} // namespace kap
