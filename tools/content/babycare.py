"""The baby-care stage: a 2D nursery played inside a quest level. A baby drawn from soft generated
sprites (its faces, tears, nappy and the effects around it), six tools on two shelves, a hint hand
per tutorial step, the stage's own camera, its sound player and buttons, and the rating panel.

Everything is drawn with the engine's shapes() recipe (engine/render/procedural_texture.h):
pixel coordinates from the bottom-left, soft edges, a warm brown outline on the baby's parts."""

from .common import obj

# The stage floats far above the sea, out of reach of the 3D cameras; its own camera looks at it
# along +z from 10 units in front.
STAGE_HEIGHT = 1000
PPU = 100  # sprite pixels per stage unit

SKIN, SKIN_SHADE, OUTLINE = "#ffdcc8", "#f6c2a8", "#c98b73"
HAIR, EYE, BROW, MOUTH = "#8a5a3c", "#3b2a26", "#a87a5c", "#c2566a"
CHEEK = "#ff8fa08c"
ONESIE, ONESIE_EDGE = "#a8d8f0", "#78b2d6"
NAPPY, NAPPY_EDGE, TAB = "#ffffff", "#b9d3e6", "#7cc4f0"
TEAR, TEAR_EDGE = "#9ad8ff", "#5aa9e6"


def shapes(w, h, *items):
    return f"shapes({w}, {h}, " + ", ".join(items) + ")"


def sprite(name, recipe, pos=(0, 0, 0), order=0, active=True, comps=(), children=(), color=None, **kw):
    r = {"type": "SpriteRenderer", "sprite": recipe, "pixelsPerUnit": PPU, "sortingOrder": order}
    if color: r["color"] = color
    return obj(name, [r, *comps], children, active=active, position=list(pos), **kw)


# --- The baby's pictures ---------------------------------------------------------------------
# The head is 400 px square (4 units); every face below is the same square, so the faces lie over
# one another exactly. Eyes sit at (140, 215) and (260, 215), the mouth at (200, 140).
FACE_DISC = f"ellipse 200 196 158 160 {SKIN} {OUTLINE} 5"
CHEEKS = [f"glow 112 148 44 30 {CHEEK}", f"glow 288 148 44 30 {CHEEK}"]
NOSE = f"ellipse 200 176 11 7 {SKIN_SHADE}"


def head():
    """Ears and hair behind every face."""
    return shapes(400, 400,
                  f"ellipse 44 196 34 44 {SKIN} {OUTLINE} 5", f"ellipse 44 196 16 24 {SKIN_SHADE}",
                  f"ellipse 356 196 34 44 {SKIN} {OUTLINE} 5", f"ellipse 356 196 16 24 {SKIN_SHADE}",
                  f"ellipse 200 196 158 160 {SKIN}",
                  f"ellipse 196 350 34 20 {HAIR}", f"arc 222 356 20 30 250 9 {HAIR}", f"arc 170 354 14 300 120 7 {HAIR}")


def open_eyes():
    items = []
    for x in (140, 260):
        items += [f"ellipse {x} 215 25 29 {EYE}", f"ellipse {x + 8} 227 9 10 #ffffff", f"ellipse {x - 8} 205 4 4 #ffffffcc",
                  f"arc {x} 262 24 40 140 5 {BROW}"]
    return items


def normal_face():
    return shapes(400, 400, FACE_DISC, *CHEEKS, NOSE, *open_eyes(), f"arc 200 158 42 205 335 8 {MOUTH}")


def crying_face():
    items = [FACE_DISC, f"glow 112 150 50 34 #ff6f86a0", f"glow 288 150 50 34 #ff6f86a0", NOSE]
    for x, tilt in ((140, 1), (260, -1)):
        items += [f"arc {x} 206 24 25 155 7 {EYE}", f"line {x - 26 * tilt} 262 {x + 22 * tilt} 250 5 {BROW}"]
    items += [f"ellipse 200 128 40 32 #b03a4e #8c2b3c 3", f"ellipse 200 110 22 11 #ff8a9a"]
    return shapes(400, 400, *items)


def closed_eyes():
    """Lids over the open eyes: laid over whichever face shows."""
    items = []
    for x in (140, 260):
        items += [f"ellipse {x} 217 31 35 {SKIN}", f"arc {x} 222 24 200 340 6 {EYE}"]
    return shapes(400, 400, *items)


