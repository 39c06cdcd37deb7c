#!/usr/bin/env python3
"""Writes the reviews of the reader's game and the credits as two templates:

  content/ui/bewertungen.json           a full-screen panel (the story screen's "Bewertungen")
  content/ui/bewertungen_ergebnis.json  the results screen's part, in the place it keeps for them

The sixteen reviews are kept here as a table (four per list, German and English); run this after
changing them, so both templates say the same.
"""
import json
import os
import sys

MAGAZINES = {
    "pixel": ("Pixelpost", "Pixel Post", "#2f6f6aff"),
    "joystick": ("Joystick-Journal", "Joystick Journal", "#e27d60ff"),
    "speicher": ("Der Speicherstand", "The Save Point", "#27345aff"),
    "couch": ("Couchkoop Weekly", "Couch Co-op Weekly", "#b9862bff"),
}

# list -> four reviews: (magazine, score, German quote, English quote)
REVIEWS = {
    "SpaceStory": [
        ("pixel", "9/10", "Endlich ist das Ufo nicht der Böse. Ich habe geweint. Dann habe ich weitergeschossen.",
         "Finally the UFO isn't the bad guy. I cried. Then I kept shooting."),
        ("joystick", "★★★★★", "Die Geschichte hat mehr Wendungen als meine Untertasse Ausweichmanöver.",
         "The story has more twists than my saucer has evasive manoeuvres."),
        ("speicher", "92 %", "Ein Weltraum-Shooter mit Gefühl. Mein Bildschirm ist jetzt ein bisschen feucht.",
         "A space shooter with feelings. My screen is a little damp now."),
        ("couch", "5/5", "Ich wollte nur kurz reinschauen. Jetzt ist es vier Uhr früh, und ich duze den Mond.",
         "I only meant to take a quick look. Now it's 4 a.m. and the moon and I are on first-name terms."),
    ],
    "SpaceGeld": [
        ("pixel", "7/10", "Die Werbung zwischen den Runden ist so schön gemacht, dass ich sie fast freiwillig angesehen hätte.",
         "The adverts between rounds are so nicely made that I almost watched them of my own free will."),
        ("joystick", "★★★★☆", "Für nur 4,99 € bekommt die Untertasse ein zweites Licht. Es blinkt. Ich habe es gekauft. Zweimal.",
         "For just 4.99 the saucer gets a second light. It blinks. I bought it. Twice."),
        ("speicher", "81 %", "Ein Geschäftsmodell mit eingebautem Spiel. Mutig, ehrlich und sehr, sehr bunt.",
         "A business model with a game built in. Bold, honest and very, very colourful."),
        ("couch", "4/5", "Mein Sparschwein hat dieses Spiel nicht überlebt. Der Mond schon.",
         "My piggy bank did not survive this game. The moon did."),
    ],
    "BaumStory": [
        ("pixel", "10/10", "Ein Spiel, in dem ein Baum wächst. In Echtzeit. Ich habe noch nie so gespannt auf Rinde gestarrt.",
         "A game in which a tree grows. In real time. I have never stared at bark so eagerly."),
        ("joystick", "★★★★★", "Die Geschichte entfaltet sich wie ein Blatt im Frühling: wunderschön und wirklich sehr langsam.",
         "The story unfolds like a leaf in spring: beautifully, and really very slowly."),
        ("speicher", "94 %", "Mein Baum ist jetzt größer als meine Zimmerpflanze. Die redet nicht mehr mit mir.",
         "My tree is now taller than my houseplant. The houseplant is no longer speaking to me."),
        ("couch", "5/5", "Das erste Spiel, bei dem das Warten der eigentliche Bosskampf ist.",
         "The first game in which the waiting is the real boss fight."),
    ],
    "BaumGeld": [
        ("pixel", "6/10", "Dünger kostet echtes Geld. Mein Baum wächst jetzt schneller, als mein Konto schrumpft. Knapp.",
         "Fertiliser costs real money. My tree now grows faster than my bank balance shrinks. Just."),
        ("joystick", "★★★☆☆", "Für 2,99 € gibt es Sonnenschein, für 9,99 € eine Sonnenfinsternis. Wozu? Egal, gekauft.",
         "2.99 buys you sunshine, 9.99 an eclipse. What for? Never mind, bought it."),
        ("speicher", "77 %", "Das Eichhörnchen-Abo hat mein Leben verändert. Meine Bank sieht das anders.",
         "The squirrel subscription changed my life. My bank sees it differently."),
        ("couch", "4/5", "Geld wächst nicht auf Bäumen. Dieser Baum aber wächst auf Geld.",
         "Money doesn't grow on trees. This tree, however, grows on money."),
    ],
}

