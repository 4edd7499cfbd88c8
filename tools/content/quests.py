"""The quest table and what each quest's level holds: its creatures and, for objective quests,
markers, companions, targets to wreck and fish schools."""
import math

from . import babycare
from .common import SWIM_HEIGHT, WATER_SURFACE, bob, m, map_marker, obj, part, r2
from .creatures import eyes, seal_model, template_for

# Quest table: objective (the typed briefing, which names the quest's place: QUEST_PLACES),
# targets, the creatures of its level and, for objective quests, what the level holds besides them
# (see LEVEL_PROPS). Indices 4 (a chain of checkpoints), 7 (a captive) and 9 (friends to rescue)
# have rules of their own in the game. The entries marked CITY are the harbour city's quests: their
# rows and levels are in city.CITY_QUESTS, and the jungle sea holds no level for them.
CITY = None
QUESTS = [
    ("Two reef sharks prowl the Palm Shallows. Hunt them both down.", dict(KillsInLevel=2), ["Reef Shark", "Reef Shark"]),
    ("Three barracudas guard the Blue Lagoon. Chase them off for good.", dict(KillsInLevel=3), ["Barracuda"] * 3),
    ("A pack of piranhas is terrorising Jungle Cove. Bite all three before the tide turns.",
     dict(KillsInLevel=3, TimeToComplete=120), ["Piranha"] * 3),
    ("Hungry groupers lurk in the Kelp Thicket. Drive off all three.", dict(KillsInLevel=3), ["Grouper"] * 3),
    ("Follow the trail of marker lights down the Buoy Channel.", dict(CheckPointsInLevel=4), [], "marker_chain"),
    CITY,  # 5
    ("Moray eels guard the sunken chest in Treasure Hollow. Clear all four of them out.", dict(KillsInLevel=4),
     ["Moray Eel"] * 4),
    ("Giant spiders hold a baby turtle captive at Spider Rocks. Defeat the three spiders and free it.",
     dict(KillsInLevel=3), ["Giant Spider"] * 3 + ["Jellyfish"], "captive"),
    ("Two hammerhead sharks cruise the Open Sea. Only the sharks matter: defeat them both.", dict(KillsInLevel=2),
     ["Hammerhead Shark", "Hammerhead Shark", "Stingray"]),
    ("Four seal pups have strayed from Seal Beach. Find them and lead them home.", dict(CheckPointsInLevel=4), [], "pups"),
    ("Feast on eight fish in the Kelp Forest.", dict(EatsInLevel=8, eatFish=True), [], "school"),
    CITY,  # 11
    CITY,  # 12
    ("Drive the five sea snakes out of the Coral Gardens.", dict(KillsInLevel=5), ["Sea Snake"] * 5),
    ("Three pirate barracudas raid the Lighthouse Harbour. Stop them within 80 seconds.",
     dict(KillsInLevel=3, TimeToComplete=80), ["Pirate Barracuda"] * 3),
    CITY,  # 15
    ("Wreck the five boats moored at Poachers' Anchorage in under two and a half minutes.",
     dict(ObjectsDestroyInLevel=5, TimeToComplete=150), [], "boats"),
    CITY,  # 17
    ("Orcas are hunting in Orca Channel. Defeat the three orcas.", dict(KillsInLevel=3), ["Orca"] * 3 + ["Seal"]),
    CITY,  # 19
    ("Break the six fishing nets strung across the Jellyfish Drift.", dict(ObjectsDestroyInLevel=6), [], "nets"),
    ("The sea wizard has raised an army at Wizard's Arch: defeat his shark, his spider and the wizard himself.",
     dict(KillsInLevel=3), ["Wizard Shark", "Wizard Spider", "Sea Wizard", "Lantern Fish"]),
    CITY,  # 22
    # Baby-care levels: a nursery stage of its own (tools/content/babycare.py); each finished step
    # of its hint hands is one checkpoint.
    ("Care for the baby at the Nursery Raft: follow the hint hands.", dict(CheckPointsInLevel=4), [], "babycare"),
    ("Bedtime at the Shell Cove Nursery: follow the hint hands.", dict(CheckPointsInLevel=4), [], "babycare"),
]
# The hint hands of each baby-care level, by quest index: the step labels in order (a Crying step
# is finished by the powder).
BABY_CARE_STEPS = {
    23: ["ChangeDiaper", "MouthPiece", "DrinkMilk", "Crying"],
    24: ["DrinkMilk", "MouthPiece", "Crying", "ChangeDiaper"],
}
ENEMY_COLOURS = {"Shark": "#6f8fa8", "Barracuda": "#a8b4b8", "Piranha": "#c8553d", "Eel": "#5c6b3a", "Spider": "#4a3b5c",
                 "Jellyfish": "#d78fd6", "Stingray": "#7a6a58", "Crab": "#d9623b", "Snake": "#3f8f5a", "Orca": "#222831",
                 "Seal": "#8d8d8d", "Anglerfish": "#3b3f6b", "Wizard": "#7b4fc9", "Fish": "#f2c14e", "Queen": "#9c2f6f", "Guard": "#5e3a7a"}