def drinking_face():
    items = [FACE_DISC, *CHEEKS, NOSE]
    for x in (140, 260):
        items += [f"arc {x} 222 24 200 340 6 {EYE}", f"arc {x} 262 24 40 140 5 {BROW}"]
    items += [f"ellipse 200 140 17 15 #b03a4e"]
    return shapes(400, 400, *items)


def delighted_face():
    items = [FACE_DISC, f"glow 112 148 48 32 {CHEEK}", f"glow 288 148 48 32 {CHEEK}", NOSE]
    for x in (140, 260):
        items += [f"arc {x} 206 24 25 155 7 {EYE}"]
    items += [f"ellipse 200 140 46 34 #b03a4e #8c2b3c 3", f"rect 160 150 80 24 8 {SKIN}", f"ellipse 200 122 24 11 #ff8a9a"]
    return shapes(400, 400, *items)


def tear():
    return shapes(60, 90, f"tri 30 88 9 36 51 36 {TEAR}", f"ellipse 30 32 22 24 {TEAR} {TEAR_EDGE} 3",
                  f"line 30 86 11 40 3 {TEAR_EDGE}", f"line 30 86 49 40 3 {TEAR_EDGE}", f"ellipse 22 38 6 8 #ffffffd0")


def body():
    """The onesie, arms and legs, with the clean nappy the wet one covers."""
    return shapes(460, 360,
                  f"ellipse 150 34 52 40 {SKIN} {OUTLINE} 5", f"ellipse 310 34 52 40 {SKIN} {OUTLINE} 5",
                  f"ellipse 230 210 150 140 {ONESIE} {ONESIE_EDGE} 5",
                  f"ellipse 84 236 58 40 {ONESIE} {ONESIE_EDGE} 5", f"ellipse 376 236 58 40 {ONESIE} {ONESIE_EDGE} 5",
                  f"ellipse 36 222 32 30 {SKIN} {OUTLINE} 5", f"ellipse 424 222 32 30 {SKIN} {OUTLINE} 5",
                  f"ellipse 230 280 50 22 #ffffff60", f"ellipse 200 230 10 10 #ffffff90", f"ellipse 262 196 8 8 #ffffff90",
                  f"ellipse 230 96 118 72 {NAPPY} {NAPPY_EDGE} 5",
                  f"rect 112 122 40 24 10 {TAB}", f"rect 308 122 40 24 10 {TAB}")


def wet_nappy():
    return shapes(260, 170, f"ellipse 130 85 118 72 #fff6c4 #d9bd62 5", f"glow 130 70 80 44 #e0b94a90",
                  f"rect 12 112 40 24 10 {TAB}", f"rect 208 112 40 24 10 {TAB}",
                  f"ellipse 70 30 7 10 #9ad8ff", f"ellipse 190 26 6 9 #9ad8ff")


def glow(colour="#fff3a0d0"):
    return shapes(256, 256, f"glow 128 128 124 124 {colour}")


def sparkle(x, y, r, colour):
    return [f"tri {x - r} {y} {x + r} {y} {x} {y + 2.6 * r} {colour}", f"tri {x - r} {y} {x + r} {y} {x} {y - 2.6 * r} {colour}",
            f"tri {x} {y - r} {x} {y + r} {x + 2.6 * r} {y} {colour}", f"tri {x} {y - r} {x} {y + r} {x - 2.6 * r} {y} {colour}"]


def heart(x, y, r, colour):
    return [f"ellipse {x - r * 0.55} {y} {r * 0.62} {r * 0.62} {colour}", f"ellipse {x + r * 0.55} {y} {r * 0.62} {r * 0.62} {colour}",
            f"tri {x - r * 1.13} {y - r * 0.15} {x + r * 1.13} {y - r * 0.15} {x} {y - r * 1.35} {colour}"]


def happy_effect():
    items = heart(70, 300, 34, "#ff7a9a") + heart(530, 330, 28, "#ff9ab4") + heart(560, 120, 22, "#ff7a9a")
    items += sparkle(110, 110, 12, "#ffd34d") + sparkle(470, 380, 10, "#ffd34d") + sparkle(40, 200, 8, "#fff3a0")
    return shapes(600, 420, *items)


def nappy_effect():
    items = [f"ellipse {x} {y} {r} {r} #dff4ffc0 #9ad8ff 3" for x, y, r in
             ((40, 60, 18), (90, 150, 12), (330, 70, 16), (370, 160, 11), (210, 200, 9))]
    return shapes(400, 230, *items, *sparkle(150, 40, 10, "#ffd34d"), *sparkle(280, 190, 9, "#fff3a0"))