FILL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}


def text(value, size, color, align=4, font="DejaVuSans", style=0, spacing=None, de=None, en=None):
    label = {"type": "Text", "text": value, "font": font, "fontSize": size, "color": color, "alignment": align}
    if style:
        label["fontStyle"] = style
    if spacing:
        label["lineSpacing"] = spacing
    out = [label]
    if de is not None:
        out.append({"type": "LanguageText", "DE": de, "EN": en})
    return out


def review(list_name, n, entry):
    magazine, score, de, en = entry
    mag_de, mag_en, colour = MAGAZINES[magazine]
    return {
        "name": f"{list_name}{n}",
        "active": False,
        "rect": {"size": [640, 460]},
        "position": [0, 40],
        "components": [
            {"type": "Image", "sprite": "extras/kritik_karte", "raycastTarget": False},
            {"type": "Animation", "defaultState": "Werbung_Rein", "states": [
                {"name": "Werbung_Rein", "length": 0.45, "tracks": [
                    {"path": "", "property": "position.x", "keys": [[0, 760], [0.45, 0]]}]},
                {"name": "Werbung_Raus", "length": 0.45, "tracks": [
                    {"path": "", "property": "position.x", "keys": [[0, 0], [0.45, -760]]},
                    {"path": "", "property": "active", "keys": [[0, True], [0.45, False]]}]}]},
        ],
        "children": [
            {"name": "Streifen", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [624, 86]}, "position": [0, -6],
             "components": [{"type": "Image", "sprite": "extras/kritik_streifen", "color": colour, "raycastTarget": False}],
             "children": [{"name": "Magazin", "rect": FILL, "position": [0, 2],
                           "components": text("", 30, "#ffffffff", 4, "DejaVuSans-Bold", 0, None, mag_de, mag_en)}]},
            {"name": "Zitat", "rect": {"size": [540, 220]}, "position": [0, 14],
             "components": text("", 31, "#2e2a33ff", 4, "DejaVuSerif", 2, 1.15, "„" + de + "“", "“" + en + "”")},
            {"name": "Wertung", "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "size": [560, 60]}, "position": [0, 14],
             "components": text(score, 40, "#b9862bff", 4, "DejaVuSans-Bold")},
        ],
    }


def review_small(list_name, n, entry):
    magazine, score, de, en = entry
    mag_de, mag_en, colour = MAGAZINES[magazine]
    return {
        "name": f"{list_name}{n}",
        "active": False,
        "rect": {"size": [620, 250]},
        "position": [0, 20],
        "components": [
            {"type": "Image", "sprite": "extras/kritik_klein", "raycastTarget": False},
            {"type": "Animation", "defaultState": "Werbung_Rein", "states": [
                {"name": "Werbung_Rein", "length": 0.45, "tracks": [
                    {"path": "", "property": "position.x", "keys": [[0, 760], [0.45, 0]]}]},
                {"name": "Werbung_Raus", "length": 0.45, "tracks": [
                    {"path": "", "property": "position.x", "keys": [[0, 0], [0.45, -760]]},
                    {"path": "", "property": "active", "keys": [[0, True], [0.45, False]]}]}]},
        ],
        "children": [
            {"name": "Streifen", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [608, 56]}, "position": [0, -4],
             "components": [{"type": "Image", "sprite": "extras/kritik_streifen_klein", "color": colour, "raycastTarget": False}],
             "children": [
                 {"name": "Magazin", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-48, 0]}, "position": [0, 2],
                  "components": text("", 24, "#ffffffff", 3, "DejaVuSans-Bold", 0, None, mag_de, mag_en)},
                 {"name": "Wertung", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-48, 0]}, "position": [0, 2],
                  "components": text(score, 26, "#ffffffff", 5, "DejaVuSans-Bold")}]},
            {"name": "Zitat", "rect": {"size": [560, 170]}, "position": [0, -30],
             "components": text("", 25, "#2e2a33ff", 4, "DejaVuSerif", 2, 1.12, "„" + de + "“", "“" + en + "”")},
        ],
    }


def button(name, label_de, label_en, sprite, label_colour, position, size, on_click, anchor=(0.5, 0), extra=()):
    return {
        "name": name,
        "rect": {"anchor": list(anchor), "pivot": [0.5, 0.5], "size": size},
        "position": position,
        "components": [{"type": "Image", "sprite": sprite},
                       {"type": "Button", "onClick": on_click, "pressedColor": "#d8d8d8ff"}, *extra],
        "children": [{"name": "Label", "rect": FILL, "position": [0, 3],
                      "components": text("", 30, label_colour, 4, "DejaVuSans-Bold", 0, None, label_de, label_en)}],
    }


