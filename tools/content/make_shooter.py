#!/usr/bin/env python3
"""Writes the space shooter's screen, content/scenes/UmgekehrtSpaceShooter.json.

The screen is long and much of it repeats (eleven shot positions, three lives, the themed moon
states), so it is kept here as code; edit this file and run it, rather than the JSON:

    python3 tools/content/make_shooter.py

docs/content-format.md ("The space shooter") describes what each part does; docs/headless.md
lists the names play files use.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compact_json import dumps

def obj(name, **kw):
    o = {"name": name}
    for k in ["active", "tag", "position", "rotation", "scale", "rect", "components", "children", "comment"]:
        if k in kw and kw[k] is not None:
            o[k] = kw[k]
    return o

def rect(w, h, anchor=None, pivot=None, stretch=False):
    if stretch:
        return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
    r = {"size": [w, h]}
    if anchor: r["anchor"] = anchor
    if pivot: r["pivot"] = pivot
    return r

def text(t, size=28, font="DejaVuSans", color="#fff3c4ff", align=4, style=None, spacing=None, **kw):
    c = {"type": "Text", "text": t, "font": font, "fontSize": size, "color": color, "alignment": align}
    if style is not None: c["fontStyle"] = style
    if spacing is not None: c["lineSpacing"] = spacing
    c.update(kw)
    return c

def lang(de, en):
    return {"type": "LanguageText", "DE": de, "EN": en}

def image(sprite=None, color=None, **kw):
    c = {"type": "Image"}
    if sprite: c["sprite"] = sprite
    if color: c["color"] = color
    c.update(kw)
    return c

def sprite(name, order=0, color=None):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    if color: c["color"] = color
    return c

def call(target, op, arg=None):
    c = {"target": target, "op": op}
    if arg is not None: c["arg"] = arg
    return c

def button(*calls, **kw):
    c = {"type": "Button", "onClick": list(calls)}
    c.update(kw)
    return c

def track(prop, keys, path=""):
    t = {"property": prop, "keys": keys}
    if path: t["path"] = path
    return t

def event(time, op, arg=None, target=""):
    e = {"time": time, "op": op}
    if arg is not None: e["arg"] = arg
    if target: e["target"] = target
    return e

def state(name, length, tracks=(), events=(), loop=False):
    s = {"name": name, "length": length}
    if loop: s["loop"] = True
    if tracks: s["tracks"] = list(tracks)
    if events: s["events"] = list(events)
    return s

def anim(*states, default=""):
    a = {"type": "Animation", "states": list(states)}
    if default: a["defaultState"] = default
    return a

def label(t, de=None, en=None, size=30, font="DejaVuSans-Bold", color="#ffffffff"):
    comps = [text(t, size=size, font=font, color=color)]
    if de is not None: comps.append(lang(de, en))
    return obj("Label", rect=rect(0, 0, stretch=True), position=[0, 4], components=comps)

# The world: sky, moon, ship, shots, rocket, borders.

XS = [-190, -160, -120, -80, -40, 0, 40, 80, 120, 160, 190]
YS = [365, 320, 280, 255, 245, 240, 245, 255, 280, 320, 365]
FELD_Y = -100          # the playfield layer and its user-interface twin sit this far below the centre
UFO_SCALE = 0.4

def moon_look(face):
    # Breathing (kept upright: the software renderer copies an upright picture several times faster
    # than a turned one); the themed face is switched on, the others off.
    faces = {"Standard": (False, False), "Ananas": (True, False), "Pizza": (False, True)}[face]
    return state("Mondbewegung_" + face, 6, loop=True, tracks=[
        track("scale", [[0, 1], [3, 1.025], [6, 1]]),
        track("alpha", [[0, 1]]),
        track("active", [[0, faces[0]]], "Ananas"),
        track("active", [[0, faces[1]]], "Pizza"),
        track("alpha", [[0, 1]], "Ananas"),
        track("alpha", [[0, 1]], "Pizza"),
        track("active", [[0, False]], "Explosion"),
    ])

def moon_reset(suffix, face):
    return state("Mond_Reset" + suffix, 1.0, tracks=[
        track("scale", [[0, 0.5], [0.6, 1.06], [1.0, 1]]),
        track("alpha", [[0, 0], [0.6, 1]]),
        track("alpha", [[0, 0], [0.6, 1]], "Ananas"),
        track("alpha", [[0, 0], [0.6, 1]], "Pizza"),
        track("active", [[0, False]], "Explosion"),
    ], events=[event(1.0, "Animation.Play", "Mondbewegung_" + face)])

mond = obj("Mond", position=[0, 447, 0], components=[
    sprite("shooter/mond", 0),
    {"type": "Mondreset"},
    {"type": "ChangeAll", "Toaster": "shooter/mond_toaster"},
    {"type": "CircleCollider2D", "radius": 195},
    anim(moon_look("Standard"), moon_look("Ananas"), moon_look("Pizza"),
         state("Mond_Explodiert", 1.4, tracks=[
             track("scale", [[0, 1], [0.25, 1.12], [0.5, 0.9]]),
             track("alpha", [[0, 1], [0.2, 1], [0.5, 0]]),
             track("alpha", [[0, 1], [0.2, 1], [0.5, 0]], "Ananas"),
             track("alpha", [[0, 1], [0.2, 1], [0.5, 0]], "Pizza"),
             track("active", [[0, True]], "Explosion"),
             track("scale", [[0, 0.2], [0.5, 1.3], [1.4, 1.6]], "Explosion"),
             track("alpha", [[0, 1], [0.6, 1], [1.4, 0]], "Explosion"),
             track("rotation", [[0, 0], [1.4, 40]], "Explosion"),
         ]),
         moon_reset("", "Standard"), moon_reset("_Ananas", "Ananas"), moon_reset("_Pizza", "Pizza"),
         default="Mondbewegung_Standard"),
], children=[
    obj("Ananas", active=False, components=[sprite("shooter/mond_ananas", 1)]),
    obj("Pizza", active=False, components=[sprite("shooter/mond_pizza", 1)]),
    obj("Explosion", active=False, components=[sprite("shooter/mond_explosion", 5)]),
])

felsen = obj("Schuss", position=[-100, 40, 0], comment="A rock before the moon: it swallows the ship's shots (by its name).",
             components=[sprite("shooter/asteroid", 3), {"type": "CircleCollider2D", "radius": 50}])

ufo = obj("Ufo", position=[0, -370, 0], scale=[UFO_SCALE, UFO_SCALE, 1], components=[
    sprite("shooter/ufo", 10),
    {"type": "Spieler",
     "Canvas": "Welt/Canvas", "Projektile": "Welt/Canvas/projektil", "PlayerShot": "Welt/Canvas/Spielergeschoss",
     "Leben": ["UI/Kopf/Ufos/Leben1", "UI/Kopf/Ufos/Leben2", "UI/Kopf/Ufos/Leben3"],
     "GameOver": "UI/Ergebnis",
     "StartKnopf": "UI/Knoepfe/StartKnopf", "StopKnopf": "UI/Knoepfe/StopKnopf",
     "ZumMenuKnopf": "UI/Knoepfe/ZumMenuKnopf", "ExitKnopf": "UI/Knoepfe/ExitKnopf",
     "SVP_Anzeige": "UI/SVP_Anzeige", "SchussOhne": "UI/SchussOhne", "SchussMit": "UI/SchussMit",
     "Raumschiff_Sprite": "shooter/ufo", "Raumschiff_Explosion": "shooter/ufo_explosion",
     "Ananas": "shooter/ufo_ananas", "Pizza": "shooter/ufo_pizza",
     "Explosion": "fx/explosion", "fxSieg": "fx/shooter_sieg", "fxNiederlage": "fx/shooter_niederlage",
     "minimal": 1, "Content": "Content"},
    {"type": "ChangeUFO", "Ananas": "shooter/ufo_ananas", "Pizza": "shooter/ufo_pizza"},
    {"type": "BoxCollider2D", "size": [350, 160], "offset": [0, -20], "isTrigger": True},
    {"type": "Rigidbody2D", "bodyType": "kinematic"},
], children=[
    obj("Blitz", active=False, components=[sprite("shooter/blitz", 11)]),
])

projektil = obj("projektil", position=[-2000, 0, 0], comment="The template of the ship's shot; it prepares itself and switches off.",
                components=[
    {"type": "ChangeProjektil", "Ananasscheibe": "shooter/ananasscheibe", "Salamischeibe": "shooter/salamischeibe",
     "myUfoName": "projektil.png"},
    sprite("shooter/projektil", 8),
    {"type": "Projektil", "Richtung": 10, "fxShot": "fx/shooter_pew", "fxTreffer": "fx/shooter_abfang",
     "fxEplosion": "fx/shooter_treffer", "Treffer": "Welt/Canvas/Treffer"},
    {"type": "BoxCollider2D", "size": [22, 44], "isTrigger": True},
    {"type": "Rigidbody2D", "bodyType": "kinematic"},
])

geschoss = obj("Spielergeschoss", position=[2000, 0, 0], comment="The template of the moon's shot.", components=[
    {"type": "ChangeSpielerProjektil", "Toast": "shooter/toast", "Pizzastueck": "shooter/pizzastueck",
     "mySonne": "shooter/sonne", "myStern": "shooter/stern"},
    sprite("shooter/stern", 9, "#ffd9ccff"),
    {"type": "Geschoss_Fallen", "Richtung": -4.5, "fxShot": "fx/shooter_abwehr"},
    {"type": "CircleCollider2D", "radius": 15, "isTrigger": True},
    {"type": "Rigidbody2D", "bodyType": "kinematic"},
])

treffer = obj("Treffer", active=False, scale=[0.7, 0.7, 1], comment="A small burst where a shot hits; copies remove themselves.",
              components=[sprite("shooter/treffer", 12), {"type": "GOEntfernen"},
                          anim(state("Aufblitzen", 0.3, tracks=[track("scale", [[0, 0.3], [0.15, 0.9], [0.3, 1.1]]),
                                                                  track("alpha", [[0, 1], [0.1, 1], [0.3, 0]])],
                                     events=[event(0.3, "GOEntfernen.Entfernen")]), default="Aufblitzen")])

rakete = obj("Rakete", active=False, position=[-370, -150, 0], rotation=[0, 0, 35], components=[
    sprite("shooter/rakete", 6),
    {"type": "Raketen_Beweger", "AdderX": 3.5, "AdderY": 1.2, "OriginalPos": [-370, -150, 0],
     "Content": "UI/Feld/Tokens", "SVQ_Normal": "UI/Feld/Tokens/SVP_Normal"},
    {"type": "AudioSource", "clip": "fx/whoosh", "playOnAwake": False, "volume": 0.6},
    {"type": "BoxCollider2D", "size": [120, 36], "isTrigger": True},
    {"type": "Rigidbody2D", "bodyType": "kinematic"},
])

canvas = obj("Canvas", position=[0, FELD_Y, 0], comment="The playfield layer: every shot is made below it.", components=[
    anim(state("Zeige_Ufo", 0.6, tracks=[
            track("scale", [[0, 0], [0.4, UFO_SCALE * 1.12], [0.6, UFO_SCALE]], "Ufo"),
            track("alpha", [[0, 0], [0.3, 1]], "Ufo"),
            track("active", [[0, False]], "Ufo/Blitz"),
         ], events=[event(0.6, "Spieler.SchiessenAn", target="Ufo")]),
         state("Zeige_Explosion", 1.4, tracks=[
            track("scale", [[0, UFO_SCALE], [0.2, UFO_SCALE * 1.4], [1.4, UFO_SCALE * 1.2]], "Ufo"),
            track("alpha", [[0, 1], [0.7, 1], [1.4, 0]], "Ufo"),
            track("active", [[0, True], [0.8, False]], "Ufo/Blitz"),
            track("scale", [[0, 0.4], [0.8, 2.2]], "Ufo/Blitz"),
            track("alpha", [[0, 1], [0.8, 0]], "Ufo/Blitz"),
            track("position", [[0, [0, FELD_Y]], [0.05, [10, FELD_Y + 6]], [0.1, [-9, FELD_Y - 4]], [0.15, [7, FELD_Y + 3]],
                               [0.2, [-4, FELD_Y - 2]], [0.3, [0, FELD_Y]]]),
         ])),
], children=[
    mond, felsen, rakete, ufo, projektil, geschoss, treffer,
    obj("Plane", position=[0, 780, 0], components=[{"type": "BoxCollider2D", "size": [3000, 40]}]),
    obj("Plane_U", position=[0, -640, 0], components=[{"type": "BoxCollider2D", "size": [3000, 40]}]),
])

welt = obj("Welt", components=[{"type": "ChangeMOND"}], children=[
    obj("Himmel", components=[sprite("shooter/himmel", -100),
                              anim(state("Treiben", 40, loop=True, tracks=[track("position", [[0, [0, 0]], [20, [0, -14]], [40, [0, 0]]])]),
                                   default="Treiben")]),
    canvas,
])

# The user interface.

def shot_position(i):
    n = str(i)
    return obj("Schuss" + n, active=False, tag="schuss", rect=rect(54, 54), position=[XS[i], YS[i]], components=[
        image("shooter/schussstelle", "#ffeb04ff"),
        button(call("UI/Feld/Schuss" + n, "ChangeSchuss.SpielerSchiesst")),
        {"type": "ChangeSchuss", "Ananasscheibe": "shooter/ananasscheibe", "Salamischeibe": "shooter/salamischeibe",
         "PlayerShot": "Welt/Canvas/Spielergeschoss", "Canvas": "Welt/Canvas", "PositionX": XS[i], "PositionY": YS[i]},
        anim(state("Schuss_Ein", 0.3, tracks=[track("scale", [[0, 0.2], [0.2, 1.15], [0.3, 1]])]),
             state("Schuss_Aus", 0.3, tracks=[track("scale", [[0, 1], [0.3, 0.1]])]),
             default="Schuss_Ein"),
    ])

token = obj("SVP_Normal", active=False, rect=rect(100, 100), comment="The power-up token; the rocket drops copies in money mode.",
            components=[
    image("shooter/token"),
    button(call("Klick", "AudioSource.Play"), call("UI/Feld/Tokens/SVP_Normal", "SVP_Fly.SVP_Machen")),
    {"type": "SVP_Fly", "Ananas": "shooter/token_ananas", "Pizza": "shooter/token_pizza", "Normal": "shooter/token"},
    anim(state("SVP_Schweben", 1.2, loop=True, tracks=[track("scale", [[0, 1], [0.6, 1.15], [1.2, 1]]),
                                                        track("rotation", [[0, -8], [0.6, 8], [1.2, -8]])]),
         state("SVP_Aus", 0.4, tracks=[track("scale", [[0, 1], [0.4, 0]]), track("alpha", [[0, 1], [0.4, 0]])],
               events=[event(0.4, "SVP_Fly.SVP_Weg")]),
         default="SVP_Schweben"),
])

feld = obj("Feld", rect=rect(750, 1334), position=[0, FELD_Y],
           comment="The shot positions and tokens, in the same places as the playfield layer's.",
           children=[shot_position(i) for i in range(11)] + [
               obj("Tokens", rect=rect(750, 1334), children=[token])])

def life(i):
    x = -80 + 80 * (i - 1)
    return [obj("Leer" + str(i), rect=rect(64, 64), position=[x, 0], components=[
                image("shooter/leben_leer", raycastTarget=False, preserveAspect=True)]),
            obj("Leben" + str(i), rect=rect(64, 64), position=[x, 0], components=[
                image("shooter/mini_ufo", imageType=3, fillMethod=0, fillOrigin=0, raycastTarget=False, preserveAspect=True)])]

def hud_out_in():
    # At the end of a match the displays slide up out of the screen, at the start back in.
    return [state("LebenAnim_Raus", 0.5, tracks=[track("position.y", [[0, 580], [0.5, 780]])]),
            state("LebenAnim_Rein", 0.5, tracks=[track("position.y", [[0, 780], [0.5, 580]])])]

ufos = obj("Ufos", rect=rect(250, 50), position=[-235, 580], components=[anim(*hud_out_in())],
           children=life(1) + life(2) + life(3))

boss = obj("Boss", rect=rect(410, 50), position=[150, 580], components=[anim(*hud_out_in())], children=[
    obj("MondIcon", rect=rect(46, 46), position=[-180, 0], components=[image("shooter/mond_icon", raycastTarget=False)]),
    obj("Rahmen", rect=rect(340, 38), position=[25, 0], components=[image("shooter/energie_rahmen", raycastTarget=False)]),
    obj("Mondenergie", rect=rect(326, 24), position=[25, 0], components=[
        image("shooter/energie_fill", imageType=3, fillMethod=0, fillOrigin=0, raycastTarget=False),
        {"type": "Mondenergie", "FX_Explosion": "fx/shooter_mondexplosion"}]),
    obj("Mond+Schuss", rect=rect(80, 80), position=[-180, 0],
        comment="A ring that flashes round the moon's icon when the energy is refilled or gone.",
        components=[image("shooter/blitz", "#9fd6f000", raycastTarget=False),
                    anim(state("Energie_An", 0.6, tracks=[track("color", [[0, "#9fd6f0ff"], [0.6, "#9fd6f000"]]),
                                                          track("scale", [[0, 0.6], [0.6, 1.6]])]),
                         state("Energie_Aus", 0.8, tracks=[track("color", [[0, "#ff6b4fff"], [0.8, "#ff6b4f00"]]),
                                                           track("scale", [[0, 0.6], [0.8, 2.0]])]))]),
])

kopf = obj("Kopf", rect=rect(750, 1334), children=[
    obj("Titel", rect=rect(720, 60), position=[0, 632], components=[
        text("Umgekehrter Space Shooter", 30, "DejaVuSans-Bold", "#fff3c4ff"),
        lang("Umgekehrter Space Shooter", "Reverse Space Shooter"),
        {"type": "BallerTitel"}]),
    ufos, boss,
])

story = obj("Story", rect=rect(680, 70), position=[0, -522], components=[
    {"type": "StoryMode", "Storytext": "UI/Story/Text"},
    anim(state("StoryMover_HochGeld", 0.6, tracks=[track("position.y", [[0, -522], [0.6, -482]]),
                                                    track("alpha", [[0, 0.9], [0.6, 0]], "Text"),
                                                    track("active", [[0, True], [0.6, False]], "Text")]),
         state("StoryMover_Start", 0.8, tracks=[track("active", [[0, True]], "Text"),
                                                 track("position.y", [[0, -560], [0.8, -522]]),
                                                 track("alpha", [[0, 0], [0.8, 0.9]], "Text")])),
], children=[obj("Text", rect=rect(0, 0, stretch=True), components=[
    text("", 20, "DejaVuSans", "#cfe5e1e6", style=2, spacing=1.05, raycastTarget=False)])])

def hint(name, de, en, states, default):
    return obj(name, active=False, rect=rect(640, 112), position=[0, -250], components=[
        image("shooter/hinweis", raycastTarget=False), anim(*states, default=default)],
        children=[obj("Text", rect=rect(-40, -16, stretch=False), components=[
            text(de, 24, "DejaVuSans", "#ffffffff", spacing=1.1), lang(de, en)])])

fade_in = lambda n: state(n, 0.5, tracks=[track("alpha", [[0, 0], [0.5, 1]]), track("alpha", [[0, 0], [0.5, 1]], "Text")])
fade_out = lambda n, l=0.6: state(n, l, tracks=[track("alpha", [[0, 1], [l, 0]]), track("alpha", [[0, 1], [l, 0]], "Text"),
                                               track("active", [[0, True], [l, False]])])

schuss_ohne = hint("SchussOhne", "Tippe auf Start und steuere deine Untertasse mit der Maus oder dem Finger – sie feuert von selbst!",
                   "Tap Start and steer your saucer with the mouse or your finger – it fires by itself!",
                   [fade_in("Schuss_Ein"), fade_out("Schuss_Weg")], "Schuss_Ein")
schuss_mit = hint("SchussMit", "Du bist der Mond! Tippe auf Start, dann auf die gelben Geschütze – triff die Untertasse!",
                  "You are the moon! Tap Start, then the yellow cannons – hit the saucer!",
                  [state("Hinweis", 9, tracks=[track("alpha", [[0, 0], [0.5, 1], [8.4, 1], [9, 0]]),
                                               track("alpha", [[0, 0], [0.5, 1], [8.4, 1], [9, 0]], "Text"),
                                               track("active", [[0, True], [9, False]])],
                         events=[event(1.2, "ChangeSchuss.SchiesseTutorial", target="../Feld/Schuss5")])], "Hinweis")
for h in (schuss_ohne, schuss_mit):
    h["children"][0]["rect"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -16]}

hilfe = obj("HilfeText", rect=rect(600, 40), position=[0, 78], components=[
    text("Gelb = bereit zum Feuern", 22, "DejaVuSans-Bold", "#fbd54aff", raycastTarget=False),
    lang("Gelb = bereit zum Feuern", "Yellow = ready to fire")])

svp_anzeige = obj("SVP_Anzeige", active=False, rect=rect(460, 64), position=[0, -405], components=[
    text("SUPER-VORLIX-POWER!", 34, "DejaVuSans-Bold", "#fbd54aff", raycastTarget=False),
    anim(state("SVP_An", 0.6, loop=True, tracks=[track("alpha", [[0, 1]]), track("scale", [[0, 1], [0.3, 1.1], [0.6, 1]])]),
         state("SVP_Ausmachen", 0.5, tracks=[track("alpha", [[0, 1], [0.5, 0]]), track("active", [[0, True], [0.5, False]])]),
         default="SVP_An")])

ergebnis = obj("Ergebnis", active=False, rect=rect(660, 150), position=[0, 40], components=[
    image("shooter/hinweis", raycastTarget=False),
    anim(state("Gameover_An", 0.6, tracks=[track("scale", [[0, 0.4], [0.4, 1.1], [0.6, 1]]),
                                           track("alpha", [[0, 0], [0.3, 1]]), track("alpha", [[0, 0], [0.3, 1]], "Text")]),
         state("Gameover_Aus", 0.4, tracks=[track("alpha", [[0, 1], [0.4, 0]]), track("alpha", [[0, 1], [0.4, 0]], "Text"),
                                            track("active", [[0, True], [0.4, False]])]))],
    children=[obj("Text", rect=rect(0, 0, stretch=True), components=[text("", 56, "DejaVuSans-Bold", "#fbd54aff")])])

def small_button(name, x, de, en, calls, sprite_name="shooter/knopf_klein", active=True, w=210, h=78, extra=()):
    return obj(name, active=active, rect=rect(w, h), position=[x, -612], components=[
        image(sprite_name), button(call("Klick", "AudioSource.Play"), *calls)] + list(extra),
        children=[label(de, de, en, size=28)])

start = obj("StartKnopf", rect=rect(300, 105), position=[0, -612], components=[
    image("shooter/knopf_start"),
    button(call("UI/Knoepfe/StartKnopf", "AudioSource.Play"),
           call("UI/Knoepfe/StartKnopf", "Button.SetInteractable", False),
           call("UI/Knoepfe/StartKnopf", "Animation.Play", "Button_Aus"),
           call("UI/Dialoge", "Animation.Play", "Panel_Zu"),
           call("Welt/Canvas/Ufo", "Spieler.Los"),
           call("UI/Kopf/Boss/Mondenergie", "Mondenergie.MondNeu"),
           call("UI/Kopf/Boss", "Animation.Play", "LebenAnim_Rein"),
           call("UI/Kopf/Ufos", "Animation.Play", "LebenAnim_Rein"),
           call("UI/Knoepfe/StartKnopf", "Schusseinblenden.ShowSchuesse"),
           call("Welt/Canvas/Rakete", "Raketen_Beweger.Losfliegen")),
    {"type": "Schusseinblenden", "Schuesse": ["UI/Feld/Schuss%d" % i for i in range(11)], "myHilfeText": "UI/HilfeText"},
    {"type": "AudioSource", "clip": "fx/shooter_start", "playOnAwake": False, "volume": 1},
    anim(state("Button_An", 0.4, tracks=[track("scale", [[0, 0.6], [0.3, 1.08], [0.4, 1]]),
                                         track("alpha", [[0, 0], [0.3, 1]]), track("alpha", [[0, 0], [0.3, 1]], "Label")],
               events=[event(0.4, "Button.SetInteractable", True)]),
         state("Button_Aus", 0.3, tracks=[track("scale", [[0, 1], [0.3, 0.6]]),
                                          track("alpha", [[0, 1], [0.3, 0]]), track("alpha", [[0, 1], [0.3, 0]], "Label")])),
], children=[label("Start!", "Start!", "Start!", size=42)])

stop = small_button("StopKnopf", 0, "Stopp", "Stop", [call("Welt/Canvas/Ufo", "Spieler.HideGame", False)], "shooter/knopf_stop",
                    active=False, extra=[anim(state("Button_Stop_An", 0.3, tracks=[track("scale", [[0, 0.7], [0.3, 1]])]),
                                              default="Button_Stop_An")])
menu = small_button("ZumMenuKnopf", -255, "Zurück", "Back", [call("UI/Knoepfe/ZumMenuKnopf", "ZurueckZumSpiel.ZurueckInsMenu")],
                    extra=[{"type": "ZurueckZumSpiel"}])
exitk = small_button("ExitKnopf", 255, "Fertig", "Done", [call("UI/Dialoge", "Animation.Play", "Panel_Ein")], active=False)

knoepfe = obj("Knoepfe", rect=rect(750, 1334), children=[start, stop, menu, exitk])

werbeschild = obj("Werbeschild", rect=rect(620, 540), position=[0, 1150], components=[
    image("shooter/panel"),
    anim(state("Werbung_Rein", 0.5, tracks=[track("position.y", [[0, 1150], [0.4, 10], [0.5, 30]])]),
         state("Werbung_Raus", 0.4, tracks=[track("position.y", [[0, 30], [0.4, 1150]])])),
], children=[
    obj("Kopf", rect=rect(560, 40), position=[0, 228], components=[text("ANZEIGE", 24, "DejaVuSans-Bold", "#f2c230ff"),
                                                                    lang("ANZEIGE", "ADVERT")]),
    obj("Bild", rect=rect(560, 320), position=[0, 40], components=[image("shooter/werbung_1", raycastTarget=False)]),
    obj("Schliessen", rect=rect(400, 96), position=[0, -190], components=[
        image("shooter/knopf_start"),
        button(call("Klick", "AudioSource.Play"),
               call("UI/Dialoge/Werbeschild", "Animation.Play", "Werbung_Raus"),
               call("Welt/Canvas/Ufo", "Spieler.GoOn"),
               call("UI/Banner", "Ufo_Werbung.ResetSchuesse"),
               call("Welt/Canvas/Ufo", "Spieler.SuperVorlixPower"),
               call("UI/Dialoge/Werbeschild/Schliessen", "AudioSource.Play")),
        {"type": "AudioSource", "clip": "fx/powerup", "playOnAwake": False, "volume": 0.8}],
        children=[label("Weiter mit Power!", "Weiter mit Power!", "Go on, powered up!", size=30)]),
])

panel = obj("GameOverPanel", active=False, rect=rect(640, 600), position=[0, 30], components=[
    image("shooter/panel"),
    anim(state("Panel_Auf", 0.9, tracks=[track("scale", [[0, 0.6], [0.35, 1.04], [0.5, 1]]), track("alpha", [[0, 0], [0.3, 1]])],
               events=[event(0.9, "GameOver.ShowButton", target="Text")]), default="Panel_Auf"),
], children=[
    obj("MiniUfo", rect=rect(120, 72), position=[0, 240], components=[
        image("shooter/mini_ufo", raycastTarget=False, preserveAspect=True),
        {"type": "ChangeMiniUFO", "Ananas": "shooter/mini_ufo_ananas", "Pizza": "shooter/mini_ufo_pizza"}]),
    obj("Titel", rect=rect(560, 60), position=[0, 170], components=[text("Geschafft!", 46, "DejaVuSans-Bold", "#fbd54aff"),
                                                                    lang("Geschafft!", "Well done!")]),
    obj("Text", rect=rect(560, 90), position=[0, 90], components=[
        text("<wert>", 28, "DejaVuSans", "#fff3c4ff", spacing=1.1), {"type": "GameOver", "ButtonShow": "UI/Dialoge/GameOverPanel/Ergebnisse"}]),
    obj("Frage", rect=rect(560, 110), position=[0, -20], components=[
        text("Dein erstes Spiel läuft. Zeit für das Urteil der Welt!", 26, "DejaVuSans", "#ffffffff", spacing=1.1),
        lang("Dein erstes Spiel läuft. Zeit für das Urteil der Welt!", "Your first game runs. Time to hear what the world thinks!")]),
    obj("Menue", rect=rect(230, 84), position=[-150, -200], components=[
        image("shooter/knopf_klein"),
        button(call("Klick", "AudioSource.Play"), call("UI/Dialoge/GameOverPanel/Text", "GameOver.LoadLevel"))],
        children=[label("Menü", "Menü", "Menu", size=30)]),
    obj("Ergebnisse", active=False, rect=rect(250, 90), position=[150, -200], components=[
        image("shooter/knopf_start"),
        button(call("Klick", "AudioSource.Play"), call("UI/Dialoge/GameOverPanel/Text", "GameOver.LoadEnde")),
        anim(state("Ein", 0.3, tracks=[track("scale", [[0, 0.6], [0.3, 1]])]), default="Ein")],
        children=[label("Ergebnis", "Ergebnis", "Result", size=30)]),
])

dialoge = obj("Dialoge", rect=rect(750, 1334), components=[
    anim(state("Panel_Ein", 0.1, tracks=[track("active", [[0, True]], "GameOverPanel"), track("active", [[0, False]], "../Ergebnis")]),
         state("Panel_Zu", 0.1, tracks=[track("active", [[0, False]], "GameOverPanel")]))],
    children=[werbeschild, panel])

ui = obj("UI", rect=rect(750, 1334), components=[{"type": "CanvasScaler", "referenceResolution": [750, 1334], "match": 0.5}],
         children=[feld, kopf, story, hilfe, schuss_ohne, schuss_mit, svp_anzeige, ergebnis, knoepfe,
                   obj("Banner", rect=rect(10, 10), components=[
                       {"type": "Ufo_Werbung", "Werbungen": ["shooter/werbung_%d" % i for i in range(1, 5)],
                        "Werbeschild": "UI/Dialoge/Werbeschild", "Bild": "UI/Dialoge/Werbeschild/Bild"}]),
                   dialoge])

scene = {"objects": [
    obj("GameSystem", components=[{"type": "GameSystem", "SoundAn": "menu/sound_on", "SoundAus": "menu/sound_off",
                                   "Deutsch": "menu/lang_de", "Englisch": "menu/lang_en"}, {"type": "KeepMeInMemory"}]),
    obj("Klick", components=[{"type": "AudioSource", "clip": "fx/click", "playOnAwake": False, "volume": 0.7}]),
    obj("Main Camera", tag="MainCamera", position=[0, 0, -10],
        components=[{"type": "Camera", "orthographicSize": 667, "backgroundColor": "#070b1fff"}, {"type": "CanvasCamera"}]),
    welt,
    obj("Content", comment="The screen's picture controller: the theme and the reader's drawing on the ship and its lives, the theme on the shot positions, the start button after a match.",
        components=[{"type": "SetUserImages_Multi",
                     "myUFO": ["Welt/Canvas/Ufo", "UI/Kopf/Ufos/Leben1", "UI/Kopf/Ufos/Leben2", "UI/Kopf/Ufos/Leben3"],
                     "mySchuss": ["UI/Feld/Schuss%d" % i for i in range(11)],
                     "myProjektil": [], "myTarget": None,
                     "SVP_OBjekte": ["UI/Feld/Tokens/SVP_Normal"],
                     "StartKnopf": "UI/Knoepfe/StartKnopf",
                     "myUfoName": "ufo.png", "mySchussName": "",
                     "myAnanas": "shooter/ufo_ananas", "myAnanasscheibe": "shooter/ananasscheibe",
                     "myToastscheibe": "shooter/toast", "myToaster": "shooter/mond_toaster",
                     "myPizza": "shooter/ufo_pizza", "mySalamischeibe": "shooter/salamischeibe",
                     "myPizzastueck": "shooter/pizzastueck", "mySonne": "shooter/sonne"}]),
    obj("Spielmusik", components=[{"type": "AudioSource", "clip": "fx/shooter_musik", "loop": True, "volume": 0.32, "playOnAwake": True}]),
    obj("MusikWechsel", comment="Lets the music of the menu or the story fade out; the shooter plays its own.",
        components=[{"type": "HoleBGMusik"}, anim(state("Start", 0.1, events=[event(0, "HoleBGMusik.BlendeAus")]), default="Start")]),
    ui,
    obj("FaderCanvas", rect=rect(750, 1334), children=[
        obj("FadeScreen", rect={"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            components=[{"type": "Image", "color": "#000000ff"}, {"type": "FaderScript"}])]),
]}

if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "scenes", "UmgekehrtSpaceShooter.json")
    with open(out, "w", encoding="utf-8") as f:
        f.write(dumps(scene) + "\n")
