#!/usr/bin/env python3
"""Writes the generated content: the level grid, the loading relay, the gameplay scene with its
jungle sea and quests, the level button and the creature templates. Run it from anywhere after
changing a table here; hand-written templates (player creatures, HUD controls, hit objects) are
read, never written. The output is committed, so the game needs no Python to run.
--out DIR writes the generated files under DIR instead of content/ (the content check uses it)."""
import argparse, json, math, os, random
# Hand-written inputs are always read from content/; generated files go to --out.
C = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, 'content')
# Every file of content/ written by hand. The generator reads some of them and never writes any;
# the content check fails on a file of content/ that is neither in this list nor generated.
HAND_WRITTEN = (
    "scenes.json", "scenes/Demo.json", "scenes/Showcase.json",
    "templates/burn_fire.json", "templates/cast_flash.json", "templates/damage_popup.json", "templates/exp_pickup.json",
    "templates/hazard_zone.json", "templates/hit_bite.json", "templates/hit_blast.json", "templates/hit_fired_shot.json",
    "templates/hit_melee_swing.json", "templates/hit_spark.json", "templates/hud_controls.json", "templates/open_water.json",
    "templates/player_crocodile.json", "templates/player_dinosaur.json", "templates/player_shark.json",
)
_args = argparse.ArgumentParser(description="Writes the generated part of content/.")
_args.add_argument("--out", default=C, help="folder to write the generated files into (default: content/)")
_args.add_argument("--list-hand-written", action="store_true", help="print the hand-written files of content/ and stop")
_options = _args.parse_args()
if _options.list_hand_written:
    print("\n".join(HAND_WRITTEN))
    raise SystemExit(0)
OUT = _options.out
def read_hand_written(rel):
    assert rel in HAND_WRITTEN, rel
    with open(os.path.join(C, rel)) as f:
        return json.load(f)

# The jungle sea: the water's surface stands between heights 59 and 60 (the game's water line);
# quests are played a little above the sea floor.
WATER_SURFACE = 59.5
UNDERWATER_BELOW = 60   # the camera's fog starts below this height
SWIM_HEIGHT = 50        # where quests start and their creatures swim
# Hit objects (the hand-written hit_* templates) live on this layer, which never meets itself:
# shots need not notice each other, and a swarm of them would otherwise fill the pair cache.
HIT_OBJECT_LAYER = 8

def rect(amin=(0.5,0.5), amax=None, pivot=(0.5,0.5), pos=(0,0), size=(100,100)):
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}
STRETCH = dict(amin=(0,0), amax=(1,1), size=(0,0))
def obj(name, comps=(), children=(), active=True, **kw):
    o = {"name": name}
    if not active: o["active"] = False
    o.update(kw)
    if comps: o["components"] = list(comps)
    if children: o["children"] = list(children)
    return o
def image(sprite="ui/rounded", color="#ffffff", **kw):
    d = {"type": "Image", "sprite": sprite, "color": color}
    if sprite.startswith("ui/rounded"): d["imageType"] = "Sliced"  # keep the corners round at any size
    d.update(kw); return d
def text(t, size=24, color="#ffffff", align="MiddleCenter", bold=False, **kw):
    d = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align}
    if bold: d["fontStyle"] = "Bold"
    d.update(kw); return d
def label(name, t, r, **kw):
    return obj(name, [r, text(t, **kw)])
def button(name, caption, r, target, message, color="#f2a23a", size=28, arg=None):
    call = {"target": target, "message": message}
    if arg is not None: call["argument"] = arg
    return obj(name, [r, image("ui/rounded", color), {"type": "Button", "onClick": [call]}],
               [label("Label", caption, rect(**STRETCH), size=size, bold=True, color="#ffffff")])
def panel(name, r, children, color="#0d2f4dee", active=True):
    return obj(name, [r, image("ui/rounded", color)], children, active=active)
def camera(bg):
    return obj("Main Camera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": bg}], tag="MainCamera",
               position=[0, 0, -10])
def dumps(value, indent=""):
    """JSON with one key per line, but vectors and colour lists of plain values on one line."""
    inner = indent + " "
    if isinstance(value, dict):
        if not value: return "{}"
        return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + dumps(v, inner) for k, v in value.items()) + "\n" + indent + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value): return json.dumps(value)
        return "[\n" + ",\n".join(inner + dumps(v, inner) for v in value) + "\n" + indent + "]"
    return json.dumps(value)
def write(rel, doc):
    assert rel not in HAND_WRITTEN, f"{rel} is written by hand"
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(doc) + "\n")

# --- Level button template and level selection -------------------------------------------------
stars = [obj(f"S{i}", [rect(pos=(-24 + 24*i, 0), size=(22, 22)), image("ui/icon/star", "#ffd34d")], active=False) for i in range(3)]
write("templates/level_button.json", {"object": obj("LevelButton",
    [rect(size=(90, 90)), image("ui/rounded", "#2f8fb5"),
     {"type": "Button", "interactable": False, "onClick": [{"target": ".", "message": "Play"}]},
     {"type": "Levels", "btn": ".", "LevelNo": "Number", "Stars": ["Stars/S0", "Stars/S1", "Stars/S2"],
      "CurrentLevel": "Marker", "LockIcon": "Lock"}],
    [obj("Marker", [rect(size=(104, 104)), image("ui/ring", "#ffe08a")], active=False),
     obj("Number", [rect(pos=(0, 8), size=(90, 60)), text("", 34, bold=True)], active=False),
     obj("Stars", [rect(pos=(0, -28), size=(80, 24))], stars),
     obj("Lock", [rect(size=(40, 40)), image("ui/icon/lock", "#cfe6f5")])])})

write("scenes/LevelSelection.json", {"objects": [
    camera("#0b2a4a"),
    obj("LevelManger", [{"type": "LevelManger", "TotalLevels": 23, "FileName": "LevelData", "zigzag": True,
                         "IconPrefab": "level_button", "parentFirst": "Canvas/Grid/Row1", "parentSecond": "Canvas/Grid/Row2"}]),
    obj("Canvas", [{"type": "Canvas"}], [
        obj("Background", [rect(**STRETCH), image("ui/gradient", "#1d6a96")]),
        label("Title", "Choose a level", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(900, 80)), size=52, bold=True),
        label("Hint", "Odd levels above, even levels below. Stars show how well each level went.",
              rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(1100, 40)), size=22, color="#bfe3f7"),
        obj("Grid", [rect(size=(1240, 230))], [
            obj("Row1", [rect(pos=(0, 55), size=(1240, 100)), {"type": "GridLayout", "cellSize": [90, 90], "spacing": [10, 10], "columns": 12}]),
            obj("Row2", [rect(pos=(0, -55), size=(1240, 100)), {"type": "GridLayout", "cellSize": [90, 90], "spacing": [10, 10], "columns": 12}])])])]})

# --- Loading relay -------------------------------------------------------------------------------
write("scenes/Loading.json", {"objects": [
    camera("#06223a"),
    obj("Relay", [{"type": "loading"}]),
    obj("Canvas", [{"type": "Canvas", "sortingOrder": 10}], [
        obj("LoadingOverlay", [rect(**STRETCH), image("ui/gradient", "#0f4a70"), {"type": "loadingPanel"}], [
            label("Caption", "Loading...", rect(pos=(0, 0), size=(600, 80)), size=44, bold=True)])])]})

