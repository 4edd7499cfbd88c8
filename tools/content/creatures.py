"""The creature templates: enemies and wildlife built from primitives in named parts, posed by
the clips' recipes, with a status, a controller, the AI and its patrol; and the enemies' bite."""
import math

from .common import HIT_OBJECT_LAYER, m, map_marker, obj, part, r2
from .output import read_hand_written
from .ui import STRETCH, image, label, rect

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
def health_canvas(body_height):
    """The creature's own bar, drawn over it in the 3D view; its AI shows it during a chase or a flight."""
    # It fades out towards the screen's edges and stays out from under the HUD's panels.
    return obj("HealthCanvas", [{"type": "Canvas", "renderMode": "WorldSpace", "worldScale": 0.012, "edgeFade": 0.12,
                                 "hideUnderScreenUi": True},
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

# Swimmers wear the lofted meshes of their family (game/creatures/creature_meshes.h): the body,
# tail and tail end in a unit frame scaled by (W, H, L), fins, jaws and eyes in their own frames.
# Where the shaped parts sit on each family's body, in that unit frame (x by W, y by H, z by L):
# the eye (x on the surface, y, z), the jaw's hinge (y, z) and its rest pitch (degrees, negative
# tips the chin up along the snout), the pectoral fins' root (x, y, z), the top fin's root (y, z).
# The mesh test checks each of these parts touches its body.
SWIM_FAMILY = {
    "shark": "shark", "barracuda": "shark", "piranha": "fish", "grouper": "fish", "fish": "fish", "lantern": "fish",
    "anglerfish": "fish", "wizard": "fish", "eel": "eel", "snake": "eel", "orca": "whale", "seal": "whale", "dolphin": "dolphin",
}
FAMILY_PARTS = {
    "shark": dict(eye=(0.25, 0.08, 0.36), jaw=(-0.27, 0.24, -18), pectoral=(0.34, -0.24, 0.12), top=(0.42, 0.02)),
    "fish": dict(eye=(0.33, 0.10, 0.40), jaw=(-0.26, 0.30, -24), pectoral=(0.40, -0.16, 0.14), top=(0.44, 0.02)),
    "eel": dict(eye=(0.36, 0.12, 0.41), jaw=(-0.28, 0.28, -20), pectoral=(0.42, -0.08, 0.26), top=(0.42, -0.06)),
    "whale": dict(eye=(0.40, -0.02, 0.36), jaw=(-0.30, 0.26, -20), pectoral=(0.40, -0.28, 0.20), top=(0.44, 0.0)),
    "dolphin": dict(eye=(0.36, 0.02, 0.30), jaw=(-0.20, 0.30, -6), pectoral=(0.40, -0.28, 0.18), top=(0.44, 0.0)),
}
TAIL_JOINT, TIP_JOINT = -0.18, -0.38  # creature_meshes.h: kTailJoint, kTipJoint
HEAD_PIVOT = 0.3  # z of the head's part in the unit frame
def lofted(name, mesh_name, colours, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """A part drawn with a named mesh recipe; one material per submesh."""
    return obj(name, [{"type": "MeshRenderer", "mesh": mesh_name, "materials": [{"color": c} for c in colours]}],
               position=[r2(v) for v in pos], rotation=[r2(v) for v in rot], scale=[r2(v) for v in scale])
def lofted_eyes(x, y, z, size, white=EYE_WHITE, pupil=PUPIL):
    """Two eyes looking out to the sides and a little forward, sunk a third into the head."""
    r = size / 2
    return [lofted(f"MeshEye{t}", "creature/eye", [white, pupil], pos=(s * (x - r * 0.35), y, z), rot=(0, 90 - s * 105, 0),
                   scale=(size, size, size)) for s, t in ((-1, "L"), (1, "R"))]

def fish_model(key, colour, belly, W, H, L):
    fam = SWIM_FAMILY[key]
    spots = FAMILY_PARTS[fam]
    unit = (W, H, L)
    fin = max(W, H)  # fins keep their own proportions: one size for all three axes
    head_z = L * HEAD_PIVOT
    def rel_head(x, y, z): return (x * W, y * H, (z - HEAD_PIVOT) * L)
    jaw_y, jaw_z, jaw_pitch = spots["jaw"]
    jaw = [lofted("MeshJaw", "creature/jaw/" + ("toothy" if key in TOOTHY else "plain"), [belly, MOUTH, TOOTH], scale=unit)]
    ex, ey, ez = spots["eye"]
    eye_size = max(0.1, min(W, H) * 0.24)
    head = lofted_eyes(ex * W, ey * H, (ez - HEAD_PIVOT) * L, eye_size)
    if key == "orca":  # the white patch behind the eye
        head += [m(f"MeshPatch{t}", "Sphere", belly, pos=(s * W * 0.42, H * 0.12, -L * 0.06), scale=(0.05, H * 0.22, L * 0.12))
                 for s, t in ((-1, "L"), (1, "R"))]
    if key == "anglerfish":  # the lure on its stalk
        head += [m("MeshStalk", "Cylinder", colour, pos=(0, H * 0.55, L * 0.05), rot=(35, 0, 0), scale=(0.04, H * 0.35, 0.04)),
                 m("MeshLure", "Sphere", GLOW, pos=(0, H * 0.8, L * 0.28), scale=(0.16, 0.16, 0.16), unlit=True)]
    if key == "wizard":  # a tall hat with a band and a white beard
        head += [m("MeshHat", "Cone", "#3b2a7a", pos=(0, H * 0.45, 0), scale=(W * 0.75, H * 1.3, W * 0.75)),
                 m("MeshHatBand", "Cylinder", "#ffd34d", pos=(0, H * 0.47, 0), scale=(W * 0.76, 0.03, W * 0.76)),
                 m("MeshBeard", "Cone", "#f2f2f2", pos=(0, -H * 0.45, L * 0.1), rot=(180, 0, 0), scale=(W * 0.4, H * 0.6, W * 0.3))]
    px, py, pz = spots["pectoral"]
    fins = [part(f"Fin{t}", [lofted(f"MeshFin{t}", f"creature/fin/pectoral_{t.lower()}", [colour], scale=(fin, fin, fin))],
                 pos=(s * px * W, py * H, pz * L)) for s, t in ((-1, "L"), (1, "R"))]
    if key == "wizard":  # the staff rides the right fin, its orb glowing
        fins[1]["children"] += [m("MeshStaff", "Cylinder", "#7a5a3a", pos=(W * 0.55, H * 0.2, L * 0.1), scale=(0.035, H * 0.8, 0.035)),
                                m("MeshOrb", "Sphere", "#b58cff", pos=(W * 0.55, H * 1.0, L * 0.1), scale=(0.2, 0.2, 0.2), unlit=True)]
    ty, tz = spots["top"]
    top = []
    if key in ("shark", "orca", "dolphin"):
        tall = "dorsal_tall" if key == "orca" else "dorsal"
        top = [part("FinTop", [lofted("MeshFinTop", f"creature/fin/{tall}", [colour], scale=(fin, fin * 1.2, fin * 1.2))],
                    pos=(0, ty * H, tz * L))]
    elif key in ("eel", "snake", "barracuda", "grouper", "piranha", "fish", "lantern"):
        top = [lofted("MeshRidge", "creature/fin/ridge", [colour], pos=(0, ty * H, tz * L), scale=(fin, fin, L))]
    if key in FLUKE_TAIL: tail_fin = "fluke"
    elif key in FORKED_TAIL: tail_fin = "forked"
    else: tail_fin = "paddle"  # eels, snakes, groupers: a rounded paddle
    tip = [lofted("MeshTailEnd", f"creature/{fam}/tailend", [colour], scale=unit),
           lofted("MeshTailFin", f"creature/fin/{tail_fin}", [colour], scale=(fin, fin, fin))]
    body = [lofted("Trunk", f"creature/{fam}/body", [colour, belly], scale=unit)]
    if key == "lantern":  # glowing spots along the flanks
        body += [m(f"MeshGlow{i + 1}", "Sphere", GLOW, pos=(s * W * 0.44, -H * 0.05, L * (0.2 - 0.13 * (i // 2))), scale=(0.07, 0.07, 0.07), unlit=True)
                 for i, s in enumerate([-1, 1] * 3)]
    tail = part("Tail", [lofted("MeshTailStem", f"creature/{fam}/tail", [colour, belly], scale=unit),
                         part("TailTip", tip, pos=(0, 0, (TIP_JOINT - TAIL_JOINT) * L))], pos=(0, 0, TAIL_JOINT * L))
    jaw_part = part("Jaw", jaw, pos=rel_head(0, jaw_y, jaw_z), rot=(jaw_pitch, 0, 0))
    return body + [part("Head", head + [jaw_part], pos=(0, 0, head_z))] + fins + top + [tail]

def spider_model(key, colour, belly, W, H, L):
    unit = (W, H, L)
    crown = []
    if key == "queen":
        crown = [m(f"MeshCrown{i + 1}", "Cone", "#ffd34d", pos=(0.22 * math.cos(i * 1.2566), H * 0.42, 0.22 * math.sin(i * 1.2566)),
                   scale=(0.1, 0.22, 0.1)) for i in range(5)]
        crown.append(m("MeshCrownBand", "Cylinder", "#ffd34d", pos=(0, H * 0.34, 0), scale=(0.5, 0.03, 0.5)))
    # Eight red eyes in two rows on the front of the head (the head's part sits at z = 0.32).
    glints = [lofted(f"MeshEye{i + 1}" if i >= 2 else f"MeshEye{'LR'[i]}", "creature/eye", ["#ff3b3b", "#5a0b0b"],
                     pos=((i % 4 - 1.5) * W * 0.12, H * (0.1 + 0.08 * (i // 4)), L * 0.1 - abs(i % 4 - 1.5) * L * 0.02),
                     rot=(0, -90, 0), scale=(0.07, 0.07, 0.07)) for i in range(8)]
    fangs = [lofted("MeshJaw", "creature/spider/fangs", [colour, colour, TOOTH], scale=(W * 1.2, H * 1.2, L * 0.8))]
    legs = []
    for i in range(4):
        z = L * (0.3 - i * 0.07)
        for s, t in ((-1, "L"), (1, "R")):
            splay = (i - 1.5) * 22
            legs.append(part(f"Leg{t}{i + 1}", [lofted(f"MeshLeg{t}{i + 1}", f"creature/spider/leg_{t.lower()}", [colour],
                                                       scale=(W * 1.2, W * 1.2, W * 1.2))],
                             pos=(s * W * 0.2, 0, z), rot=(0, s * splay, 0)))
    return [lofted("Trunk", "creature/spider/body", [colour, belly], scale=unit),
            part("Head", glints + crown + [part("Jaw", fangs, pos=(0, -H * 0.1, L * 0.12))], pos=(0, 0, L * 0.32))] + legs

def crab_model(key, colour, belly, W, H, L):
    shell = (W * 1.6, H * 0.75, L * 0.85)
    claws = [part(f"Fin{t}", [lofted(f"MeshFin{t}", f"creature/crab/claw_{t.lower()}", [colour])], pos=(s * W * 0.5, 0, L * 0.22))
             for s, t in ((-1, "L"), (1, "R"))]
    legs = [part(f"Leg{t}{i + 1}", [lofted(f"MeshLeg{t}{i + 1}", f"creature/crab/leg_{t.lower()}", [colour])],
                 pos=(s * W * 0.62, 0, L * (0.08 - i * 0.13)), rot=(0, s * (i - 1) * 18, 0)) for i in range(3) for s, t in ((-1, "L"), (1, "R"))]
    stalks = [m(f"MeshStalk{t}", "Cylinder", colour, pos=(s * 0.12, H * 0.22, 0), scale=(0.03, 0.08, 0.03)) for s, t in ((-1, "L"), (1, "R"))]
    eyes_on_stalks = [lofted(f"MeshEye{t}", "creature/eye", [EYE_WHITE, PUPIL], pos=(s * 0.12, H * 0.3 + 0.02, 0.0), rot=(0, -90, 0),
                             scale=(0.09, 0.09, 0.09)) for s, t in ((-1, "L"), (1, "R"))]
    mouth = [lofted("MeshJaw", "creature/jaw/plain", [belly, MOUTH, TOOTH], scale=(0.5, 0.6, 0.5))]
    return [lofted("Trunk", "creature/crab/shell", [colour, belly], scale=shell),
            part("Head", stalks + eyes_on_stalks + [part("Jaw", mouth, pos=(0, -H * 0.12, -L * 0.02))], pos=(0, 0, L * 0.3))] + claws + legs

def jelly_model(key, colour, belly, W, H, L):
    see_through = colour + "c8"
    tentacles = [part(f"Leg{i + 1}", [lofted(f"MeshTentacle{i + 1}", "creature/jelly/tentacle", [belly + "b0"], scale=(1, H * 1.1, 1))],
                      pos=(W * 0.32 * math.cos(i * 1.047), -H * 0.02, W * 0.32 * math.sin(i * 1.047))) for i in range(6)]
    bell = lofted("Trunk", "creature/jelly/bell", [see_through], pos=(0, H * 0.05, 0), scale=(W * 1.3, H * 0.8, W * 1.3))
    bell["components"][0]["materials"][0]["unlit"] = True
    return [bell, part("Head", [m("MeshCore", "Sphere", GLOW, pos=(0, H * 0.2, 0), scale=(W * 0.4, H * 0.3, W * 0.4), unlit=True)])] + tentacles

def ray_model(key, colour, belly, W, H, L):
    unit = (W, H, L)
    wings = [part(f"Fin{t}", [lofted(f"MeshFin{t}", f"creature/ray/wing_{t.lower()}", [colour, belly], scale=(W * 1.1, H, L))],
                  pos=(s * W * 0.3, 0, 0)) for s, t in ((-1, "L"), (1, "R"))]
    tail = part("Tail", [lofted("MeshTailStem", "creature/ray/whip", ["#d9d0b8"], scale=(1, 1, L)),
                         part("TailTip", [lofted("MeshTailFin", "creature/ray/barb", ["#d9d0b8"])], pos=(0, 0.02, -L * 0.8))],
                pos=(0, 0, -L * 0.4))
    head = lofted_eyes(W * 0.2, H * 0.42, 0, 0.09)
    mouth = [lofted("MeshJaw", "creature/jaw/plain", [belly, MOUTH, TOOTH], scale=(W * 0.5, H, L * 0.4))]
    return [lofted("Trunk", "creature/ray/body", [colour, belly], scale=unit),
            part("Head", head + [part("Jaw", mouth, pos=(0, -H * 0.3, 0.0))], pos=(0, 0, L * 0.3))] + wings + [tail]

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
        return f"templates/{name}.json", {"object": obj(name.replace("_", " ").title().replace(" ", ""), [controller, patrol], [model], tag=tag)}
    return f"templates/{prefix}_{key}.json", {"object": obj(f"{'Wildlife' if passive else 'Enemy'}{key.capitalize()}",
        [controller, {"type": "StatusC", "maxHealth": 30, "health": 30, "def": 2, "atk": 5}, ai, patrol, bar],
        [model, obj("AttackPoint", [], position=[0, 0, round(sz * 0.6, 2)]), health_canvas(sy)]
        + ([] if passive else [map_marker("enemy")]), tag=tag)}


def template_for(name):
    if "queen" in name.lower(): return "enemy_queen"
    for k in ENEMY_KINDS:
        if k in name.lower(): return f"enemy_{k}"
    return None


def enemy_bite():
    """Creatures bite like the player does, but softer and without draining: several of them at
    once must stay a fair fight for a 100-health player. The player's hand-written bite is read
    and its copy written as a template of its own."""
    enemy_bite = read_hand_written("templates/hit_bite.json")
    enemy_bite["object"]["name"] = "Enemy Bite"
    assert enemy_bite["object"]["layer"] == HIT_OBJECT_LAYER
    bite_status = [c for c in enemy_bite["object"]["components"] if c["type"] == "BulletStatusC"]
    assert len(bite_status) == 1, "hit_bite needs one BulletStatusC"
    bite_status[0].update(damage=1, damageMax=4, drainHp=0)
    return "templates/hit_enemy_bite.json", enemy_bite


# --- The allied companion: the summoning skill's pet -----------------------------------------
# Warm aqua with a gold belly and a green bar: no enemy wears these, so a friend reads at a glance.
ALLY_COLOUR, ALLY_BELLY, ALLY_BAR = "#36c9c6", "#ffd36e", "#4cd964"
ALLY_SCALE = (0.45, 0.45, 1.3)

def ally_template():
    """A dolphin that serves its summoner: it bites the nearest enemy with the player's side of
    hits, dashing into each bite, and leaves a short flash when it dies or is replaced."""
    enemy_colours = {c for kind in ENEMY_KINDS.values() for c in kind[:2]}
    assert not {ALLY_COLOUR, ALLY_BELLY} & enemy_colours, "the ally must not wear an enemy's colours"
    sx, sy, sz = ALLY_SCALE
    clips = [{"name": "idle", "length": 2.0, "wrapMode": "Loop", "recipe": "Idle"},
             {"name": "swim", "length": 0.8, "wrapMode": "Loop", "recipe": "Swim"},
             {"name": "bite1", "length": 0.45, "wrapMode": "Once", "recipe": "Bite"},
             {"name": "eat", "length": 0.8, "wrapMode": "Once", "recipe": "Bite", "amplitude": 0.6},
             {"name": "hurt", "length": 0.5, "wrapMode": "Once", "recipe": "Hurt"}]
    model = obj("Model", [{"type": "Animation", "clips": clips, "clip": "swim", "wrapMode": "Loop"}],
                [creature_model("dolphin", ALLY_COLOUR, ALLY_BELLY, ALLY_SCALE)])
    ai = {"type": "AIfriendC", "mainModel": "Model", "attackPoint": "AttackPoint", "attackPrefab": "hit_ally_bite",
          "movingAnimation": "swim", "idleAnimation": "idle", "eatAnimation": "eat", "attackAnimation": ["bite1"],
          "hurtAnimation": "hurt", "attackType": "MeleeDash",
          # A bite reaches about a body length: the ally closes in before each series.
          "approachDistance": 2.2, "detectRange": 25, "lostSight": 60, "speed": 4.5}
    canvas = health_canvas(sy)
    fill = next(c for c in canvas["children"][1]["children"][0]["components"] if c["type"] == "Image")
    fill["color"] = ALLY_BAR
    bar = {"type": "HealthBar1", "NameText": "HealthCanvas/Name", "_healthSlider": "HealthCanvas/Bar/Fill"}
    return "templates/ally_dolphin.json", {"object": obj("AllyDolphin", [
        {"type": "CharacterController", "height": round(sy * 1.6, 2), "radius": sx},
        {"type": "StatusC", "maxHealth": 60, "health": 60, "def": 3, "atk": 6, "deathBody": "cast_flash"}, ai, bar],
        [model, obj("AttackPoint", [], position=[0, 0, round(sz * 0.6, 2)]), canvas], tag="Ally")}


def ally_bite():
    """The ally bites like the player, a little softer and without draining."""
    bite = read_hand_written("templates/hit_bite.json")
    bite["object"]["name"] = "Ally Bite"
    carrier = [c for c in bite["object"]["components"] if c["type"] == "BulletStatusC"]
    assert len(carrier) == 1, "hit_bite needs one BulletStatusC"
    carrier[0].update(damage=4, damageMax=9, drainHp=0)
    return "templates/hit_ally_bite.json", bite


def summon_hit():
    """The summoning skill's hit object: its carrier names the caster, whose new companion it makes."""
    return "templates/hit_summon.json", {"object": obj("SummonHit", [
        {"type": "BulletStatusC", "damage": 0, "damageMax": 1},
        {"type": "SpawnPetC", "petPrefab": "ally_dolphin", "additionY": 0.3}])}


def files():
    yield enemy_bite()
    yield ally_bite()
    yield ally_template()
    yield summon_hit()
    for k in ENEMY_KINDS: yield enemy_template(k)
    for k, v in WILDLIFE_KINDS.items(): yield enemy_template(k, passive=v)
    yield enemy_template("fish", passive=WILDLIFE_KINDS["fish"], with_ai=False, name="school_fish")