def powder_cloud():
    return shapes(220, 180, *[f"glow {x} {y} {r} {r} #ffffffd8" for x, y, r in
                              ((60, 90, 56), (120, 110, 60), (170, 80, 44), (100, 50, 40), (40, 140, 30))])


# --- The tools ------------------------------------------------------------------------------------

def nappy_tool():
    return shapes(200, 160, f"rect 22 26 156 104 34 {NAPPY} {NAPPY_EDGE} 5", f"rect 10 92 40 26 10 {TAB}",
                  f"rect 150 92 40 26 10 {TAB}", f"ellipse 100 76 12 12 #ffd1dc", f"ellipse 70 56 7 7 #c7e7ff",
                  f"ellipse 132 58 7 7 #c7e7ff", f"arc 100 128 40 200 340 4 {NAPPY_EDGE}")


def mouth_piece():
    return shapes(200, 200, f"ellipse 100 112 78 56 #7fd3c0 #4fa894 5", f"ellipse 100 112 30 30 #ffc3d6 #e08aa8 4",
                  f"arc 100 56 34 195 345 11 #ffb3c9", f"ellipse 70 136 14 8 #ffffff70")


def mouth_piece_shine():
    return shapes(200, 200, *sparkle(150, 160, 8, "#ffffff"))


def milk_bottle():
    return shapes(130, 230, f"rect 28 14 74 138 24 #ffffffe0 #9cc9e8 5", f"rect 33 19 64 82 20 #fff6e0",
                  f"line 40 60 56 60 4 #9cc9e8", f"line 40 84 56 84 4 #9cc9e8", f"line 40 108 56 108 4 #9cc9e8",
                  f"rect 20 146 90 26 10 #ffb3c9 #e08aa8 4", f"ellipse 65 196 22 32 #f5d08a #d9ad5e 4",
                  f"ellipse 57 206 6 9 #ffffff90")


def powder():
    return shapes(150, 210, f"rect 25 14 100 150 30 #ffe7f0 #e8a9c3 5", f"rect 42 160 66 34 12 #f7a1c4 #e08aa8 4",
                  f"ellipse 62 188 4 4 #ffffff", f"ellipse 75 190 4 4 #ffffff", f"ellipse 88 188 4 4 #ffffff",
                  f"ellipse 75 88 34 34 #ffffff #f0c4d6 3", *heart(75, 92, 16, "#ff9ab4"))


def tissue():
    return shapes(210, 170, f"rect 14 14 182 96 16 #bfe6c9 #86c29a 5", f"ellipse 105 112 56 42 #ffffff #d5dde5 4",
                  f"arc 105 150 20 200 340 4 #d5dde5", f"ellipse 60 56 10 10 #ffffff80", f"ellipse 150 56 10 10 #ffffff80")


def toy_rattle():
    return shapes(180, 180, f"line 90 20 90 90 16 #ffd34d", f"ellipse 90 120 54 50 #ff9ab4 #e07a98 5",
                  f"ellipse 90 120 22 20 #ffffff", f"ellipse 90 18 16 12 #ffd34d #e0b030 3", *sparkle(132, 160, 7, "#fff3a0"))


def toy_teddy():
    return shapes(180, 180, f"ellipse 46 140 24 24 #c98b5a #9c6a42 4", f"ellipse 134 140 24 24 #c98b5a #9c6a42 4",
                  f"ellipse 90 96 64 60 #d9a06c #9c6a42 5", f"ellipse 90 78 28 20 #f3d2b0", f"ellipse 90 86 8 6 {EYE}",
                  f"ellipse 66 110 7 8 {EYE}", f"ellipse 114 110 7 8 {EYE}", f"arc 90 76 10 210 330 3 {EYE}")


def toy_duck():
    return shapes(180, 180, f"ellipse 96 60 70 44 #ffd34d #e0b030 5", f"ellipse 66 120 38 36 #ffd34d #e0b030 5",
                  f"tri 24 122 40 108 40 132 #ff9a3c", f"ellipse 60 130 6 7 {EYE}", f"ellipse 62 133 2 2 #ffffff",
                  f"arc 110 70 26 20 160 5 #e0b030")


TOYS = [toy_rattle(), toy_teddy(), toy_duck()]