# --- GamePlay ------------------------------------------------------------------------------------
# Quest table: objective, targets, the creatures of its level and, for objective quests, what the
# level holds besides them (see LEVEL_PROPS). Indices 4 (a chain of checkpoints), 5 (crates that
# free a companion), 7 (a captive), 9 (friends to rescue) and 11 (dolphins to free) have rules of
# their own in the game.
QUESTS = [
    ("Hunt down the two reef sharks prowling the shallows.", dict(KillsInLevel=2), ["Reef Shark", "Reef Shark"]),
    ("Three barracudas guard the lagoon. Chase them off for good.", dict(KillsInLevel=3), ["Barracuda"] * 3),
    ("A pack of piranhas is terrorising the river mouth. Bite all three before the tide turns.",
     dict(KillsInLevel=3, TimeToComplete=120), ["Piranha"] * 3),
    ("Hungry groupers lurk in the kelp. Drive off all three.", dict(KillsInLevel=3), ["Grouper"] * 3),
    ("Follow the trail of marker lights across the bay.", dict(CheckPointsInLevel=4), [], "marker_chain"),
    ("Smash the four poacher crates on the reef and free the turtle they trapped.", dict(ObjectsDestroyInLevel=4), [],
     "crates"),
    ("Clear the moray eels out of the old wreck.", dict(KillsInLevel=4), ["Moray Eel"] * 4),
    ("Giant spiders hold a baby turtle captive. Defeat the three spiders and free it.", dict(KillsInLevel=3),
     ["Giant Spider"] * 3 + ["Jellyfish"], "captive"),
    ("Only the sharks matter: defeat the two hammerhead sharks.", dict(KillsInLevel=2),
     ["Hammerhead Shark", "Hammerhead Shark", "Stingray"]),
    ("Find the four lost seal pups and lead them home.", dict(CheckPointsInLevel=4), [], "pups"),
    ("Feast on eight fish in the kelp forest.", dict(EatsInLevel=8, eatFish=True), [], "school"),
    ("Poachers have netted two dolphins. Swim to them and set them free.", dict(CheckPointsInLevel=2), [], "dolphins"),
    ("A crab swarm is on the march. Defeat five crabs in 100 seconds.", dict(KillsInLevel=5, TimeToComplete=100), ["Crab"] * 5),
    ("Drive the five sea snakes from the coral garden.", dict(KillsInLevel=5), ["Sea Snake"] * 5),
    ("Three pirate barracudas raid the harbour. Stop them within 80 seconds.", dict(KillsInLevel=3, TimeToComplete=80),
     ["Pirate Barracuda"] * 3),
    ("Eat six fish before the school swims off.", dict(EatsInLevel=6, TimeToComplete=120, eatFish=True), [], "school"),
    ("Wreck the five poacher boats in under two and a half minutes.", dict(ObjectsDestroyInLevel=5, TimeToComplete=150), [],
     "boats"),
    ("Visit the five sunken statues of the old reef city.", dict(CheckPointsInLevel=5), [], "statues"),
    ("Orcas are hunting in the bay. Defeat the three orcas.", dict(KillsInLevel=3), ["Orca"] * 3 + ["Seal"]),
    ("The deep trench swarms with anglerfish. Defeat six of them.", dict(KillsInLevel=6), ["Anglerfish"] * 6),
    ("Break the six fishing nets strung across the bay.", dict(ObjectsDestroyInLevel=6), [], "nets"),
    ("The sea wizard has raised an army: defeat his shark, his spider and the wizard himself.", dict(KillsInLevel=3),
     ["Wizard Shark", "Wizard Spider", "Sea Wizard", "Lantern Fish"]),
    ("The spider queen waits in the deep. End her reign.", dict(KillsInLevel=1), ["Spider Queen", "Spider Guard"]),
]
ENEMY_COLOURS = {"Shark": "#6f8fa8", "Barracuda": "#a8b4b8", "Piranha": "#c8553d", "Eel": "#5c6b3a", "Spider": "#4a3b5c",
                 "Jellyfish": "#d78fd6", "Stingray": "#7a6a58", "Crab": "#d9623b", "Snake": "#3f8f5a", "Orca": "#222831",
                 "Seal": "#8d8d8d", "Anglerfish": "#3b3f6b", "Wizard": "#7b4fc9", "Fish": "#f2c14e", "Queen": "#9c2f6f", "Guard": "#5e3a7a"}
def colour_for(name):
    for k, v in ENEMY_COLOURS.items():
        if k in name: return v
    return "#888888"

# --- Enemy creatures: primitives posed by clips, a status, a controller, the AI and its patrol ---
ENEMY_KINDS = {
    # key: (body colour, belly colour, body scale (x, y, z), swim speed, detect range)
    "shark": ("#6f8fa8", "#e8eef2", (0.6, 0.5, 1.5), 3.0, 12),
    "barracuda": ("#a8b4b8", "#dfe6e8", (0.35, 0.35, 1.6), 3.4, 12),
    "piranha": ("#c8553d", "#f0c05a", (0.45, 0.6, 0.7), 3.2, 11),
    "grouper": ("#7a6a58", "#c9b27c", (0.6, 0.55, 1.1), 2.4, 10),
    "orca": ("#222831", "#f4f4f4", (0.6, 0.6, 1.5), 3.2, 12),
    "spider": ("#4a3b5c", "#7b5e8c", (0.7, 0.45, 0.8), 2.6, 11),
    "wizard": ("#7b4fc9", "#d6c2f5", (0.5, 0.8, 0.9), 2.4, 11),
    "queen": ("#9c2f6f", "#e7a6c9", (0.9, 0.6, 1.3), 2.8, 13),
    "eel": ("#5c6b3a", "#c7cf8f", (0.25, 0.25, 1.8), 3.0, 10),
    "crab": ("#d9623b", "#f2b38c", (0.7, 0.35, 0.6), 2.2, 9),
    "anglerfish": ("#3b3f6b", "#8a8fc7", (0.55, 0.55, 0.8), 2.4, 10),
    "snake": ("#3f8f5a", "#cfe7a8", (0.22, 0.22, 1.7), 3.0, 10),
    "stingray": ("#7a6a58", "#e0d2bd", (0.9, 0.2, 0.9), 2.6, 10),
    "jellyfish": ("#d78fd6", "#f7d6f6", (0.5, 0.6, 0.5), 1.8, 9),
    "seal": ("#8d8d8d", "#d0d0d0", (0.55, 0.5, 1.2), 2.8, 10),
    "lantern": ("#f2c14e", "#fff3c4", (0.3, 0.35, 0.6), 2.6, 9),
}
# Passive wildlife: it patrols and flees from the player (tag, body colour, belly, scale, speed).
WILDLIFE_KINDS = {
    "fish": ("Fish", "#f2c14e", "#fff3c4", (0.25, 0.3, 0.5), 2.6),
    "dolphin": ("Friend", "#8fa9bf", "#eef3f7", (0.5, 0.5, 1.6), 3.6),
}
# Motion behaviours on decorations: a back-and-forth bob, and a constant spin.
def bob(dy, seconds, dx=0.0):
    return {"type": "UpDownObjectC", "moveX": dx, "moveY": dy, "moveZ": 0, "duration": seconds}
def spin(dps, axis="rotateY"):
    return {"type": "RotateObjectC", "rotateX": 0, "rotateY": 0, "rotateZ": 0, **{axis: dps}}
def mesh(name, primitive, colour, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    return obj(name, [{"type": "MeshRenderer", "primitive": primitive, "materials": [{"color": colour}]}],
               position=list(pos), rotation=list(rot), scale=list(scale))
def health_canvas(body_height):
    """The creature's own bar, drawn over it in the 3D view; its AI shows it during a chase or a flight."""
    return obj("HealthCanvas", [{"type": "Canvas", "renderMode": "WorldSpace", "worldScale": 0.012},
                                rect(size=(140, 44))], [
        label("Name", "", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 22)), size=16, bold=True, color="#ffffff"),
        obj("Bar", [rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 2), size=(0, 16)), image("ui/rounded", "#0d2f4dcc")], [
            obj("Fill", [rect(**STRETCH), {"type": "Image", "sprite": "ui/white", "color": "#e2483a", "fillMethod": "Horizontal",
                                           "fillAmount": 1}])])],
        position=[0, round(body_height + 0.8, 2), 0])

# --- Creature models: primitives in named parts, posed by the clips' recipes -------------------
# Parts are found by the first word of their name (Body, Head, Jaw, Fin, Tail, Leg); meshes are
# children named "Mesh..." so the recipe moves the part and its pieces together.
EYE_WHITE, PUPIL, MOUTH, TOOTH, GLOW = "#f4f4f0", "#141414", "#3a2326", "#f7f3e8", "#fff0a0"
FORKED_TAIL = {"shark", "barracuda", "piranha", "fish", "lantern", "anglerfish", "wizard"}
FLUKE_TAIL = {"orca", "dolphin", "seal"}
TOOTHY = {"shark", "barracuda", "piranha", "anglerfish", "orca", "eel", "snake"}
SPIDERS = {"spider", "queen"}
def r2(v): return round(v, 3)
def part(name, meshes, pos=(0, 0, 0), rot=(0, 0, 0)):
    return obj(name, [], meshes, position=[r2(v) for v in pos], rotation=[r2(v) for v in rot])
def m(name, primitive, colour, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), unlit=False):
    d = mesh(name, primitive, colour, pos=[r2(v) for v in pos], rot=rot, scale=[r2(v) for v in scale])
    if unlit: d["components"][0]["materials"][0]["unlit"] = True
    return d
def eyes(x, y, z, size, colour=EYE_WHITE, pupil=PUPIL):
    out = []
    for side, tag in ((-1, "L"), (1, "R")):
        out.append(m(f"MeshEye{tag}", "Sphere", colour, pos=(side * x, y, z), scale=(size, size, size)))
        out.append(m(f"MeshPupil{tag}", "Sphere", pupil, pos=(side * (x + size * 0.3), y, z + size * 0.25),
                     scale=(size * 0.5, size * 0.55, size * 0.5)))
    return out
def teeth(width, y, z, count=4):
    return [m(f"MeshTooth{i + 1}", "Cone", TOOTH, pos=(-width / 2 + width * (i + 0.5) / count, y, z), scale=(0.05, 0.09, 0.05))
            for i in range(count)]