def credits_page(size, position, backdrop, buttons, title_y, logo_y, lines_y, idea_y, link_y, comment, logo=170, line_size=27):
    """The credits: the studio logo (or the studio's name), the credit lines, the idea line."""
    return {
        "name": "Abspann",
        "active": False,
        "comment": comment,
        "rect": size,
        **({"position": position} if position else {}),
        "components": [
            backdrop,
            {"type": "Animation", "defaultState": "Abspann_ein", "states": [
                {"name": "Abspann_ein", "length": 0.8, "tracks": [
                    {"path": "", "property": "alpha", "keys": [[0, 0], [0.8, 1]]},
                    {"path": "Inhalt", "property": "position.y", "keys": [[0, -80], [0.8, 0]]}]}]},
        ],
        "children": [
            {"name": "Inhalt", "rect": FILL, "children": [
                {"name": "Titel", "rect": {"anchor": [0.5, 0.5], "size": [600, 60]}, "position": [0, title_y],
                 "components": text("", 42, "#f3ead4ff", 4, "DejaVuSerif", 0, None, "Abspann", "Credits")},
                {"name": "StudioLogo", "rect": {"anchor": [0.5, 0.5], "size": [logo, logo]}, "position": [0, logo_y],
                 "components": [{"type": "Image", "sprite": "extras/studio_logo", "preserveAspect": True, "raycastTarget": False},
                                {"type": "AudioSource", "clip": "fx/studio_jingle", "playOnAwake": True, "volume": 0.8}]},
                {"name": "OtherText", "rect": {"anchor": [0.5, 0.5], "size": [600, 110]}, "position": [0, logo_y],
                 "components": text("", 50, "#e8b86bff", 4, "DejaVuSerif", 1)},
                {"name": "Credits", "rect": {"anchor": [0.5, 0.5], "pivot": [1, 1], "size": [300, 300]}, "position": [-14, lines_y],
                 "components": text("", line_size, "#aeb7c7ff", 2, "DejaVuSans", 0, 1.3,
                                    "Geschichte\nIdee & Spielwelt\nBilder\nTöne", "Story\nIdea & game world\nPictures\nSounds")},
                {"name": "Credits2", "rect": {"anchor": [0.5, 0.5], "pivot": [0, 1], "size": [300, 300]}, "position": [14, lines_y],
                 "components": text("", line_size, "#f3ead4ff", 0, "DejaVuSans-Bold", 0, 1.3,
                                    "du\ndu\ndu\ndu", "you\nyou\nyou\nyou")},
                {"name": "Idee", "rect": {"anchor": [0.5, 0.5], "size": [600, 80]}, "position": [0, idea_y],
                 "components": [*text("<wert>", 27, "#aeb7c7ff", 4, "DejaVuSerif", 2, 1.2), {"type": "Namensklau"}]},
                {"name": "Schrift", "rect": {"anchor": [0.5, 0.5], "size": [420, 50]}, "position": [0, link_y],
                 "components": [{"type": "Image", "color": "#ffffff00"}, {"type": "OpenURL"},
                                {"type": "Button", "onClick": [{"target": "Abspann/Inhalt/Schrift", "op": "OpenURL.OpenmyURL",
                                                                "arg": "https://dejavu-fonts.github.io/"}]}],
                 "children": [{"name": "Label", "rect": FILL,
                               "components": text("", 22, "#7d879bff", 4, "DejaVuSans", 0, None,
                                                  "Schriften: DejaVu ›", "Fonts: DejaVu ›")}]},
                *buttons,
            ]},
            {"name": "Namen", "rect": {"size": [0, 0]},
             "components": [{"type": "CompanyName", "StudioLogo": "Abspann/Inhalt/StudioLogo",
                             "OtherText": "Abspann/Inhalt/OtherText", "MentorLogo": "extras/muse_logo"},
                            {"type": "CreditsName"}]},
        ],
    }