def hand():
    """A small pointing hand, its finger to the left."""
    return shapes(170, 120, f"rect 10 62 92 26 13 #ffffff {OUTLINE} 4", f"ellipse 112 58 48 40 #ffffff {OUTLINE} 4",
                  f"ellipse 112 58 42 34 #ffffff", f"arc 124 40 22 200 330 4 {OUTLINE}", f"line 150 90 150 30 4 {OUTLINE}")


def hint_bubble():
    return shapes(260, 220, f"ellipse 130 120 120 90 #ffffffe8 #e8c9b8 5", f"ellipse 40 28 16 14 #ffffffe8 #e8c9b8 4",
                  f"ellipse 18 8 8 7 #ffffffe8 #e8c9b8 3")


def nursery():
    """The room behind the baby: wall, window, shelves and a rug (640 x 360 at 36 px a unit)."""
    items = [f"rect 0 0 640 360 0 #fde9dc", f"rect 0 0 640 92 0 #f2cfb4", f"rect 0 88 640 8 0 #e9b996",
             f"ellipse 320 44 230 40 #cfe7f5", f"ellipse 320 44 190 30 #e3f2fa"]
    items += [f"ellipse {x} {y} 5 5 #f8d2c4" for x in range(20, 640, 60) for y in (140, 210, 280, 350)]
    items += [f"rect 244 212 152 118 14 #bfe4f7 #f3d9c4 8", f"ellipse 290 280 26 14 #ffffff", f"ellipse 312 288 20 12 #ffffff",
              f"line 320 214 320 328 6 #f3d9c4", f"line 246 270 394 270 6 #f3d9c4"]
    items += [f"rect {x} {y} 150 8 4 #d9a57c" for x in (14, 476) for y in (28, 102, 176)]
    items += sparkle(200, 318, 6, "#ffe08a") + sparkle(440, 330, 5, "#ffe08a") + sparkle(560, 300, 4, "#ffe08a")
    return shapes(640, 360, *items)


def button_face(colour, *icon):
    return shapes(120, 120, f"ellipse 60 60 54 54 {colour} #ffffff 6", *icon)


SHARE_ICON = ["rect 30 38 60 42 8 #ffffff", "ellipse 60 59 13 13 #7fb5d6", "ellipse 60 59 6 6 #ffffff",
              "rect 46 78 20 8 3 #ffffff"]
LIKE_ICON = heart(60, 66, 22, "#ffffff")
RATE_ICON = sparkle(60, 60, 10, "#ffffff")


def star(filled):
    colour, edge = ("#ffd34d", "#e0a020") if filled else ("#f3ead8", "#d8c8a8")
    return shapes(120, 120, f"tri 60 112 30 20 96 70 {colour}", f"tri 60 112 90 20 24 70 {colour}",
                  f"tri 24 70 96 70 60 40 {colour}", f"tri 30 20 60 40 90 20 {colour}", f"ellipse 60 62 22 22 {colour}",
                  f"ellipse 52 74 6 6 #ffffff90")


def wide_button(colour, *icon):
    return shapes(300, 110, f"rect 6 6 288 98 46 {colour} #ffffff 6", *icon)


RATE_PICTURE = wide_button("#3aa86b", *sparkle(70, 55, 12, "#ffffff"), "rect 110 44 150 22 10 #ffffff")
CONTACT_PICTURE = wide_button("#2f8fb5", "rect 52 32 60 44 6 #ffffff", "tri 52 76 112 76 82 50 #cfe7f5",
                              "rect 130 44 130 22 10 #ffffff")

# --- The stage ----------------------------------------------------------------------------------

# Where each tool rests (x, y) on the shelves: the left shelf holds what goes on the baby, the right
# one the powder, the tissue and the toy.
# The quest's objective tray covers the top-left corner and its counters the top edge, so the
# shelves start below them.
TOOL_SPOTS = {"Diaper": (-6.6, 0.8), "MouthPiece": (-6.6, -1.3), "Milk": (-6.6, -3.3),
              "Powder": (6.6, 0.8), "Tissue": (6.6, -1.3), "Toy": (6.6, -3.4)}
TOOL_Z = -2.0
STEP_TOOL = {"ChangeDiaper": "Diaper", "MouthPiece": "MouthPiece", "DrinkMilk": "Milk", "Crying": "Powder"}
TOOL_NAMES = {"Diaper": "Nappy", "MouthPiece": "Dummy", "Milk": "Bottle", "Powder": "Powder", "Tissue": "Tissue", "Toy": "Toy"}