def fish_model(key, colour, belly, W, H, L):
    head_z = L * 0.36
    jaw = [m("MeshMouth", "Box", MOUTH, pos=(0, 0, L * 0.05), scale=(W * 0.55, 0.05, L * 0.16))]
    if key in TOOTHY: jaw += teeth(W * 0.45, 0.05, L * 0.12)
    head = [m("MeshSnout", "Sphere", colour, pos=(0, 0, L * 0.06), scale=(W * 0.8, H * 0.75, L * 0.3))]
    head += eyes(W * 0.36, H * 0.14, L * 0.05, max(0.09, min(W, H) * 0.2))
    if key == "orca":  # the white patch behind the eye
        head += [m(f"MeshPatch{t}", "Sphere", belly, pos=(s * W * 0.38, H * 0.18, -L * 0.08), scale=(0.06, H * 0.25, L * 0.14))
                 for s, t in ((-1, "L"), (1, "R"))]
    if key == "dolphin":
        head += [m("MeshBeak", "Capsule", colour, pos=(0, -H * 0.1, L * 0.22), rot=(90, 0, 0), scale=(W * 0.3, L * 0.09, H * 0.25))]
    if key == "anglerfish":  # the lure on its stalk
        head += [m("MeshStalk", "Cylinder", colour, pos=(0, H * 0.55, L * 0.05), rot=(35, 0, 0), scale=(0.04, H * 0.35, 0.04)),
                 m("MeshLure", "Sphere", GLOW, pos=(0, H * 0.8, L * 0.28), scale=(0.16, 0.16, 0.16), unlit=True)]
    if key == "wizard":  # a tall hat with a band and a white beard
        head += [m("MeshHat", "Cone", "#3b2a7a", pos=(0, H * 0.45, 0), scale=(W * 0.75, H * 1.3, W * 0.75)),
                 m("MeshHatBand", "Cylinder", "#ffd34d", pos=(0, H * 0.47, 0), scale=(W * 0.76, 0.03, W * 0.76)),
                 m("MeshBeard", "Cone", "#f2f2f2", pos=(0, -H * 0.45, L * 0.04), rot=(180, 0, 0), scale=(W * 0.4, H * 0.6, W * 0.3))]
    fin_pitch = 0 if key in FLUKE_TAIL else -10
    fins = [part(f"Fin{t}", [m(f"MeshFin{t}", "Box", colour, pos=(s * W * 0.28, 0, -L * 0.04), rot=(fin_pitch, 0, -s * 28),
                                scale=(W * 0.6, 0.04, L * 0.2))], pos=(s * W * 0.42, -H * 0.18, L * 0.1)) for s, t in ((-1, "L"), (1, "R"))]
    if key == "wizard":  # the staff rides the right fin, its orb glowing
        fins[1]["children"] += [m("MeshStaff", "Cylinder", "#7a5a3a", pos=(W * 0.55, H * 0.2, L * 0.1), scale=(0.035, H * 0.8, 0.035)),
                                m("MeshOrb", "Sphere", "#b58cff", pos=(W * 0.55, H * 1.0, L * 0.1), scale=(0.2, 0.2, 0.2), unlit=True)]
    top = []
    if key in ("shark", "orca", "dolphin"):
        tall = 1.2 if key == "orca" else 0.8
        top = [part("FinTop", [m("MeshFinTop", "Box", colour, pos=(0, H * 0.3 * tall, -L * 0.04), rot=(-28, 0, 0),
                                 scale=(0.05, H * 0.65 * tall, L * 0.2))], pos=(0, H * 0.38, -L * 0.02))]
    elif key in ("eel", "snake", "barracuda", "grouper", "piranha", "fish", "lantern"):
        top = [m("MeshRidge", "Box", colour, pos=(0, H * 0.48, -L * 0.05), scale=(0.04, H * 0.25, L * 0.55))]
    if key in FLUKE_TAIL:
        tip = [m("MeshFluke", "Box", colour, pos=(0, 0, -L * 0.06), scale=(W * 1.1, 0.05, L * 0.14))]
    elif key in FORKED_TAIL:
        tip = [m("MeshLobeUp", "Box", colour, pos=(0, H * 0.22, -L * 0.06), rot=(40, 0, 0), scale=(0.05, H * 0.6, L * 0.14)),
               m("MeshLobeDown", "Box", colour, pos=(0, -H * 0.2, -L * 0.06), rot=(-40, 0, 0), scale=(0.05, H * 0.5, L * 0.13))]
    else:  # eels, snakes, groupers: a rounded paddle
        tip = [m("MeshPaddle", "Sphere", colour, pos=(0, 0, -L * 0.05), scale=(0.06, H * 0.7, L * 0.18))]
    body = [m("Trunk", "Capsule", colour, rot=(90, 0, 0), scale=(W, L / 2, H)),  # lying along z: its length is y
            m("Belly", "Sphere", belly, pos=(0, -H * 0.2, L * 0.04), scale=(W * 0.82, H * 0.55, L * 0.78))]
    if key == "lantern":  # glowing spots along the flanks
        body += [m(f"MeshGlow{i + 1}", "Sphere", GLOW, pos=(s * W * 0.46, -H * 0.05, L * (0.2 - 0.13 * (i // 2))), scale=(0.07, 0.07, 0.07), unlit=True)
                 for i, s in enumerate([-1, 1] * 3)]
    tail = part("Tail", [m("MeshTailStem", "Capsule", colour, pos=(0, 0, -L * 0.04), rot=(90, 0, 0), scale=(W * 0.35, L * 0.12, H * 0.4)),
                         part("TailTip", tip, pos=(0, 0, -L * 0.16))], pos=(0, 0, -L * 0.42))
    return body + [part("Head", head + [part("Jaw", jaw, pos=(0, -H * 0.22, L * 0.02))], pos=(0, 0, head_z))] + fins + top + [tail]

def spider_model(key, colour, belly, W, H, L):
    crown = []
    if key == "queen":
        crown = [m(f"MeshCrown{i + 1}", "Cone", "#ffd34d", pos=(0.22 * math.cos(i * 1.2566), H * 0.42, 0.22 * math.sin(i * 1.2566)),
                   scale=(0.1, 0.22, 0.1)) for i in range(5)]
        crown.append(m("MeshCrownBand", "Cylinder", "#ffd34d", pos=(0, H * 0.34, 0), scale=(0.5, 0.03, 0.5)))
    glints = [m(f"MeshEye{i + 1}", "Sphere", "#ff3b3b", pos=((i % 4 - 1.5) * 0.07, H * 0.12 + (i // 4) * 0.07, L * 0.16),
                scale=(0.06, 0.06, 0.06), unlit=True) for i in range(8)]
    fangs = [m(f"MeshFang{t}", "Cone", TOOTH, pos=(s * 0.08, -0.05, L * 0.06), rot=(180, 0, 0), scale=(0.06, 0.14, 0.06))
             for s, t in ((-1, "L"), (1, "R"))]
    legs = []
    for i in range(4):
        z = L * (0.18 - i * 0.13)
        for s, t in ((-1, "L"), (1, "R")):
            splay = (i - 1.5) * 18
            legs.append(part(f"Leg{t}{i + 1}", [
                m("MeshUpper", "Box", colour, pos=(s * W * 0.35, H * 0.18, 0), rot=(0, 0, s * 35), scale=(W * 0.75, 0.07, 0.07)),
                m("MeshLower", "Box", belly, pos=(s * W * 0.8, -H * 0.15, 0), rot=(0, 0, -s * 55), scale=(W * 0.65, 0.06, 0.06))],
                pos=(s * W * 0.3, 0, z), rot=(0, s * splay, 0)))
    return [m("Abdomen", "Sphere", colour, pos=(0, H * 0.15, -L * 0.32), scale=(W * 1.3, H * 1.1, L * 0.75)),
            m("Markings", "Sphere", belly, pos=(0, H * 0.55, -L * 0.34), scale=(W * 0.5, H * 0.2, L * 0.35)),
            m("Thorax", "Sphere", colour, pos=(0, 0, L * 0.05), scale=(W * 0.8, H * 0.7, L * 0.45)),
            part("Head", glints + crown + [part("Jaw", fangs, pos=(0, -H * 0.1, L * 0.1))], pos=(0, 0, L * 0.2))] + legs

def crab_model(key, colour, belly, W, H, L):
    claws = [part(f"Fin{t}", [m("MeshArm", "Box", colour, pos=(s * W * 0.2, 0, L * 0.12), rot=(0, -s * 30, 0), scale=(0.1, 0.1, L * 0.35)),
                              m("MeshPincerTop", "Box", colour, pos=(s * W * 0.32, 0.06, L * 0.35), scale=(0.16, 0.08, L * 0.22)),
                              m("MeshPincerLow", "Box", belly, pos=(s * W * 0.32, -0.05, L * 0.33), scale=(0.14, 0.06, L * 0.18))],
                  pos=(s * W * 0.55, 0, L * 0.2)) for s, t in ((-1, "L"), (1, "R"))]
    legs = [part(f"Leg{t}{i + 1}", [m("MeshLeg", "Box", colour, pos=(s * W * 0.3, -H * 0.25, 0), rot=(0, 0, -s * 40), scale=(W * 0.6, 0.06, 0.06))],
                 pos=(s * W * 0.6, 0, L * (0.05 - i * 0.15))) for i in range(3) for s, t in ((-1, "L"), (1, "R"))]
    stalks = [m(f"MeshStalk{t}", "Cylinder", colour, pos=(s * 0.12, H * 0.35, 0), scale=(0.03, 0.1, 0.03)) for s, t in ((-1, "L"), (1, "R"))]
    return [m("Shell", "Sphere", colour, scale=(W * 1.6, H * 0.75, L * 0.85)),
            m("Underside", "Sphere", belly, pos=(0, -H * 0.15, 0), scale=(W * 1.45, H * 0.5, L * 0.75)),
            part("Head", stalks + eyes(0.12, H * 0.5, 0, 0.1) + [part("Jaw", [m("MeshMouth", "Box", MOUTH, scale=(0.18, 0.04, 0.06))],
                                                                    pos=(0, -H * 0.05, L * 0.05))], pos=(0, 0, L * 0.38))] + claws + legs

def jelly_model(key, colour, belly, W, H, L):
    see_through = colour + "c8"
    tentacles = [part(f"Leg{i + 1}", [m("MeshTentacle", "Cylinder", belly + "b0", pos=(0, -H * 0.55, 0), scale=(0.05, H * 0.55, 0.05))],
                      pos=(W * 0.35 * math.cos(i * 1.047), -H * 0.15, W * 0.35 * math.sin(i * 1.047))) for i in range(6)]
    return [m("Bell", "Sphere", see_through, pos=(0, H * 0.15, 0), scale=(W * 1.3, H * 0.8, W * 1.3), unlit=True),
            m("Rim", "Cylinder", belly, pos=(0, -H * 0.15, 0), scale=(W * 1.2, 0.04, W * 1.2), unlit=True),
            part("Head", [m("MeshCore", "Sphere", GLOW, pos=(0, H * 0.2, 0), scale=(W * 0.4, H * 0.3, W * 0.4), unlit=True)])] + tentacles

def ray_model(key, colour, belly, W, H, L):
    wings = [part(f"Fin{t}", [m(f"MeshWing{t}", "Sphere", colour, pos=(s * W * 0.55, 0, -L * 0.05), scale=(W * 1.2, 0.1, L * 0.75))],
                  pos=(s * W * 0.3, 0, 0)) for s, t in ((-1, "L"), (1, "R"))]
    tail = part("Tail", [m("MeshWhip", "Cylinder", colour, pos=(0, 0, -L * 0.4), rot=(90, 0, 0), scale=(0.05, L * 0.4, 0.05)),
                         part("TailTip", [m("MeshBarb", "Cone", "#d9d0b8", rot=(-90, 0, 0), scale=(0.08, 0.2, 0.05))], pos=(0, 0, -L * 0.8))],
                pos=(0, 0, -L * 0.35))
    return [m("Disc", "Sphere", colour, scale=(W * 1.1, H, L * 0.9)),
            m("Belly", "Sphere", belly, pos=(0, -H * 0.2, 0), scale=(W * 1.0, H * 0.6, L * 0.8)),
            part("Head", eyes(W * 0.18, H * 0.35, 0, 0.08) + [part("Jaw", [m("MeshMouth", "Box", MOUTH, scale=(W * 0.3, 0.03, 0.05))],
                                                                   pos=(0, -H * 0.3, 0.05))], pos=(0, 0, L * 0.3))] + wings + [tail]

def seal_model(key, colour, belly, W, H, L):
    body = fish_model(key, colour, belly, W, H, L)
    # Whiskers on the snout.
    head = next(p for p in body if p.get("name") == "Head")
    head["children"] += [m(f"MeshWhisker{i + 1}", "Box", "#e8e8e8", pos=(s * W * 0.3, -H * 0.05, L * 0.16), rot=(0, s * 20, 0),
                           scale=(W * 0.5, 0.01, 0.01)) for i, s in enumerate((-1, 1))]
    return body

def creature_model(key, colour, belly, dims):
    sx, sy, sz = dims
    W, H, L = sx, sy, sz * 1.2
    build = {"spider": spider_model, "queen": spider_model, "crab": crab_model, "jellyfish": jelly_model,
             "stingray": ray_model, "seal": seal_model}.get(key, fish_model)
    return obj("Body", [], build(key, colour, belly, W, H, L))

def enemy_template(key, passive=None, with_ai=True, name=None):
    if passive:
        tag, colour, belly, (sx, sy, sz), speed = passive
        detect = 10
    else:
        tag = "Enemy"
        colour, belly, (sx, sy, sz), speed, detect = ENEMY_KINDS[key]
    clips = [{"name": "idle", "length": 2.0, "wrapMode": "Loop", "recipe": "Idle"},
             {"name": "swim", "length": 0.9, "wrapMode": "Loop", "recipe": "Swim"},
             {"name": "bite1", "length": 0.45, "wrapMode": "Once", "recipe": "Bite"},
             {"name": "bite2", "length": 0.5, "wrapMode": "Once", "recipe": "Bite", "amplitude": 1.3},
             {"name": "hurt", "length": 0.5, "wrapMode": "Once", "recipe": "Hurt"},
             {"name": "death", "length": 1.5, "wrapMode": "ClampForever", "recipe": "Death"}]
    model = obj("Model", [{"type": "Animation", "clips": clips, "clip": "idle", "wrapMode": "Loop"}],
                [creature_model(key, colour, belly, (sx, sy, sz))])
    ai = {"type": "AiSwimC" if passive else "AIsetC", "Agressive": not passive, "mainModel": "Model", "attackPoint": "AttackPoint", "bulletPrefab": "hit_enemy_bite",
          "movingAnimation": "swim", "walkAnimation": "swim", "idleAnimation": "idle", "attackAnimation": ["bite1", "bite2", "bite1"],
          "hurtAnimation": "hurt", "approachDistance": 1.8, "detectRange": detect, "lostSight": 60, "speed": speed,
          "attackCast": 0.35, "attackDelay": 1.3}
    patrol = {"type": "PatrollingAiC", "walkSpeed": 1.2, "runSpeed": 2.2, "mainModel": "Model", "movingAnimation": "swim",
              "walkAnimation": "swim", "idleAnimation": "idle", "idleDuration": 2, "moveDuration": 3}
    bar = {"type": "HealthBar1", "NameText": "HealthCanvas/Name", "_healthSlider": "HealthCanvas/Bar/Fill"}
    prefix = "wildlife" if passive else "enemy"
    controller = {"type": "CharacterController", "height": round(max(sy, 0.5) * 1.6, 2), "radius": round(max(sx, 0.35), 2)}
    if not with_ai:
        # Prey: it only wanders and keeps its own tag (an AI would make it an enemy).
        write(f"templates/{name}.json", {"object": obj(name.replace("_", " ").title().replace(" ", ""), [controller, patrol], [model], tag=tag)})
        return
    write(f"templates/{prefix}_{key}.json", {"object": obj(f"{'Wildlife' if passive else 'Enemy'}{key.capitalize()}",
        [controller, {"type": "StatusC", "maxHealth": 30, "health": 30, "def": 2, "atk": 5}, ai, patrol, bar],
        [model, obj("AttackPoint", [], position=[0, 0, round(sz * 0.6, 2)]), health_canvas(sy)], tag=tag)})
# Creatures bite like the player does, but softer and without draining: several of them at once
# must stay a fair fight for a 100-health player.
# The player's hand-written bite is read and its copy written as a template of its own.
enemy_bite = read_hand_written("templates/hit_bite.json")
enemy_bite["object"]["name"] = "Enemy Bite"
assert enemy_bite["object"]["layer"] == HIT_OBJECT_LAYER
bite_status = [c for c in enemy_bite["object"]["components"] if c["type"] == "BulletStatusC"]
assert len(bite_status) == 1, "hit_bite needs one BulletStatusC"
bite_status[0].update(damage=1, damageMax=4, drainHp=0)
write("templates/hit_enemy_bite.json", enemy_bite)
for k in ENEMY_KINDS: enemy_template(k)
for k, v in WILDLIFE_KINDS.items(): enemy_template(k, passive=v)
enemy_template("fish", passive=WILDLIFE_KINDS["fish"], with_ai=False, name="school_fish")
def template_for(name):
    if "queen" in name.lower(): return "enemy_queen"
    for k in ENEMY_KINDS:
        if k in name.lower(): return f"enemy_{k}"
    return None

def creature(name, i):
    """An enemy of the first quests: a live creature that patrols, chases and bites."""
    tough = 30 + 10 * (i % 3)
    return {"template": template_for(name), "name": name, "tag": "Enemy",
            # Out of sight of the start point: the player swims to them after the briefing.
            "position": [(i % 3) * 5 - 5, 0.5 + (i % 2) * 0.8, 20 + (i // 3) * 3], "rotation": [0, 180, 0],
            "components": [{"type": "StatusC", "characterName": name, "maxHealth": tough, "health": tough, "def": 2, "atk": 5}]}

def enemy(name, i):
    tough = 30 + 10 * (i % 3)
    # Enemies float just ahead of the quest's start point.
    return obj(name, [{"type": "StatusC", "characterName": name, "maxHealth": tough, "health": tough, "def": 2, "atk": 6},
                      {"type": "MeshRenderer", "primitive": "Capsule", "materials": [{"color": colour_for(name)}]}],
               tag="Enemy", position=[(i % 3) * 3 - 3, 0.5, 6 + (i // 3) * 3], rotation=[0, 0, 90], scale=[1, 1, 1.6])

# --- What objective quests hold ------------------------------------------------------------------
# Positions are in the level's own space: it starts at the player's start point facing +z.
GLOW_RING, GLOW_CORE = "#ffe38a90", "#fff3c4"
def clip_set():
    return [{"name": "idle", "length": 2.0, "wrapMode": "Loop", "recipe": "Idle"},
            {"name": "swim", "length": 0.9, "wrapMode": "Loop", "recipe": "Swim"}]
def marker(name, pos, extra=(), active=True, radius=1.6, colour=GLOW_RING, tag="CheckPoint"):
    """A glowing target to swim through: a trigger sphere that bobs gently."""
    return obj(name, [{"type": "SphereCollider", "isTrigger": True, "radius": radius}, bob(0.25, 1.5)] + list(extra), [
        m("Halo", "Sphere", colour, scale=(radius * 1.6, radius * 1.6, radius * 1.6), unlit=True),
        m("Core", "Sphere", GLOW_CORE, scale=(0.5, 0.5, 0.5), unlit=True)],
        position=[r2(v) for v in pos], active=active, tag=tag)

def turtle(name, pos, level_path, waiting=True, tag="Friend"):
    """A companion that waits until it is freed, then follows the player."""
    legs = [part(f"Leg{t}{i + 1}", [m("MeshFlipper", "Sphere", "#6fb35f", pos=(s * 0.25, 0, 0), scale=(0.5, 0.08, 0.25))],
                 pos=(s * 0.45, -0.05, 0.3 - 0.6 * i)) for i in range(2) for s, t in ((-1, "L"), (1, "R"))]
    body = obj("Body", [], [m("Shell", "Sphere", "#5a7a3a", pos=(0, 0.12, 0), scale=(1.0, 0.5, 1.2)),
                            m("Plastron", "Sphere", "#d8c98a", pos=(0, -0.05, 0), scale=(0.9, 0.3, 1.1)),
                            part("Head", [m("MeshHead", "Sphere", "#6fb35f", scale=(0.35, 0.3, 0.4))] + eyes(0.12, 0.06, 0.12, 0.07),
                                 pos=(0, 0.05, 0.7))] + legs)
    model = obj("Model", [{"type": "Animation", "clips": clip_set(), "clip": "idle", "wrapMode": "Loop"}], [body])
    follow = {"type": "FollowPlayer", "enabled": not waiting, "master": "Player", "mainModel": f"{level_path}/{name}/Model",
              "speed": 4.5, "startFollowDistance": 3, "masterDistance": 2, "movingAnimation": "swim", "idleAnimation": "idle"}
    return obj(name, [{"type": "CharacterController", "height": 0.6, "radius": 0.5}, follow], [model],
               position=[r2(v) for v in pos], tag=tag)

def pup(name, pos, level_path):
    """A lost seal pup: touching it makes it follow."""
    body = obj("Body", [], seal_model("seal", "#b9b9b9", "#ececec", 0.35, 0.35, 0.9))
    model = obj("Model", [{"type": "Animation", "clips": clip_set(), "clip": "idle", "wrapMode": "Loop"}], [body])
    follow = {"type": "FollowPlayer", "enabled": False, "master": "Player", "mainModel": f"{level_path}/{name}/Model",
              "speed": 4.5, "startFollowDistance": 3, "masterDistance": 2, "movingAnimation": "swim", "idleAnimation": "idle"}
    return obj(name, [{"type": "CharacterController", "height": 0.6, "radius": 0.45}, follow], [model],
               position=[r2(v) for v in pos], tag="Friend")

def target_arrow():
    """The objective marker over a target: while it shows, wrecking the target counts."""
    return obj("Marker", [bob(0.3, 1.2)], [m("Arrow", "Cone", "#ffd34d", rot=(180, 0, 0), scale=(0.5, 0.7, 0.5), unlit=True)],
               position=[0, 2.2, 0])

def wreckable(name, pos, tag, health, meshes, level_path, size, extra=()):
    """A target the player bites apart: its health, the marker that makes it count, a body to hit."""
    return obj(name, [{"type": "BoxCollider", "size": list(size)}, {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                      {"type": "VehicleHealth", "Health": health, "RewardPoints": 40, "PointingTarget": f"{level_path}/{name}/Marker"}]
               + list(extra), meshes + [target_arrow()], position=[r2(v) for v in pos], tag=tag)

def crate_meshes():
    return [m("Box", "Box", "#8a5a2b", scale=(1.6, 1.2, 1.2)), m("Band", "Box", "#3a3a3a", scale=(1.65, 0.15, 1.25)),
            m("Label", "Box", "#e2483a", pos=(0, 0.1, 0.61), scale=(0.6, 0.4, 0.02))]

def boat_meshes():
    return [m("Hull", "Capsule", "#f4f4f4", rot=(90, 0, 0), scale=(1.6, 2.2, 0.9)),
            m("Keel", "Box", "#d9483a", pos=(0, -0.35, 0), scale=(0.3, 0.4, 3.6)),
            m("Cabin", "Box", "#5f7f9a", pos=(0, 0.6, -0.4), scale=(1.0, 0.7, 1.2))]

def net_meshes():
    strands = [m(f"Strand {i + 1}", "Box", "#d8d0b0", pos=(0, 0, -1.5 + i * 0.5), scale=(0.04, 3.0, 0.04)) for i in range(7)]
    strands += [m(f"Rope {i + 1}", "Box", "#d8d0b0", pos=(0, -1.5 + i * 0.5, 0), scale=(0.04, 0.04, 3.0)) for i in range(7)]
    strands += [m(f"Float {i + 1}", "Sphere", "#e2483a", pos=(0, 1.6, -1.2 + i * 1.2), scale=(0.3, 0.3, 0.3)) for i in range(3)]
    return [m("Mesh", "Box", "#e8e0c080", scale=(0.05, 3.0, 3.0))] + strands

def statue(name, pos):
    """An old statue with a glowing plaque: reaching the plaque counts."""
    return obj(name, [{"type": "SphereCollider", "isTrigger": True, "radius": 2.0}], [
        m("Plinth", "Box", "#8c8170", pos=(0, -2.5, 0), scale=(1.8, 1.0, 1.8)),
        m("Torso", "Capsule", "#a59c88", pos=(0, -0.8, 0), scale=(0.9, 1.2, 0.7)),
        m("Head", "Sphere", "#a59c88", pos=(0, 0.8, 0), scale=(0.7, 0.7, 0.7)),
        m("Crown", "Cone", "#7a9a6a", pos=(0, 1.3, 0), scale=(0.5, 0.4, 0.5)),
        m("Glow", "Sphere", GLOW_RING, pos=(0, 0, 0), scale=(3.2, 3.2, 3.2), unlit=True)],
        position=[r2(v) for v in pos], tag="CheckPoint")

def marker_chain(level_path):
    points = [(0, 0.5, 14), (6, 1.5, 24), (-4, 0.5, 34), (3, 2.0, 44)]
    out = []
    for i, p in enumerate(points):
        nxt = {"NextCheckPoint": f"{level_path}/Marker Light {i + 2}"} if i + 1 < len(points) else {}
        out.append(marker(f"Marker Light {i + 1}", p, extra=[{"type": "ActiveNextCP", **nxt}], active=(i == 0)))
    return out

def crates(level_path):
    # The trapped turtle first: each wrecked crate wakes the level's first child.
    out = [turtle("Trapped Turtle", (0, -1, 30), level_path)]
    out[0]["components"][0]["enabled"] = False
    for i, (x, z) in enumerate([(-6, 16), (5, 20), (-3, 27), (7, 31)]):
        out.append(wreckable(f"Poacher Crate {i + 1}", (x, -1.5, z), "Building", 60, crate_meshes(), level_path, (1.6, 1.2, 1.2)))
    return out

def captive(level_path):
    return [turtle("Captive Turtle", (0, 0, 4), level_path)]

def pups(level_path):
    return [pup(f"Seal Pup {i + 1}", p, level_path) for i, p in enumerate([(-8, 0, 14), (9, 1, 20), (-5, -1, 30), (6, 0.5, 38)])]

def school(level_path):
    # A school kept around the level: eaten fish are replaced (the box volume also removes strays).
    return [obj("Fish School", [{"type": "BoxCollider", "isTrigger": True, "size": [70, 24, 70]},
                                {"type": "SpawnSystem", "enemyPrefab": ["school_fish"], "SpawnerTag": "Fish", "maxEnemies": 10,
                                 "spawnRadiusMin": 8, "spawnRadiusMax": 16, "useTerrain": False, "spawnHeightOffset": SWIM_HEIGHT + 1}],
                position=[0, 0, 18])]

def dolphins(level_path):
    out = []
    for i, (x, z) in enumerate([(-6, 18), (7, 28)]):
        # Held by its net: no patrol until it is freed, and no AI (which would make it an enemy).
        out.append({"template": "wildlife_dolphin", "name": f"Netted Dolphin {i + 1}", "position": [x, 0, z], "tag": "Friend",
                    "components": [{"type": "PatrollingAiC", "enabled": False, "Target": f"{level_path}/Dolphin Net {i + 1}"},
                                   {"type": "AiSwimC", "enabled": False}]})
        out.append(obj(f"Dolphin Net {i + 1}", [], net_meshes(), position=[x, 0, z]))
    return out

def boats(level_path):
    # Afloat at the surface: bite them from below.
    surface = WATER_SURFACE - SWIM_HEIGHT - 0.2
    return [wreckable(f"Poacher Boat {i + 1}", (x, surface, z), "Vehicle", 80, boat_meshes(), level_path, (1.6, 1.0, 4.4),
                      extra=[{"type": "DestroyObjectC", "enabled": False, "duration": 2}])
            for i, (x, z) in enumerate([(-10, 14), (8, 20), (-4, 30), (12, 34), (0, 44)])]

def nets(level_path):
    return [wreckable(f"Fishing Net {i + 1}", (x, 0.5, z), "Vehicle", 40, net_meshes(), level_path, (0.4, 3.0, 3.0))
            for i, (x, z) in enumerate([(-8, 12), (6, 16), (-3, 22), (9, 27), (-7, 33), (2, 40)])]

def statues(level_path):
    return [statue(f"Sunken Statue {i + 1}", p) for i, p in enumerate([(-10, -3, 14), (8, -3, 20), (-4, -3, 30), (10, -3, 36), (0, -3, 46)])]

LEVEL_PROPS = {"marker_chain": marker_chain, "crates": crates, "captive": captive, "pups": pups, "school": school,
               "dolphins": dolphins, "boats": boats, "nets": nets, "statues": statues}

levels, table = [], []
for qi, entry in enumerate(QUESTS):
    objective, targets, enemies = entry[:3]
    level_path = f"Quests/Level{qi}"
    counts = {}
    # What waits to be freed comes first: the game frees the first child of the level.
    kids = LEVEL_PROPS[entry[3]](level_path) if len(entry) > 3 else []
    for j, e in enumerate(enemies):
        counts[e] = counts.get(e, 0) + 1
        label_ = f"{e} {counts[e]}" if enemies.count(e) > 1 else e
        kids.append(creature(label_, j) if template_for(e) else enemy(label_, j))
    x, z = (qi % 6) * 12 - 30, (qi // 6) * 14 - 26
    # Each quest starts facing the middle of the bay, so its creatures (ahead of the start) stay
    # in open water.
    yaw = round(math.degrees(math.atan2(-x, -z)) % 360, 1) if (x or z) else 0
    levels.append(obj(f"Level{qi}", [], kids, active=False, position=[x, SWIM_HEIGHT, z], rotation=[0, yaw, 0]))
    q = {"Level": level_path, "Objective": objective}
    q.update(targets)
    table.append(q)

def badge(name, field_name, icon, pos):
    return obj(name, [rect((1, 1), pivot=(1, 1), pos=pos, size=(190, 56)), image("ui/rounded", "#0d2f4dcc")], [
        obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(36, 36)), image(icon, "#ffd34d")]),
        label(field_name, "0 - 0", rect((0, 0), (1, 1), size=(-60, 0), pos=(25, 0)), size=26, bold=True)], active=False)

def dialog(name, title, body_name, body, buttons, active=False, size=(720, 400)):
    return panel(name, rect(size=size), [
        label("Title", title, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(size[0] - 60, 60)), size=40, bold=True, color="#ffd34d"),
        label(body_name, body, rect(pos=(0, 20), size=(size[0] - 80, size[1] - 190)), size=26, align="MiddleCenter")] + buttons,
        active=active)

QM = "Quest Controller"
# The touch controls are drawn by hand in templates/hud_controls.json; what they call lives in
# the gameplay scene, which a template cannot name, so the scene's copy gets its calls here. The
# hand-written buttons stay without calls: a call written there would be a second source for it.
HUD_CONTROLS_PATH = "HUD/GameButtons/HudControls/"
HUD_CONTROL_CALLS = {
    "EnergyBallButton": [{"target": "Player", "message": "MagicAttack", "argument": 0}],
    "RunButton": [{"target": "Player", "message": "runBtnPressed"}],
    "WalkButton": [{"target": "Player", "message": "walkBtnPressed"}],
}
def wired_hud_controls():
    controls = read_hand_written("templates/hud_controls.json")["object"]
    wired = set()
    for ch in controls["children"]:
        for c in ch.get("components", []):
            # The knob is named inside the template; in the scene it sits under the HUD.
            if c["type"] == "Joystick" and "knob" in c: c["knob"] = HUD_CONTROLS_PATH + c["knob"]
        btn = next((c for c in ch.get("components", []) if c["type"] == "Button"), None)
        if btn is None or ch["name"] not in HUD_CONTROL_CALLS: continue
        assert not btn.get("onClick"), f"hud_controls {ch['name']}: its calls are given by the generator"
        btn["onClick"] = HUD_CONTROL_CALLS[ch["name"]]
        wired.add(ch["name"])
    assert wired == set(HUD_CONTROL_CALLS), f"hud_controls lacks the buttons {set(HUD_CONTROL_CALLS) - wired}"
    return controls
hud_controls = wired_hud_controls()
hud = obj("HUD", [{"type": "Canvas"}], [
    obj("ScoreBox", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(220, 56)), image("ui/rounded", "#0d2f4dcc")], [
        label("CurrentScore", "0", rect(**STRETCH), size=30, bold=True, color="#ffd34d")]),
    obj("PauseButton", [rect((1, 1), pivot=(1, 1), pos=(-16, -16), size=(64, 64)), image("ui/circle", "#f2a23a"),
                             {"type": "Button", "onClick": [{"target": QM, "message": "Pause"}]}], [
        obj("Icon", [rect(size=(30, 30)), image("ui/icon/pause", "#ffffff")])]),
    badge("KillsPanel", "Kills", "ui/icon/heart", (-96, -16)),
    badge("EatsPanel", "Eats", "ui/icon/plus", (-96, -16)),
    badge("TargetPanel", "Targets", "ui/icon/check", (-96, -16)),
    badge("TimePanel", "Time", "ui/icon/play", (-96, -80)),
    panel("QuestPanel", rect((0, 1), pivot=(0, 1), pos=(16, -150), size=(420, 110)), [
        label("Objective", "", rect(**STRETCH), size=20, align="MiddleLeft", color="#e6f4fb")], active=False),
    obj("GameButtons", [rect(**STRETCH)], [hud_controls], active=False),
    panel("MapPanel", rect((0, 0), pivot=(0, 0), pos=(16, 16), size=(200, 200)), [], color="#0d2f4d88", active=False),
    dialog("InstructionPanel", "Mission", "Briefing", "", [
        button("StartButton", "Start", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)), QM, "StartGame")]),
    dialog("SuccessPanel", "Mission complete!", "Score", "0", [
        button("DoubleButton", "Double coins", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM,
               "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=2),
        button("NextButton", "Next", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "NextQuest", color="#3aa86b")]),
    dialog("QuestEndPanel", "Every mission complete!", "Score", "0", [
        button("NextButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)), QM, "NextQuest", color="#3aa86b")]),
    dialog("FailurePanel", "Mission failed", "Score", "0", [
        button("HomeButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM, "GotoHome",
               color="#2f8fb5"),
        button("RetryButton", "Retry", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "RetryQuest")]),
    dialog("RevivePanel", "Revive?", "Offer", "Come back to life and keep hunting.", [
        button("CoinsButton", "1000 coins", rect((0.5, 0), pivot=(0.5, 0), pos=(-230, 28), size=(210, 70)), QM, "RevivePlayer",
               color="#3aa86b", size=24, arg=1),
        button("VideoButton", "Watch a video", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(210, 70)), QM,
               "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=1),
        button("DeclineButton", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(230, 28), size=(210, 70)), QM, "QuestFail",
               color="#b5483a", size=24)]),
    dialog("ResetTimePanel", "Out of time", "Offer", "Take extra time to finish the mission?", [
        button("VideoButton", "60 s for a video", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM,
               "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=3),
        button("DeclineButton", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "QuestFail",
               color="#b5483a")]),
    dialog("PausePanel", "Paused", "Body", "The sea waits for you.", [
        button("HomeButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM, "GotoHome",
               color="#2f8fb5"),
        button("ResumeButton", "Resume", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "Resume",
               color="#3aa86b")]),
    panel("TutorialPanel", rect(size=(760, 300)), [
        label("Info", "Swim with W and S, steer with the arrows or the mouse, bite with the left button. Space rises, C dives, Shift sprints.",
              rect(pos=(0, 40), size=(700, 150)), size=26),
        button("NextButton", "Next", rect((0.5, 0), pivot=(1, 0), pos=(-10, 24), size=(200, 64)), "HUD/TutorialPanel", "Next", color="#3aa86b"),
        button("SkipButton", "Skip", rect((0.5, 0), pivot=(0, 0), pos=(10, 24), size=(200, 64)), "HUD/TutorialPanel", "SkipTutorial")],
        active=False),
])
hud["children"][-1]["components"].append({"type": "Tutorial", "Nextbtn": "HUD/TutorialPanel/NextButton",
                                          "ins": [{"infoTxt": "HUD/TutorialPanel/Info", "info": "Swim and bite"}]})

# The player's skins, hats and glasses come from the creature template's CreatureSkins.
qm = {"type": "QuestManager", "Player": ["Player"], "Quest": table,
      "EnergyBallAttackBtn": "HUD/GameButtons/HudControls/EnergyBallButton",
      "InstructionPanel": "HUD/InstructionPanel", "QuestPanel": "HUD/QuestPanel", "SuccessPanel": "HUD/SuccessPanel",
      "QuestEndPanel": "HUD/QuestEndPanel", "FailurePanel": "HUD/FailurePanel", "RevivePanel": "HUD/RevivePanel",
      "ResetTimePnl": "HUD/ResetTimePanel", "killsPnl": "HUD/KillsPanel", "EatsPnl": "HUD/EatsPanel",
      "TargetPnl": "HUD/TargetPanel", "TimePnl": "HUD/TimePanel", "pausePanel": "HUD/PausePanel", "mapPnl": "HUD/MapPanel",
      "GameBtns": "HUD/GameButtons", "TutorialPnl": "HUD/TutorialPanel", "MainCanvas": "HUD", "MainCam": "Main Camera",
      "QuestDiscription": "HUD/QuestPanel/Objective", "InstructionalDiscription": "HUD/InstructionPanel/Briefing",
      "C_Kills": "HUD/KillsPanel/Kills", "C_Eats": "HUD/EatsPanel/Eats", "C_Target": "HUD/TargetPanel/Targets",
      "C_Time": "HUD/TimePanel/Time", "CurrentScore": "HUD/ScoreBox/CurrentScore", "scoreOnSuccess": "HUD/SuccessPanel/Score",
      "scoreOnFail": "HUD/FailurePanel/Score", "pauseBtn": "HUD/PauseButton", "nextLevelBtn": "HUD/SuccessPanel/NextButton",
      "resumeBtn": "HUD/PausePanel/ResumeButton", "DblRwrd": "HUD/SuccessPanel/DoubleButton"}

# --- The jungle sea --------------------------------------------------------------------------
# The ground is shaped at load by SeaTerrain; everything standing on it is placed by x and z and
# lowered onto the surface by SnapToTerrain, so the terrain's numbers can change freely.
rng = random.Random(7)
def prim(name, primitive, colour, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), extra=(), tag=None, unlit=False):
    m = {"color": colour}
    if unlit: m["unlit"] = True
    kw = dict(position=[round(v, 2) for v in pos], rotation=[round(v, 1) for v in rot], scale=[round(v, 2) for v in scale])
    if tag: kw["tag"] = tag
    return obj(name, [{"type": "MeshRenderer", "primitive": primitive, "materials": [m]}] + list(extra), **kw)
def grounded(name, x, z, children, offset=0.0, extra=(), yaw=None, tag=None):
    kw = {"tag": tag} if tag else {}
    return obj(name, [{"type": "SnapToTerrain", "offset": offset}] + list(extra), children,
               position=[round(x, 1), 0, round(z, 1)], rotation=[0, round(rng.uniform(0, 360) if yaw is None else yaw, 1), 0], **kw)
def polar(r, a):
    return r * math.cos(math.radians(a)), r * math.sin(math.radians(a))

terrain = obj("Terrain", [
    {"type": "SeaTerrain", "resolution": 129, "size": 400, "seaFloor": 40, "floorRoughness": 3, "seaRadius": 120,
     "beachWidth": 40, "shoreHeight": 64, "hillHeight": 96, "seed": 11},
    {"type": "TerrainRenderer", "uvTiling": 48, "materials": [{"color": "#ffffff", "texture": "spots(#ffffff,#d9d9d9,60)"}],
     "colorRamp": [{"height01": 0.0, "color": "#7d6d4f"}, {"height01": 0.4, "color": "#b3a071"},
                   {"height01": 0.58, "color": "#d2bf8c"}, {"height01": 0.64, "color": "#eadba8"},
                   {"height01": 0.68, "color": "#86a84c"}, {"height01": 0.76, "color": "#3f7d36"},
                   {"height01": 0.9, "color": "#2c5c2a"}, {"height01": 1.0, "color": "#6f6e5c"}]},
    {"type": "TerrainCollider"}], position=[-200, 0, -200])

water = obj("Water", [], [
    prim("Sea Surface", "Plane", "#3f9fd0b0", pos=(0, WATER_SURFACE, 0), scale=(40, 1, 40), unlit=True),
    # The same sheet seen from below: brighter, where the light comes through.
    prim("Sea Surface Underside", "Plane", "#8fd3ecb8", pos=(0, WATER_SURFACE, 0), rot=(180, 0, 0), scale=(40, 1, 40), unlit=True),
    # Swimmers stay in the water: an invisible lid just above the surface.
    obj("Water Ceiling", [{"type": "BoxCollider"}], position=[0, WATER_SURFACE + 1.3, 0], scale=[400, 1, 400])])

CORAL = ["#ff7f6e", "#f2a23a", "#c86fc9", "#ffd34d", "#ef5d8f", "#7fd1c7"]
def reef(k, x, z):
    rock_r = rng.uniform(2.5, 4.5)
    kids = [prim("Rock", "Sphere", rng.choice(["#6b6f73", "#7d7a70", "#5b6470"]), pos=(0, rock_r * 0.35, 0),
                 scale=(rock_r * 2.2, rock_r * 1.2, rock_r * 1.8), extra=[{"type": "SphereCollider"}], tag="Wall")]
    for c in range(rng.randint(4, 7)):
        a, d = rng.uniform(0, 360), rng.uniform(0.4, 1.0) * rock_r
        cx, cz = polar(d, a)
        h = rng.uniform(0.8, 2.4)
        shape = rng.choice(["Cylinder", "Cone", "Sphere"])
        kids.append(prim(f"Coral {c + 1}", shape, rng.choice(CORAL), pos=(cx, rock_r * 0.6 + h * 0.4, cz),
                         rot=(rng.uniform(-15, 15), 0, rng.uniform(-15, 15)),
                         scale=(rng.uniform(0.4, 0.9), h if shape != "Sphere" else h * 0.6, rng.uniform(0.4, 0.9))))
    return grounded(f"Reef {k}", x, z, kids, offset=-0.6)

def pillar(k, x, z):
    h = rng.uniform(7, 12)
    return grounded(f"Rock Pillar {k}", x, z, [
        prim("Stone", "Capsule", "#5f6670", pos=(0, h / 2, 0), scale=(2.2, h / 2, 2.2), extra=[{"type": "CapsuleCollider"}], tag="Wall"),
        prim("Cap", "Sphere", "#3f8f5a", pos=(0, h + 0.4, 0), scale=(2.6, 0.8, 2.6))], offset=-1)

def sea_wall(k, x, z):
    length, h = rng.uniform(10, 18), rng.uniform(4, 7)
    return grounded(f"Sunken Wall {k}", x, z, [
        prim("Blocks", "Box", "#8c8170", pos=(0, h / 2, 0), scale=(length, h, 1.6), extra=[{"type": "BoxCollider"}], tag="Wall"),
        prim("Moss", "Box", "#4f7d3a", pos=(0, h + 0.1, 0), scale=(length * 0.9, 0.25, 1.7))], offset=-0.5)

def arch(k, x, z):
    return grounded(f"Stone Arch {k}", x, z, [
        prim("Left Leg", "Box", "#7a756b", pos=(-3.5, 3, 0), scale=(1.6, 6, 3), extra=[{"type": "BoxCollider"}], tag="Wall"),
        prim("Right Leg", "Box", "#7a756b", pos=(3.5, 3, 0), scale=(1.6, 6, 3), extra=[{"type": "BoxCollider"}], tag="Wall"),
        prim("Arch Roof", "Box", "#6d685f", pos=(0, 6.5, 0), scale=(8.8, 1.2, 3.4), extra=[{"type": "BoxCollider"}], tag="Wall")], offset=-0.5)

def kelp_bed(k, x, z):
    strands = []
    for n in range(rng.randint(5, 9)):
        dx, dz = rng.uniform(-4, 4), rng.uniform(-4, 4)
        h = rng.uniform(6, 14)
        # Each strand sways on its own beat.
        strands.append(prim(f"Kelp {n + 1}", "Cylinder", rng.choice(["#2f7d4a", "#3b8f3e", "#4f9a3a"]), pos=(dx, h / 2, dz),
                            scale=(0.35, h / 2, 0.35), extra=[bob(0, round(rng.uniform(2.0, 3.5), 2), dx=round(rng.uniform(0.15, 0.3), 2))]))
    return grounded(f"Kelp Bed {k}", x, z, strands)

def palm(k, x, z):
    h = rng.uniform(8, 12)
    lean = rng.uniform(-12, 12)
    # Fronds fan out from the crown and droop towards their tips.
    fronds = [obj(f"Frond {n + 1}", [], [prim("Blade", "Sphere", rng.choice(["#3f8f3e", "#4d9a3a", "#357f35"]),
                                              pos=(0, -0.5, 1.8), rot=(18, 0, 0), scale=(1.0, 0.14, 3.8))],
                  rotation=[0, n * 60 + round(rng.uniform(-10, 10)), 0]) for n in range(6)]
    return grounded(f"Palm {k}", x, z, [
        prim("Trunk", "Cylinder", "#8a6a43", pos=(0, h / 2, 0), rot=(lean, 0, 0), scale=(0.6, h / 2, 0.6)),
        obj("Crown", [], fronds + [prim("Coconuts", "Sphere", "#5b4326", scale=(1.0, 0.8, 1.0))],
            position=[0, round(h * math.cos(math.radians(lean)), 2), round(math.sin(math.radians(lean)) * h / 2, 2)])], offset=-0.3)

def jungle_tree(k, x, z):
    h, s = rng.uniform(9, 15), rng.uniform(5, 8)
    return grounded(f"Jungle Tree {k}", x, z, [
        prim("Trunk", "Cylinder", "#6b4f32", pos=(0, h / 2, 0), scale=(1.0, h / 2, 1.0)),
        prim("Canopy", "Sphere", rng.choice(["#2a5f27", "#336b2d", "#2f6f3a"]), pos=(0, h + s * 0.2, 0), scale=(s * 1.5, s, s * 1.4)),
        prim("Canopy Top", "Sphere", rng.choice(["#3c7f34", "#467f30"]), pos=(s * 0.3, h + s * 0.6, -s * 0.2), scale=(s, s * 0.7, s))], offset=-0.5)

def bush(k, x, z):
    s = rng.uniform(2, 4.5)
    return grounded(f"Jungle Bush {k}", x, z, [
        prim("Leaves", "Sphere", rng.choice(["#2f6f2c", "#3c7f34", "#4f8f3a"]), pos=(0, s * 0.3, 0), scale=(s * 1.3, s, s * 1.2)),
        prim("Flowers", "Sphere", rng.choice(["#ef5d8f", "#ffd34d", "#ff7f6e"]), pos=(s * 0.4, s * 0.7, 0), scale=(0.5, 0.5, 0.5))], offset=-0.5)

decorations = []
# Reefs and walls round the quest grounds, leaving open water where the quests are played.
for k in range(18):
    x, z = polar(rng.uniform(48, 105), rng.uniform(0, 360))
    decorations.append(reef(k + 1, x, z))
for k in range(7):
    x, z = polar(rng.uniform(55, 100), k * 51 + rng.uniform(0, 20))
    decorations.append(pillar(k + 1, x, z))
for k in range(4):
    x, z = polar(rng.uniform(65, 95), k * 90 + 30)
    decorations.append(sea_wall(k + 1, x, z))
decorations += [arch(1, -60, 52), arch(2, 70, -48)]
for k in range(10):
    x, z = polar(rng.uniform(40, 110), k * 36 + rng.uniform(0, 18))
    decorations.append(kelp_bed(k + 1, x, z))
# Buoys ride the swell, jellyfish drift up and down, bubbles rise from vents.
for k in range(6):
    x, z = polar(rng.uniform(30, 90), k * 60 + 15)
    decorations.append(obj(f"Buoy {k + 1}", [bob(0.18, round(rng.uniform(1.2, 1.8), 2))], [
        prim("Float", "Sphere", "#e2483a", scale=(1.2, 1.0, 1.2)),
        prim("Band", "Cylinder", "#f4f4f4", pos=(0, 0.1, 0), scale=(1.25, 0.12, 1.25)),
        prim("Mast", "Cylinder", "#f4f4f4", pos=(0, 1.1, 0), scale=(0.12, 0.6, 0.12)),
        prim("Lamp", "Sphere", "#ffe38a", pos=(0, 1.8, 0), scale=(0.35, 0.35, 0.35), unlit=True)],
        position=[round(x, 1), WATER_SURFACE, round(z, 1)]))
for k in range(8):
    x, z = polar(rng.uniform(25, 110), rng.uniform(0, 360))
    colour = rng.choice(["#e7a6e6c0", "#a6c8f2c0", "#f2c1a6c0"])
    decorations.append(obj(f"Drifting Jellyfish {k + 1}", [bob(0.5, round(rng.uniform(2.5, 4), 2)), spin(round(rng.uniform(8, 20), 1))], [
        prim("Bell", "Sphere", colour, scale=(1.1, 0.7, 1.1), unlit=True)] +
        [prim(f"Tentacle {n + 1}", "Cylinder", colour, pos=polar(0.3, n * 90)[:1] + (-0.7,) + polar(0.3, n * 90)[1:],
              scale=(0.06, 0.6, 0.06)) for n in range(4)],
        position=[round(x, 1), round(rng.uniform(44, 56), 1), round(z, 1)]))
for k in range(6):
    x, z = polar(rng.uniform(35, 100), rng.uniform(0, 360))
    bubbles = [prim(f"Bubble {n + 1}", "Sphere", "#dff4ffa0", pos=(rng.uniform(-0.4, 0.4), n * 1.6 + 0.5, rng.uniform(-0.4, 0.4)),
                    scale=(0.3, 0.3, 0.3), unlit=True, extra=[bob(0.9, round(rng.uniform(1.6, 2.4), 2))]) for n in range(5)]
    decorations.append(grounded(f"Bubble Vent {k + 1}", x, z, [prim("Vent", "Cone", "#4a4f55", scale=(1.4, 0.8, 1.4))] + bubbles))
decorations.append(grounded("Sunken Chest", 18, 40, [
    prim("Chest", "Box", "#7a4a22", pos=(0, 0.5, 0), scale=(1.6, 1.0, 1.0)),
    prim("Lid", "Box", "#8d5a2b", pos=(0, 1.1, -0.3), rot=(-35, 0, 0), scale=(1.6, 0.2, 1.0)),
    prim("Gold Coin", "Cylinder", "#ffd34d", pos=(0, 1.9, 0), rot=(90, 0, 0), scale=(0.6, 0.05, 0.6), extra=[spin(90, "rotateZ")])], yaw=20))
# The jungle shore: palms along the beach, bushes behind them, a lighthouse on the point.
for k in range(34):
    x, z = polar(rng.uniform(162, 178), k * (360 / 34) + rng.uniform(-4, 4))
    decorations.append(palm(k + 1, x, z))
for k in range(26):
    x, z = polar(rng.uniform(176, 192), rng.uniform(0, 360))
    decorations.append(bush(k + 1, x, z))
for k in range(30):
    x, z = polar(rng.uniform(186, 198), k * 12 + rng.uniform(-5, 5))
    decorations.append(jungle_tree(k + 1, x, z))
lx, lz = polar(168, 300)
decorations.append(grounded("Lighthouse", lx, lz, [
    prim("Tower", "Cylinder", "#f4f4f4", pos=(0, 7, 0), scale=(3, 7, 3)),
    prim("Stripe", "Cylinder", "#d9483a", pos=(0, 8, 0), scale=(3.05, 1.2, 3.05)),
    prim("Gallery", "Cylinder", "#333a40", pos=(0, 14.2, 0), scale=(3.6, 0.2, 3.6)),
    obj("Lamp", [spin(60)], [prim("Beam", "Box", "#fff3c4c0", pos=(0, 0, 3), scale=(0.6, 0.6, 6), unlit=True),
                            prim("Bulb", "Sphere", "#fff3c4", scale=(1.2, 1.2, 1.2), unlit=True)], position=[0, 15.2, 0]),
    prim("Roof", "Cone", "#d9483a", pos=(0, 16.4, 0), scale=(3.2, 1.6, 3.2))], offset=-0.5, yaw=0))

write("scenes/GamePlay.json", {"objects": [
    obj("Physics", [{"type": "PhysicsLayerRules", "ignore": [{"layerA": HIT_OBJECT_LAYER, "layerB": HIT_OBJECT_LAYER}]}]),
    # Quest successes and failures (and each start of play) go to the analytics service.
    obj("Analytics", [{"type": "FbAnalytics"}]),
    # The player's health, mana and experience in the top-left corner, drawn as an overlay.
    obj("Status Overlay", [{"type": "HealthBarC", "player": "Player",
        "maxHpBar": "panel(#0d2f4dcc,#f2a23a,14,2)", "hpBar": "gradient(#ff7a5c,#c8302a)",
        "mpBar": "gradient(#7ab8ff,#2f6fc0)", "expBar": "solid(#ffd34d)",
        "textStyle": {"fontSize": 30, "fontStyle": "Bold", "textColor": "#ffd34d", "alignment": "MiddleCenter"},
        "hpTextStyle": {"fontSize": 14, "fontStyle": "Bold", "textColor": "#ffffff", "alignment": "MiddleCenter"}}]),
    # Above water there is open sky; below it the camera's Underwater component thickens the air
    # to a blue linear fog from fogStartDistance to fogEndDistance.
    obj("Sea", [{"type": "SceneRenderSettings", "settings": {
        "ambientLight": "#6f8799", "fog": False, "fogMode": "Linear", "fogColor": "#1f6f8b",
        "fogStartDistance": 3, "fogEndDistance": 65, "sky": "Gradient", "skyTop": "#2f6fc0", "skyBottom": "#cfe9f2"}}]),
    # Behind the main camera: the briefing and the close-up hide the main camera, and the sea
    # should stay in view rather than going black.
    obj("Backdrop Camera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#1f6f8b", "fieldOfView": 55,
                             "depth": -10, "farClipPlane": 600}],
        position=[0, SWIM_HEIGHT + 2, -38], rotation=[8, 0, 0]),
    obj("Main Camera", [{"type": "Camera", "clearFlags": "Skybox", "backgroundColor": "#1f6f8b", "fieldOfView": 60, "farClipPlane": 600},
                        {"type": "Underwater", "underwaterLevel": UNDERWATER_BELOW},
                        {"type": "ARPGcameraC", "target": "Player", "targetBody": "Player/Model"}],
        [obj("Underwater Motes", [], [m(f"Mote {i + 1}", "Sphere", "#dff4ff60", pos=(math.cos(i * 1.7) * 1.6, math.sin(i * 2.3) * 0.9, 3 + i * 0.5),
                                       scale=(0.05, 0.05, 0.05), unlit=True) for i in range(8)])],
        tag="MainCamera", position=[0, SWIM_HEIGHT + 2, -36], rotation=[12, 0, 0]),
    obj("Sun", [{"type": "Light", "color": "#fff4dc", "intensity": 1.1}], rotation=[50, -30, 0]),
    terrain,
    water,
    obj("Decorations", [], decorations),
    obj("Wildlife", [], [
        {"template": f"wildlife_{kind}", "name": f"{kind.capitalize()} {n + 1}",
         "position": [x, y, z], "rotation": [0, (n * 71) % 360, 0]}
        for n, (kind, x, y, z) in enumerate([("fish", -20, 2.5, -10), ("fish", -18, 3.0, -8), ("fish", 22, 4.0, 5),
                                             ("fish", 24, 3.5, 8), ("fish", 5, 5.0, 30), ("fish", 8, 4.5, 32),
                                             ("dolphin", -28, 4.0, 20), ("dolphin", 28, 4.5, -20)])
        for y in [SWIM_HEIGHT - 3 + y]]),
    {"template": "player_shark", "name": "Player", "tag": "Player", "active": False, "position": [0, SWIM_HEIGHT, -30],
     "components": [{"type": "StatusC", "characterName": "Tidefang", "atk": 12, "def": 4, "maxHealth": 100, "health": 100},
                    {"type": "AttackTriggerC", "Maincam": "Main Camera", "QM": "Quest Controller",
                     "AttacksLeft": "HUD/GameButtons/HudControls/EnergyBallButton/AttacksLeft"},
                    {"type": "PlayerAnimationC", "runBtn": "HUD/GameButtons/HudControls/RunButton",
                     "walkBtn": "HUD/GameButtons/HudControls/WalkButton"}]},
    obj("Quests", [], levels),
    obj(QM, [qm]),
    hud]})
print("ok", len(table))