def results_part():
    reviews = [review_small(name, n + 1, entry) for name, entries in REVIEWS.items() for n, entry in enumerate(entries)]
    lists = {name: [f"{name}{n + 1}" for n in range(4)] for name in REVIEWS}
    return {
        "name": "bewertungen_ergebnis",
        "comment": "The reviews and credits on the results screen, in the 660 x 440 place it keeps for them (generated by tools/content/make_bewertungen.py). Plus shows the next review; after the fourth the credits cover the reviews and the place below them; the screen's own button leads back.",
        "rect": {"size": [660, 440]},
        "components": [
            {"type": "Testimonials", "Spielefirma": "Spielefirma", "NaechsterKnopf": "Plus", "Hauptmenu": "Abspann", **lists},
        ],
        "children": [
            {"name": "Kopf", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [640, 32]}, "position": [0, -6],
             "components": text("", 21, "#e8b86bff", 4, "DejaVuSans-Bold", 0, None, "DIE PRESSE ÜBER", "THE PRESS ON")},
            {"name": "Spielefirma", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [650, 44]}, "position": [0, -40],
             "components": text("", 29, "#f3ead4ff", 4, "DejaVuSerif", 1)},
            *reviews,
            button("Plus", "Nächste Kritik  ›", "Next review  ›", "story/knopf_gold", "#1b1f2aff", [0, 40], [320, 76],
                   [{"target": "", "op": "Testimonials.ShowNextTestimonial"}]),
            credits_page({"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [660, 660]}, [0, 0],
                         {"type": "Image", "sprite": "extras/abspann_karte", "raycastTarget": True}, [],
                         280, 130, 40, -232, -302,
                         "The credits after the last review: over the reviews and the place below them. CompanyName and CreditsName sit on the last child (Namen), so that they run after the credit labels have their texts.",
                         logo=150, line_size=25),
        ],
    }


def panel():
    reviews = [review(name, n + 1, entry) for name, entries in REVIEWS.items() for n, entry in enumerate(entries)]
    lists = {name: [f"{name}{n + 1}" for n in range(4)] for name in REVIEWS}
    credits = credits_page(
        FILL, None, {"type": "Image", "color": "#141a2bff"},
        [button("ZumMenu", "Hauptmenü", "Main menu", "story/knopf_gold", "#1b1f2aff", [150, 120], [270, 84],
                [{"target": "Abspann/Inhalt/ZumMenu", "op": "standardtext.LoadLevel"}], extra=[{"type": "standardtext"}]),
         button("Zurueck", "Zurück", "Back", "story/knopf_still", "#e9e4d8ff", [-150, 120], [270, 84],
                [{"target": "", "op": "Animation.Play", "arg": "Bewertungen_aus"}])],
        560, 360, 210, -150, -240,
        "The credits, shown with the menu buttons after the last review. CompanyName and CreditsName sit on the last child (Namen), so that they run after the credit labels have their texts.")
    return {
        "name": "bewertungen",
        "comment": "The reviews of the reader's game and the credits (generated by tools/content/make_bewertungen.py, which holds the review texts). Plus shows the next review; after the fourth the credits follow with Hauptmenü (ZumMenu) and Zurück, which closes the panel.",
        "rect": FILL,
        "components": [
            {"type": "Image", "color": "#141a2bff"},
            {"type": "Testimonials", "Spielefirma": "Spielefirma", "NaechsterKnopf": "Plus",
             "Hauptmenu": "Abspann", "ZurueckMenu": "Abspann/Inhalt/Zurueck", **lists},
            {"type": "Animation", "defaultState": "Bewertungen_ein", "states": [
                {"name": "Bewertungen_ein", "length": 0.5, "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1]]}]},
                {"name": "Bewertungen_aus", "length": 0.4, "tracks": [
                    {"path": "", "property": "alpha", "keys": [[0, 1], [0.4, 0]]},
                    {"path": "", "property": "active", "keys": [[0, True], [0.4, False]]}]}]},
        ],
        "children": [
            {"name": "Kopf", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [680, 44]}, "position": [0, -120],
             "components": text("", 26, "#e8b86bff", 4, "DejaVuSans-Bold", 0, None, "DIE PRESSE ÜBER", "THE PRESS ON")},
            {"name": "Spielefirma", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [690, 120]}, "position": [0, -168],
             "components": text("", 40, "#f3ead4ff", 1, "DejaVuSerif", 1, 1.1)},
            *reviews,
            button("Plus", "Nächste Kritik  ›", "Next review  ›", "story/knopf_gold", "#1b1f2aff", [0, 200], [340, 88],
                   [{"target": "", "op": "Testimonials.ShowNextTestimonial"}]),
            credits,
        ],
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from compact_json import dumps
    for name, template in (("bewertungen", panel()), ("bewertungen_ergebnis", results_part())):
        with open(os.path.join(root, "content", "ui", name + ".json"), "w", encoding="utf-8") as f:
            f.write(dumps(template) + "\n")


if __name__ == "__main__":
    main()