def stage(level_index, level_path, steps, backdrop="#fde9dc"):
    """The stage of a baby-care level: its tutorial is `steps` (labels in order)."""
    root = f"{level_path}/Baby Stage"
    baby = f"{root}/Baby"
    face = f"{baby}/Head"
    tools = f"{root}/Tools"
    manager = f"{root}/Baby Manager"
    gui = f"{root}/GUI"

    def tool(kind, recipe, drag, extra=(), children=(), collider=(1.6, 1.4), tag=None, rot=None):
        x, y = TOOL_SPOTS[kind]
        comps = [{"type": "BoxCollider2D", "size": list(collider)},
                 {"type": "ToolButton", "buttonType": kind, "OnClick": manager, "Draggable": drag}, *extra]
        kw = {"tag": tag} if tag else {}
        if rot: kw["rotation"] = rot
        return sprite(TOOL_NAMES[kind], recipe, (x, y, TOOL_Z), order=1, comps=comps, children=children, **kw)

    hands = []
    for i, label in enumerate(steps):
        kind = STEP_TOOL[label]
        x, y = TOOL_SPOTS[kind]
        left = x < 0
        # Beside the tool, its finger towards it, nudging it.
        h = sprite(f"Hand {i + 1}", hand(), (x + (1.5 if left else -1.5), y - 0.7, TOOL_Z - 0.5), order=3, active=False,
                   comps=[{"type": "UpDownObjectC", "moveX": -0.5 if left else 0.5, "moveY": 0, "moveZ": 0, "duration": 0.5}])
        if not left: h["components"][0]["flipX"] = True
        hands.append(h)

    tears = [sprite(name, tear(), (x, -0.5, -0.3), order=2, color="#ffffff00",
                    comps=[{"type": "BoxCollider2D", "size": [0.6, 0.9], "isTrigger": True},
                           {"type": "ToolButton", "buttonType": "EyeWater", "OnClick": manager}])
             for name, x in (("Tear Left", -0.6), ("Tear Right", 0.6))]

    baby_parts = obj("Baby", [], [
        sprite("Body", body(), (0, -1.9, 0.2), order=0),
        sprite("Wet Nappy", wet_nappy(), (0, -2.95, 0.1), order=0, active=False),
        sprite("Nappy Glow", glow(), (0, -2.95, 0.05), order=1, active=False, scale=[1.3, 0.9, 1]),
        obj("Nappy Area", [{"type": "BoxCollider2D", "size": [2.2, 1.3], "isTrigger": True}], tag="NappyCollider",
            position=[0, -2.95, 0]),
        sprite("Nappy Sparkles", nappy_effect(), (0, -2.7, -0.1), order=2, active=False),
        sprite("Head", head(), (0, 1.1, 0.3), order=0, children=[
            sprite("Normal Face", normal_face(), (0, 0, -0.05), order=0),
            sprite("Drinking Face", drinking_face(), (0, 0, -0.1), order=1, active=False),
            sprite("Crying Face", crying_face(), (0, 0, -0.15), order=1, active=False, children=tears),
            sprite("Crying No Tears", crying_face(), (0, 0, -0.15), order=1, active=False),
            sprite("Delighted Face", delighted_face(), (0, 0, -0.15), order=1, active=False),
            sprite("Closed Eyes", closed_eyes(), (0, 0, -0.2), order=1, active=False),
            sprite("Mouth Glow", glow(), (0, -0.6, -0.22), order=1, active=False, scale=[0.7, 0.55, 1]),
            sprite("Dummy In Mouth", mouth_piece(), (0, -0.62, -0.25), order=1, active=False, scale=[0.45, 0.45, 1]),
            sprite("Bottle At Mouth", milk_bottle(), (0.45, -0.75, -0.25), order=1, active=False, scale=[0.75, 0.75, 1],
                   rotation=[0, 0, 40]),
            obj("Face Area", [{"type": "CircleCollider2D", "radius": 0.75, "isTrigger": True}], tag="FaceCollider",
                position=[0, -0.55, 0])]),
        sprite("Toy In Hand", TOYS[1], (-2.05, -1.35, -0.3), order=1, scale=[0.6, 0.6, 1]),
        sprite("Hearts", happy_effect(), (0, 1.3, -0.4), order=2, active=False)], position=[0, -0.4, 0])

    tool_objects = obj("Tools", [], [
        tool("Diaper", nappy_tool(), True, collider=(1.8, 1.4)),
        tool("MouthPiece", mouth_piece(), True, collider=(1.6, 1.4),
             children=[sprite("Shine", mouth_piece_shine(), (0, 0, -0.05), order=1)]),
        tool("Milk", milk_bottle(), True, collider=(1.1, 2.1)),
        tool("Powder", powder(), False, collider=(1.3, 1.9), rot=[0, 0, 30],
             children=[sprite("Powder Cloud", powder_cloud(), (-0.9, 1.4, -0.1), order=2, active=False)]),
        tool("Tissue", tissue(), True, collider=(1.8, 1.4), tag="TissueSingle"),
        tool("Toy", TOYS[0], False, collider=(1.6, 1.6))])

    tutorial = {"ForLevel": level_index, "InfoHands": [f"{root}/Hands/Hand {i + 1}" for i in range(len(steps))],
                "condition": list(steps)}
    head_path = f"{baby}/Head"
    baby_manager = obj("Baby Manager", [{
        "type": "BabyManager",
        "CryingFace": f"{head_path}/Crying Face", "WetNappy": f"{baby}/Wet Nappy", "BabyCryOnly": f"{head_path}/Crying No Tears",
        "ClosedEye": f"{head_path}/Closed Eyes", "NormalFaceExpression": f"{head_path}/Normal Face",
        "DrinkMilkExpression": f"{head_path}/Drinking Face", "EffectOnNappy": f"{baby}/Nappy Sparkles",
        "HappyEffect": f"{baby}/Hearts", "PowderEffect": f"{tools}/Powder/Powder Cloud",
        "NormalNappyIcon": f"{tools}/Nappy", "MouthPieceIcon": f"{tools}/Dummy", "MilkBottleIcon": f"{tools}/Bottle",
        "PowderIcon": f"{tools}/Powder", "GlowOnNappy": f"{baby}/Nappy Glow", "GlowInMouth": f"{head_path}/Mouth Glow",
        "MouthPieceOnMouth": f"{head_path}/Dummy In Mouth", "MilkBottleOnMouth": f"{head_path}/Bottle At Mouth",
        "Toy": f"{tools}/Toy", "ToyInHand": f"{baby}/Toy In Hand", "Toys": TOYS,
        "Tutorial": f"{root}/Hint/Picture",
        "MilkTutorial": milk_bottle(), "DiaperTutorial": nappy_tool(), "MouthPiecetutorial": mouth_piece(),
        "NapkinTutorial": tissue(), "PowderTutorial": powder(),
        "Tutorials": [tutorial], "OddFaceEXpression": f"{head_path}/Delighted Face"}])

    sources = ["RhymesSound", "DeliciousVoiceSound", "MixtureMachineSound", "SoHungryVoiceSound", "JuicePourSound",
               "HeartBeatSound", "ChildrenWOWSound", "UltraSonoSound", "OxygenSound", "TubeSound", "MedicinePillSound",
               "ButtonSound", "BabyCrySound", "BabyLaughSound", "BabyLaughShortSound", "BackGroundMusic", "TikSound",
               "TouchOnBellySound", "AppleEatSound", "JuiceDrinkSound", "MilkDrinkSound", "BabyMouthPieceSound", "PowderSound"]
    clips = {"UltraSonoSound": "ultrasound", "ButtonSound": "click", "BabyLaughShortSound": "laugh", "TikSound": "click",
             "TouchOnBellySound": "pop", "AppleEatSound": "bite", "JuiceDrinkSound": "milk-drink", "JuicePourSound": "splash",
             "MilkDrinkSound": "milk-drink", "BabyMouthPieceSound": "dummy", "PowderSound": "powder",
             "ChildrenWOWSound": "chord", "HeartBeatSound": "hit", "RhymesSound": "rhyme-stars", "BackGroundMusic": "rhyme-lullaby"}
    # The nursery rhymes and the background tune play on the music bus (the music volume).
    MUSIC_SOURCES = {"RhymesSound", "BackGroundMusic"}
    sound_player = obj("Sounds", [{
        "type": "SoundManager", **{s: f"{root}/Sounds/{s}" for s in sources},
        "Rhymes": ["rhyme-stars", "rhyme-lullaby", "rhyme-boat"], "Cry": ["cry", "cry-sob", "cry-whimper"],
        "Laugh": ["laugh", "laugh-giggle", "laugh-coo"], "RhymesPhoto": TOYS}],
        [obj(s, [{"type": "AudioSource", "clip": clips.get(s, ""), "playOnAwake": False, "volume": 0.8,
                  **({"bus": "Music"} if s in MUSIC_SOURCES else {})}]) for s in sources],
        tag="SoundManager")

    def gui_button(name, kind, icon, y):
        return sprite(name, icon, (8.15, y, TOOL_Z), order=1,
                      comps=[{"type": "BoxCollider2D", "size": [1.0, 1.0]}, {"type": "ToolButton", "buttonType": kind, "OnClick": gui}],
                      scale=[0.85, 0.85, 1])

    buttons = obj("Buttons", [], [
        gui_button("Share", "ShareButton", button_face("#7fb5d6", *SHARE_ICON), 3.2),
        gui_button("Like", "FBLikeButton", button_face("#ff9ab4", *LIKE_ICON), 2.15),
        gui_button("Rate", "RestartButton", button_face("#ffc14d", *RATE_ICON), 1.1)])

    star_y_blank, star_y_fill = 0.0, 0.15
    panel_path = f"{root}/Rate Panel"
    stars = [sprite(f"Star{i}", star(False), (-2.4 + 1.2 * (i - 1), star_y_blank, -0.1), order=5,
                    comps=[{"type": "BoxCollider2D", "size": [1.1, 1.1]}, {"type": "TouchOnStar", "OnClick": panel_path}])
             for i in range(1, 6)]
    rate_panel = sprite("Rate Panel", shapes(520, 340, "rect 6 6 508 328 40 #fff8f0 #f2a23a 8",
                                             "rect 150 270 220 30 14 #ffe0b8"),
                        (0, 0.3, -4), order=4, active=False, scale=[1.4, 1.4, 1],
                        comps=[{"type": "RatePanel", "RateContactButton": f"{panel_path}/Action", "Rate": RATE_PICTURE,
                                "Contact": CONTACT_PICTURE, **{f"Star{i}": f"{panel_path}/Star{i}" for i in range(1, 6)},
                                "Close": f"{panel_path}/Close", "FillStar": star(True), "BlankStar": star(False),
                                "FillStarY": star_y_fill, "BlankStarY": star_y_blank,
                                "CollidersToDeactivate": [f"{tools}/{TOOL_NAMES[k]}" for k in TOOL_SPOTS] +
                                                         [f"{root}/Buttons/{b}" for b in ("Share", "Like", "Rate")]}],
                        children=stars + [
                            sprite("Action", RATE_PICTURE, (0, -1.05, -0.1), order=5,
                                   comps=[{"type": "BoxCollider2D", "size": [3.0, 1.1]}, {"type": "TouchOnStar", "OnClick": panel_path}]),
                            sprite("Close", button_face("#c8553d", "line 40 40 80 80 10 #ffffff", "line 40 80 80 40 10 #ffffff"),
                                   (2.35, 1.35, -0.1), order=5, scale=[0.6, 0.6, 1],
                                   comps=[{"type": "BoxCollider2D", "size": [1.0, 1.0]}, {"type": "TouchOnStar", "OnClick": panel_path}])])

    return obj("Baby Stage", [{"type": "BabyStage", "otherCameras": ["Backdrop Camera"]}], [
        obj("Stage Camera", [{"type": "Camera", "orthographic": True, "orthographicSize": 5, "clearFlags": "SolidColor",
                              "backgroundColor": backdrop, "depth": 5, "nearClipPlane": 0.3, "farClipPlane": 30}],
            tag="MainCamera", position=[0, 0, -10]),
        obj("Nursery", [{"type": "SpriteRenderer", "sprite": nursery(), "pixelsPerUnit": 36, "sortingOrder": -1}],
            position=[0, 0, 8]),
        baby_parts,
        tool_objects,
        obj("Hands", [], hands),
        obj("Hint", [], [sprite("Bubble", hint_bubble(), (3.3, 2.6, 0.5), order=0, scale=[0.75, 0.75, 1]),
                         sprite("Picture", "", (3.3, 2.7, 0.4), order=1, scale=[0.55, 0.55, 1])]),
        baby_manager,
        sound_player,
        obj("GUI", [{"type": "GUIManager", "RatePanel": panel_path}]),
        buttons,
        rate_panel], position=[0, STAGE_HEIGHT, 0])