def colour_for(name):
    for k, v in ENEMY_COLOURS.items():
        if k in name: return v
    return "#888888"


def creature(name, i):
    """An enemy of the first quests: a live creature that patrols, chases and bites."""
    tough = 30 + 10 * (i % 3)
    return {"template": template_for(name), "name": name, "tag": "Enemy",
            # Beyond their detect range from the start point: they wait there, in view, for the player.
            "position": [(i % 3) * 5 - 5, 0.5 + (i % 2) * 0.8, 20 + (i // 3) * 3], "rotation": [0, 180, 0],
            "components": [{"type": "StatusC", "characterName": name, "maxHealth": tough, "health": tough, "def": 2, "atk": 5}]}

def enemy(name, i):
    tough = 30 + 10 * (i % 3)
    # Enemies float just ahead of the quest's start point.
    return obj(name, [{"type": "StatusC", "characterName": name, "maxHealth": tough, "health": tough, "def": 2, "atk": 6},
                      {"type": "MeshRenderer", "primitive": "Capsule", "materials": [{"color": colour_for(name)}]}],
               [map_marker("enemy")], tag="Enemy", position=[(i % 3) * 3 - 3, 0.5, 6 + (i // 3) * 3], rotation=[0, 0, 90], scale=[1, 1, 1.6])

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
        m("Core", "Sphere", GLOW_CORE, scale=(0.5, 0.5, 0.5), unlit=True), map_marker("objective")],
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
    return obj(name, [{"type": "CharacterController", "height": 0.6, "radius": 0.5}, follow], [model, map_marker("ally")],
               position=[r2(v) for v in pos], tag=tag)

def pup(name, pos, level_path):
    """A lost seal pup: touching it makes it follow."""
    body = obj("Body", [], seal_model("seal", "#b9b9b9", "#ececec", 0.35, 0.35, 0.9))
    model = obj("Model", [{"type": "Animation", "clips": clip_set(), "clip": "idle", "wrapMode": "Loop"}], [body])
    follow = {"type": "FollowPlayer", "enabled": False, "master": "Player", "mainModel": f"{level_path}/{name}/Model",
              "speed": 4.5, "startFollowDistance": 3, "masterDistance": 2, "movingAnimation": "swim", "idleAnimation": "idle"}
    return obj(name, [{"type": "CharacterController", "height": 0.6, "radius": 0.45}, follow], [model, map_marker("ally")],
               position=[r2(v) for v in pos], tag="Friend")

def target_arrow():
    """The objective marker over a target: while it shows, wrecking the target counts."""
    return obj("Marker", [bob(0.3, 1.2)], [m("Arrow", "Cone", "#ffd34d", rot=(180, 0, 0), scale=(0.5, 0.7, 0.5), unlit=True),
                                           map_marker("objective")],
               position=[0, 2.2, 0])

def wreckable(name, pos, tag, health, meshes, level_path, size, extra=()):
    """A target the player bites apart: its health, the marker that makes it count, a body to hit."""
    return obj(name, [{"type": "BoxCollider", "size": list(size)}, {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                      {"type": "VehicleHealth", "Health": health, "RewardPoints": 40, "PointingTarget": f"{level_path}/{name}/Marker"}]
               + list(extra), meshes + [target_arrow()], position=[r2(v) for v in pos], tag=tag)

def boat_meshes():
    return [m("Hull", "Capsule", "#f4f4f4", rot=(90, 0, 0), scale=(1.6, 2.2, 0.9)),
            m("Keel", "Box", "#d9483a", pos=(0, -0.35, 0), scale=(0.3, 0.4, 3.6)),
            m("Cabin", "Box", "#5f7f9a", pos=(0, 0.6, -0.4), scale=(1.0, 0.7, 1.2))]

def net_meshes():
    strands = [m(f"Strand {i + 1}", "Box", "#d8d0b0", pos=(0, 0, -1.5 + i * 0.5), scale=(0.04, 3.0, 0.04)) for i in range(7)]
    strands += [m(f"Rope {i + 1}", "Box", "#d8d0b0", pos=(0, -1.5 + i * 0.5, 0), scale=(0.04, 0.04, 3.0)) for i in range(7)]
    strands += [m(f"Float {i + 1}", "Sphere", "#e2483a", pos=(0, 1.6, -1.2 + i * 1.2), scale=(0.3, 0.3, 0.3)) for i in range(3)]
    return [m("Mesh", "Box", "#e8e0c080", scale=(0.05, 3.0, 3.0))] + strands

def marker_chain(level_path):
    points = [(0, 0.5, 14), (6, 1.5, 24), (-4, 0.5, 34), (3, 2.0, 44)]
    out = []
    for i, p in enumerate(points):
        nxt = {"NextCheckPoint": f"{level_path}/Marker Light {i + 2}"} if i + 1 < len(points) else {}
        out.append(marker(f"Marker Light {i + 1}", p, extra=[{"type": "ActiveNextCP", **nxt}], active=(i == 0)))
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
                                   {"type": "AiSwimC", "enabled": False}],
                    "children": [map_marker("objective")]})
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

# --- Where the quests are played ------------------------------------------------------------------
# Each place is a spot in the jungle sea (x, z) and the heading the player swims in on. A quest's
# targets gather round its spot: the level is set back from the spot along the heading, so the
# player starts facing the goal with the follow camera behind, well inside the fog's reach. The
# spots keep clear of the solid scenery (pillars, reef rocks, walls and arches of scenery.py) and
# of the beach, where the floor rises to the swimming height.
PLACES = {
    "Palm Shallows": ((92.7, 37.5), 75),
    "Blue Lagoon": ((-88.1, 35.6), 285),
    "Jungle Cove": ((18.1, -102.4), 165),
    "Kelp Thicket": ((-14, -40), 150),
    "Buoy Channel": ((-30, -10), 255),
    "Treasure Hollow": ((18, 36), 300),
    "Spider Rocks": ((-6, 52), 0),
    "Open Sea": ((10, 5), 285),
    "Seal Beach": ((-2.9, 82), 45),
    "Kelp Forest": ((-62.7, -65.6), 225),
    "Coral Gardens": ((28, 49), 165),
    "Lighthouse Harbour": ((60, -78), 165),
    "Poachers' Anchorage": ((-50, 62), 330),
    "Orca Channel": ((53, 84.8), 15),
    "Jellyfish Drift": ((-5, -25), 270),
    "Wizard's Arch": ((72, -40), 165),
    # The baby-care levels start here; their stage faces the default way, as 2D play needs.
    "Nursery Raft": ((20, 45), 0),
    "Shell Cove Nursery": ((-55, -30), 0),
}
# The place of each quest, in quest order (None for the city's quests).
QUEST_PLACES = ["Palm Shallows", "Blue Lagoon", "Jungle Cove", "Kelp Thicket", "Buoy Channel", CITY,
                "Treasure Hollow", "Spider Rocks", "Open Sea", "Seal Beach", "Kelp Forest", CITY, CITY,
                "Coral Gardens", "Lighthouse Harbour", CITY, "Poachers' Anchorage", CITY,
                "Orca Channel", CITY, "Jellyfish Drift", "Wizard's Arch", CITY, "Nursery Raft",
                "Shell Cove Nursery"]

def start_point(place, kids):
    """The level's pose: set back from the place's spot along its heading by the middle of what the
    level holds, so that middle lands on the spot."""
    return start_point_for(*PLACES[place], kids)

def start_point_for(spot, yaw, kids):
    sx, sz = spot
    n = max(len(kids), 1)
    cx = sum(k["position"][0] for k in kids) / n
    cz = sum(k["position"][2] for k in kids) / n
    a = math.radians(yaw)
    # The level's +z is the heading; its +x is to the right (the engine's yaw turns +z to +x).
    x = sx - (cx * math.cos(a) + cz * math.sin(a))
    z = sz - (-cx * math.sin(a) + cz * math.cos(a))
    return round(x, 1), round(z, 1), yaw


LEVEL_PROPS = {"marker_chain": marker_chain, "captive": captive, "pups": pups, "school": school, "dolphins": dolphins,
               "boats": boats, "nets": nets}


# The quest is lost as soon as less than a whole second is left, and its clock shows whole seconds
# rounded down. A countdown started just under a second above the promised time therefore opens
# on the promised figure and lasts the whole promised time, as the briefing says.
COUNTDOWN_GRACE = 1 - 1 / 64


def countdown_start(promised):
    return promised + COUNTDOWN_GRACE


def table_row(level_path, objective, targets):
    """One row of the quest controller's table; a timed quest's clock gets its grace."""
    q = {"Level": level_path, "Objective": objective}
    q.update(targets)
    if q.get("TimeToComplete", 0) > 0:
        q["TimeToComplete"] = countdown_start(q["TimeToComplete"])
    return q


def levels(elsewhere):
    """The quests' level objects, the quest controller's table and each level's pose (position,
    rotation) by quest index. `elsewhere` gives the (objective, targets) of the quests marked CITY,
    which have a row here and no level, so every index means the same quest in both worlds."""
    assert len(QUEST_PLACES) == len(QUESTS), "every quest has its place"
    assert {qi for qi, e in enumerate(QUESTS) if e is CITY} == set(elsewhere), "the city's quests are the CITY rows"
    levels, table, poses = [], [], {}
    for qi, entry in enumerate(QUESTS):
        if entry is CITY:
            table.append(table_row(None, *elsewhere[qi]))
            continue
        objective, targets, enemies = entry[:3]
        level_path = f"Quests/Level{qi}"
        counts = {}
        # What waits to be freed comes first: the game frees the first child of the level.
        if len(entry) > 3 and entry[3] == "babycare":
            kids = [babycare.stage(qi, level_path, BABY_CARE_STEPS[qi])]
        else:
            kids = LEVEL_PROPS[entry[3]](level_path) if len(entry) > 3 else []
        for j, e in enumerate(enemies):
            counts[e] = counts.get(e, 0) + 1
            label_ = f"{e} {counts[e]}" if enemies.count(e) > 1 else e
            kids.append(creature(label_, j) if template_for(e) else enemy(label_, j))
        x, z, yaw = start_point(QUEST_PLACES[qi], kids)
        poses[qi] = ([x, SWIM_HEIGHT, z], [0, yaw, 0])
        levels.append(obj(f"Level{qi}", [], kids, active=False, position=poses[qi][0], rotation=poses[qi][1]))
        table.append(table_row(level_path, objective, targets))

    return levels, table, poses


# --- Cut scenes ------------------------------------------------------------------------------------
# Before a few quests a camera glides over what the quest is about while a caption is typed. The
# level itself is still hidden then, so each cut scene holds a still picture of its own. Shots are
# in the level's space (the start point at the origin, facing +z): position, look target, seconds
# to the next shot.
def cut_marker_lights():
    return [m(f"Light {i + 1}", "Sphere", GLOW_RING, pos=p, scale=(2.6, 2.6, 2.6), unlit=True)
            for i, p in enumerate([(0, 0.5, 14), (6, 1.5, 24), (-4, 0.5, 34), (3, 2.0, 44)])]

def cut_kelp_school():
    return [m(f"Fish {i + 1}", "Sphere", "#f2c14e", pos=(math.cos(i * 0.9) * (4 + i % 3), 1 + math.sin(i * 1.3) * 1.5,
                                                       18 + math.sin(i * 0.9) * (4 + i % 3)),
              rot=(0, i * 40, 0), scale=(0.35, 0.3, 0.7)) for i in range(14)]

def cut_spider_queen():
    legs = [m(f"Leg {i + 1}", "Capsule", "#5e3a7a", pos=(s * 1.8, -0.4, 26 + 1.2 * (i // 2) - 1.8), rot=(0, 0, s * 60),
              scale=(0.25, 1.2, 0.25)) for i, s in ((i, -1 if i % 2 else 1) for i in range(8))]
    return [m("Body", "Sphere", "#9c2f6f", pos=(0, 0, 26), scale=(2.6, 1.6, 3.4)),
            m("Head", "Sphere", "#7a2356", pos=(0, 0.3, 23.6), scale=(1.4, 1.1, 1.2)),
            m("Eye L", "Sphere", "#ffd34d", pos=(-0.35, 0.6, 23.0), scale=(0.25, 0.25, 0.25), unlit=True),
            m("Eye R", "Sphere", "#ffd34d", pos=(0.35, 0.6, 23.0), scale=(0.25, 0.25, 0.25), unlit=True)] + legs

CUT_SCENES = [
    (4, "Marker Lights", "Far out in the bay a trail of lights flickers on, one after another. Someone wants to be found.",
     cut_marker_lights, [((0, 9, -8), (0, 0, 20), 3.0), ((14, 5, 22), (0, 1, 30), 3.0), ((0, 3, 52), (0, 1, 24), 2.0)]),
    (10, "Kelp Forest", "The kelp forest is thick with fish today. A hungry hunter could feast for hours.",
     cut_kelp_school, [((-10, 3, 4), (0, 1, 18), 2.5), ((8, 1, 12), (0, 1, 18), 2.5), ((0, 6, 30), (0, 0, 18), 2.0)]),
    (22, "Spider Queen", "Under the Old Docks the spider queen stirs. Her reign of the harbour ends today.",
     cut_spider_queen, [((0, 6, 4), (0, 0, 26), 3.0), ((-6, 1, 18), (0, 0.5, 25), 2.5), ((0, 1, 20), (0, 0.5, 24), 2.0)]),
]

def cut_scenes(level_poses):
    """The cut-scene objects (hidden until played) and the quest controller's CutScenes table of the
    quests whose levels are in `level_poses` (quest index: pose): each world plays its own."""
    objects, table = [], []
    for qi, name, caption, picture, shots in CUT_SCENES:
        if qi not in level_poses: continue
        position, rotation = level_poses[qi]
        start = shots[0]
        camera = obj("Camera", [{"type": "Camera", "clearFlags": "Skybox", "backgroundColor": "#1f6f8b", "fieldOfView": 55,
                                 "depth": 5, "farClipPlane": 600},
                                {"type": "CameraPath", "shots": [{"position": list(p), "lookAt": list(t), "duration": d}
                                                                 for p, t, d in shots]}],
                     position=list(start[0]))
        objects.append(obj(name, [], [camera] + picture(), active=False, position=position, rotation=rotation))
        table.append({"CutScene": f"Cut Scenes/{name}", "UseInLevel": qi, "Description": caption})
    return obj("Cut Scenes", [], objects), table


# --- Free mode -------------------------------------------------------------------------------------
# The free-mode area: its pose is the player's start point; it holds creatures to hunt, a fish
# school to feed on (where the chosen level lets fish be eaten) and the companion that joins the
# player (the quest controller's first friend).
FREE_MODE = "Free Mode"
FREE_MODE_POSE = ([0, SWIM_HEIGHT, 44], [0, 180, 0])
FREE_MODE_HUNT = ["Reef Shark", "Barracuda", "Grouper", "Piranha", "Barracuda", "Reef Shark"]

def free_mode_area():
    kids = [turtle("Companion", (0, 0, -2), FREE_MODE, waiting=False)]
    counts = {}
    for j, e in enumerate(FREE_MODE_HUNT):
        counts[e] = counts.get(e, 0) + 1
        kids.append(creature(f"{e} {counts[e]}", j) if template_for(e) else enemy(f"{e} {counts[e]}", j))
    kids += school(FREE_MODE)
    position, rotation = FREE_MODE_POSE
    # Free mode lends the third skill slot (key 3, then the skill button) to summoning the ally.
    summon = {"type": "SkillOfferC", "slot": 2, "skill": {
        "skillName": "Summon", "skillPrefab": "hit_summon", "skillAnimation": {"name": "skill2"}, "manaCost": 20,
        "description": "Calls a dolphin that fights at your side; a new call replaces it."}}
    return obj(FREE_MODE, [summon], kids, active=False, position=position, rotation=rotation)
