// SetUserImages_Multi, the picture controller the shooter screen holds: sprite and image entries,
// the power-up that the story choice removes, and the start button shown again after a match.

#include "CreativeStage.h"

#include "creative/SetUserImages_Multi.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Files.h"
#include "engine/ui/Image.h"

namespace kap::test {
namespace {

// The game state comes first and holds the choices from its creation on, as the one kept from the
// story does when the shooter screen loads.
std::string ShooterScreen(const std::string& choices) {
    // The choices are pasted between the brackets of myFakeHashes, so they must be quoted items
    // separated by commas; an empty string gives an empty list. Start begins inactive, with its
    // sound disabled and at volume 0, so that a test can see these values change.
    return R"({"objects": [
  {"name": "GameSystem", "components": [{"type": "GameSystem", "myFakeHashes": [)" + choices + R"(]}]},
  {"name": "Ufo", "components": [{"type": "SpriteRenderer", "sprite": "creative/skizze/ufo"}]},
  {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
    {"name": "UfoBild", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}]},
    {"name": "Schuss", "rect": {"size": [40, 40]}, "components": [{"type": "Image"}]},
    {"name": "Projektil", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Mond", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}]},
    {"name": "PowerUp", "rect": {"size": [40, 40]}},
    {"name": "Start", "active": false, "rect": {"size": [200, 80]}, "components": [
      {"type": "AudioSource", "enabled": false, "volume": 0},
      {"type": "Animation", "states": [{"name": "Button_An", "length": 0.3}]}]}]},
  {"name": "Content", "components": [
    {"type": "SetUserImages_Multi", "myUFO": ["Ufo", "Canvas/UfoBild"], "mySchuss": ["Canvas/Schuss"],
     "myProjektil": ["Canvas/Projektil"], "myTarget": "Canvas/Mond", "SVP_OBjekte": ["Canvas/PowerUp"],
     "StartKnopf": "Canvas/Start", "myUfoName": "ufo.png", "mySchussName": "projektil.png",
     "myPizza": "creative/skizze/pizza", "mySalamischeibe": "creative/skizze/salamischeibe",
     "myPizzastueck": "creative/skizze/pizzastueck", "myPizzakarton": "creative/skizze/pizzakarton",
     "mySonne": "creative/skizze/sonne"}]}
]})";
}

// Opens a small shooter screen built from JSON and reads back which sprite its objects show. A
// test calls OpenWith once, with the choices and with or without drawings, and then asks SpriteOf
// by object name.
class ShooterPictures : public CreativeStage {
protected:
    void SetUp() override {
        // The base class goes first, because the next line already uses the engine.
        CreativeStage::SetUp();
        engine->resources.SetContentFolders({temp / "content", KAPITEL_CONTENT_DIR});
    }
    // choices: the keywords as a JSON list's items ("\"pizza\", \"story\"").
    void OpenWith(const std::string& choices, bool drawings) {
        // The drawings are written before the screen opens, so they are in slot 1 by the time the
        // controller looks for them.
        if (drawings) {
            CreateFolders(temp / "data" / "1");
            Texture picture(40, 40);
            picture.Fill(Color32{255, 0, 0, 200});
            ASSERT_TRUE(SavePng(picture, UserFile(1, "ufo.png")));
            ASSERT_TRUE(SavePng(picture, UserFile(1, "projektil.png")));
        }
        Open(ShooterScreen(choices), "Shooter");
    }
    std::string SpriteOf(const std::string& name) {
        Object& o = Get(name);
        // The same question works for both kinds of object: a SpriteRenderer is tried first, then
        // an Image. The named object must have one of the two. A reader's drawing answers
        // "(picture)", an object without a sprite the empty string.
        if (auto* r = o.GetComponent<SpriteRenderer>())
            return r->sprite.name;
        return o.GetComponent<Image>()->sprite.name;
    }
};

TEST_F(ShooterPictures, DrawingsGoOnSpritesAndImagesAlikeUnlessAThemeWasChosen) {
    OpenWith("", true);
    EXPECT_EQ(SpriteOf("Ufo"), "(picture)");
    EXPECT_EQ(SpriteOf("UfoBild"), "(picture)");
    EXPECT_EQ(SpriteOf("Projektil"), "(picture)");
    // Mond has no sprite in the screen's JSON and no theme was chosen, so it stays empty.
    EXPECT_EQ(SpriteOf("Mond"), "");
    EXPECT_TRUE(engine->Find("PowerUp"));
}

TEST_F(ShooterPictures, APizzaReaderSeesThePizzaAndTheSunOnlyScalesSprites) {
    // Each keyword has its own effect here: "pizza" changes the ufo and the target, "sterne" puts
    // the sun on the shot, and "story" removes the power-up. The drawings exist too, yet the theme
    // wins on both ufo objects.
    OpenWith(R"("pizza", "sterne", "story")", true);
    EXPECT_EQ(SpriteOf("Ufo"), "creative/skizze/pizza");
    EXPECT_EQ(SpriteOf("UfoBild"), "creative/skizze/pizza");
    EXPECT_EQ(SpriteOf("Mond"), "creative/skizze/pizzakarton");
    EXPECT_EQ(SpriteOf("Schuss"), "creative/skizze/sonne");
    EXPECT_FLOAT_EQ(Get("Schuss").localScale.x, 1) << "an image keeps its size";
    // The projectile drawing still replaces the theme's slice.
    EXPECT_EQ(SpriteOf("Projektil"), "(picture)");
    // A frame passes before the power-up is looked for, so that its removal has taken effect.
    Step();
    EXPECT_EQ(engine->Find("PowerUp"), nullptr) << "the power-up goes with the story choice";
}

TEST_F(ShooterPictures, ZeigeStartShowsTheStartButtonAfterItsTime) {
    OpenWith("", false);
    auto& pictures = Component<SetUserImages_Multi>("Content");
    pictures.RestartStart(1.5f);
    // The two waits enclose the 1.5 s: at 1.3 s the button must still be hidden, at 1.6 s it must
    // be there.
    Seconds(1.3);
    EXPECT_FALSE(Get("Start").ActiveSelf());
    Seconds(0.3);
    ASSERT_TRUE(Get("Start").ActiveSelf());
    // Button_An is 0.3 s long and has run for about 0.1 s at this point, so it is still the
    // current state.
    EXPECT_EQ(Component<Animation>("Start").CurrentState(), "Button_An");
    EXPECT_FLOAT_EQ(Component<AudioSource>("Start").volume, 1);
}

} // namespace
} // namespace kap::test
