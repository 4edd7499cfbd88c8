"""The harbour city: its quays, streets, buildings and parks round a harbour basin, the traffic and
the ambient creatures, and the levels of the quests played there.

The city is laid out facing north (+z): the basin runs between the west and east quays up to the
north quay, with a park island in the middle and the open sea to the south beyond a breakwater.
Quays stand 2.5 above the water; the player swims in the basin, so everything a quest asks for is
in the water or at its edge: boathouses on piles at the quay walls, boats and jet skis afloat, kill
zones and netted dolphins below the surface."""
import math

from . import quests, vehicles
from .common import SWIM_HEIGHT, WATER_SURFACE, bob, m, map_marker, obj, part, r2
from .creatures import template_for

FLOOR = 40                       # the basin's floor, as deep as the jungle sea's
QUAY_TOP = WATER_SURFACE + 2.5   # street level
AFLOAT = WATER_SURFACE - 0.2     # where a boat's origin rides
BOATHOUSE_BASE = WATER_SURFACE - 2  # a boathouse's ground floor stands in the water on its piles

STONE, STONE_EDGE, ASPHALT, KERB, GRASS, PATH = "#a39d8f", "#c9c2b1", "#3d4046", "#d6d2c8", "#5f9a45", "#d8c9a3"
FACADES = ["#e8d5b5", "#d98f6a", "#8fb8c9", "#f2e6c9", "#c9a0a0", "#a8c49a", "#e3b96a", "#b9a6d1", "#f0f0e8", "#7fa8a0"]
ROOFS = ["#6b4a3a", "#8a3f32", "#4f5a66", "#5a4a42"]


def block(name, x0, x1, z0, z1, top, colour, bottom=FLOOR - 1, tag="Wall", collide=True):
    """A solid box spanning x0..x1, z0..z1 and bottom..top."""
    comps = [{"type": "MeshRenderer", "primitive": "Box", "materials": [{"color": colour}]}]
    if collide: comps.append({"type": "BoxCollider"})
    o = obj(name, comps, position=[r2((x0 + x1) / 2), r2((bottom + top) / 2), r2((z0 + z1) / 2)],
            scale=[r2(x1 - x0), r2(top - bottom), r2(z1 - z0)])
    if tag: o["tag"] = tag
    return o


def flat(name, x0, x1, z0, z1, colour, y=QUAY_TOP, thickness=0.06):
    """A painted or paved strip lying on the quay (no collider: the quay holds everything up)."""
    return block(name, x0, x1, z0, z1, y + thickness, colour, bottom=y, tag=None, collide=False)


# --- The ground: basin floor, quays, breakwater, lighthouse ---------------------------------------
QUAYS = {  # name: x0, x1, z0, z1
    "West Quay": (-150, -60, -60, 150),
    "East Quay": (60, 150, -60, 150),
    "North Quay": (-60, 60, 120, 150),
    "Park Island": (-12, 12, 55, 95),
}


def ground():
    kids = [block("Harbour Floor", -180, 180, -180, 180, FLOOR, "#8a7d5e", bottom=FLOOR - 2)]
    for name, (x0, x1, z0, z1) in QUAYS.items():
        kids.append(block(name, x0, x1, z0, z1, QUAY_TOP, STONE))
    # The quay walls' pale coping and the bollards along the water.
    for name, (x0, x1, z0, z1) in QUAYS.items():
        kids.append(flat(f"{name} Coping", x0, x1, z0, z1, STONE_EDGE, thickness=0.03))
    kids.append(block("Breakwater", -60, -22, -58, -52, WATER_SURFACE + 1.5, "#8e8a80"))
    kids.append(lighthouse(-22, -55))
    return obj("Harbour", [], kids)


def lighthouse(x, z):
    base = WATER_SURFACE + 1.5
    return part("Lighthouse", [
        m("Tower", "Cylinder", "#f4f4f4", pos=(0, 6, 0), scale=(3, 6, 3)),
        m("Band 1", "Cylinder", "#d9483a", pos=(0, 4, 0), scale=(3.05, 1, 3.05)),
        m("Band 2", "Cylinder", "#d9483a", pos=(0, 9, 0), scale=(3.05, 1, 3.05)),
        m("Lamp", "Sphere", "#fff3c4", pos=(0, 12.8, 0), scale=(2, 2, 2), unlit=True),
        m("Cap", "Cone", "#3a3a3a", pos=(0, 14.3, 0), scale=(2.6, 1.4, 2.6))], pos=(x, base, z))


# --- Streets and traffic ----------------------------------------------------------------------------
# Each quay block has a loop of streets; a car drives its loop corner to corner many times round,
# then roams on (VehicleMovement hands it back to its roaming at the route's end).
LOOPS = {
    "West": [(-68, -50), (-68, 140), (-112, 140), (-112, -50)],
    "East": [(68, -50), (112, -50), (112, 140), (68, 140)],
}
STREET_WIDTH = 8
LAPS = 12


def streets():
    kids = []
    for side, corners in LOOPS.items():
        for i, (a, b) in enumerate(zip(corners, corners[1:] + corners[:1])):
            x0, x1 = sorted((a[0], b[0]))
            z0, z1 = sorted((a[1], b[1]))
            half = STREET_WIDTH / 2
            kids.append(flat(f"{side} Street {i + 1}", x0 - half, x1 + half, z0 - half, z1 + half, ASPHALT))
            # Dashed centre line.
            length = max(x1 - x0, z1 - z0)
            for d in range(int(length // 8)):
                t = (d * 8 + 4) / length
                cx, cz = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
                along_x = x1 - x0 > z1 - z0
                kids.append(flat(f"{side} Line {i + 1}-{d + 1}", cx - (1.5 if along_x else 0.12), cx + (1.5 if along_x else 0.12),
                                 cz - (0.12 if along_x else 1.5), cz + (0.12 if along_x else 1.5), "#f2f0e6", y=QUAY_TOP + 0.06,
                                 thickness=0.02))
    # The harbour front along the north quay joins the two loops.
    kids.append(flat("Harbour Front", -64, 64, 124, 132, ASPHALT))
    return obj("Streets", [], kids)


def waypoints(side, start):
    """The loop's corners, starting at corner `start`, as waypoint objects."""
    corners = LOOPS[side]
    return [obj(f"{side} Corner {k + 1}", [], position=[x, QUAY_TOP + 0.06, z])
            for k, (x, z) in enumerate(corners[start:] + corners[:start])]


CAR_COLOURS = ["#d9483a", "#2f6fc0", "#f2c14e", "#3aa86b", "#f4f4f4", "#7a5aa6"]


def traffic():
    kids, ways = [], []
    for side in LOOPS:
        ways.append(obj(f"{side} Route", [], waypoints(side, 0)))
    for i in range(6):
        side = "West" if i % 2 == 0 else "East"
        n = len(LOOPS[side])
        start = (i // 2) % n
        route = [f"Traffic/Routes/{side} Route/{side} Corner {(start + k) % n + 1}" for k in range(n * LAPS + 1)]
        car = vehicles.car(CAR_COLOURS[i])
        car["name"] = f"Car {i + 1}"
        next(c for c in car["components"] if c["type"] == "VehicleMovement")["wayPoints"] = route
        kids.append(held(car, moving=True))  # street traffic is scenery: wrecking a car counts for nothing
    return obj("Traffic", [], [obj("Routes", [], ways)] + kids)


# --- Buildings and parks ----------------------------------------------------------------------------
def house(name, x, z, yaw, width, depth, floors, colour, roof):
    """A town house: walls, a roof slab, a band of windows per floor and a door toward the street."""
    height = 3 * floors + 1
    kids = [m("Walls", "Box", colour, pos=(0, height / 2, 0), scale=(width, height, depth)),
            m("Roof", "Box", roof, pos=(0, height + 0.2, 0), scale=(width + 0.4, 0.4, depth + 0.4)),
            m("Door", "Box", "#5a3a2a", pos=(0, 1.1, depth / 2 + 0.02), scale=(1.4, 2.2, 0.05))]
    for f in range(floors):
        kids.append(m(f"Windows {f + 1}", "Box", "#2a4d66", pos=(0, 3 * f + 2.6, depth / 2 + 0.02),
                      scale=(width * 0.8, 1.2, 0.05)))
    return obj(name, [{"type": "BoxCollider", "size": [width, height, depth], "center": [0, height / 2, 0]}], kids,
               position=[r2(x), QUAY_TOP, r2(z)], rotation=[0, yaw, 0], tag="Wall")


def town():
    """Rows of houses between the streets and behind them; parks where the rows break."""
    kids, n = [], 0
    def row(x, z0, z1, yaw, skip=()):
        nonlocal n
        z = z0
        while z < z1:
            width = 9 + (n * 7) % 5
            if not any(a <= z <= b for a, b in skip):
                floors = 2 + (n * 5) % 4
                kids.append(house(f"House {n + 1}", x, z + width / 2, yaw, width, 10, floors, FACADES[n % len(FACADES)],
                                  ROOFS[n % len(ROOFS)]))
            z += width + 1
            n += 1
    parks = ((38, 72),)
    # Facing the harbour road, then facing the market street, on each side.
    row(-79, -44, 134, 90, skip=parks)
    row(-101, -44, 134, -90, skip=parks)
    row(79, -44, 134, -90, skip=((88, 116),))
    row(101, -44, 134, 90, skip=((88, 116),))
    # The old town behind the market streets: taller, the skyline seen from the water.
    for i, x in enumerate((-128, 128)):
        for j in range(9):
            w = 12 + (j * 3) % 5
            kids.append(house(f"Tower {i * 9 + j + 1}", x, -40 + j * 20, 90 if x < 0 else -90, w, 14, 5 + (j * 7 + i) % 5,
                              FACADES[(j + 3 * i) % len(FACADES)], ROOFS[j % len(ROOFS)]))
    # Warehouses along the north quay, behind the harbour front.
    for j in range(6):
        kids.append(house(f"Warehouse {j + 1}", -50 + j * 20, 140, 180, 16, 12, 2, ["#b56a4a", "#8a7a6a", "#6f8796"][j % 3], "#4f5a66"))
    return obj("Town", [], kids)


def tree(name, x, z, height=4.0, crown="#3f7d36"):
    return part(name, [m("Trunk", "Cylinder", "#7a5a3a", pos=(0, height / 2, 0), scale=(0.5, height / 2, 0.5)),
                       m("Crown", "Sphere", crown, pos=(0, height + 1.2, 0), scale=(3.4, 3.0, 3.4))], pos=(x, QUAY_TOP, z))


def park(name, x0, x1, z0, z1):
    kids = [flat("Lawn", x0, x1, z0, z1, GRASS, thickness=0.1),
            flat("Path", (x0 + x1) / 2 - 1.5, (x0 + x1) / 2 + 1.5, z0, z1, PATH, y=QUAY_TOP + 0.1, thickness=0.02)]
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    kids.append(part("Fountain", [m("Basin", "Cylinder", "#c9c2b1", pos=(0, 0.4, 0), scale=(5, 0.4, 5)),
                                  m("Pool", "Cylinder", "#5fb3d9", pos=(0, 0.62, 0), scale=(4.4, 0.05, 4.4), unlit=True),
                                  m("Spout", "Cylinder", "#c9c2b1", pos=(0, 1.3, 0), scale=(0.5, 1, 0.5)),
                                  m("Spray", "Sphere", "#dff4ffc0", pos=(0, 2.5, 0), scale=(1.2, 1.4, 1.2), unlit=True)],
                     pos=(cx, QUAY_TOP + 0.1, cz)))
    k = 0
    for i in range(4):
        for s in (-1, 1):
            x = cx + s * (x1 - x0) * 0.3
            z = z0 + (z1 - z0) * (i + 0.5) / 4
            kids.append(tree(f"Tree {k + 1}", x, z, 3.5 + (k % 3) * 0.8, ["#3f7d36", "#4f9a3f", "#2c5c2a"][k % 3]))
            k += 1
    for i, s in enumerate((-1, 1)):
        kids.append(part(f"Bench {i + 1}", [m("Seat", "Box", "#8a5a2b", pos=(0, 0.5, 0), scale=(0.6, 0.1, 2.2)),
                                            m("Back", "Box", "#8a5a2b", pos=(-0.3 * s, 0.9, 0), scale=(0.1, 0.6, 2.2))],
                         pos=(cx + s * 3, QUAY_TOP + 0.1, cz + 7)))
    return obj(name, [], kids)


def parks():
    return obj("Parks", [], [park("Harbour Park", -104, -76, 38, 72), park("East Gardens", 76, 104, 88, 116),
                             park("Island Park", -10, 10, 57, 93)])


def quayside():
    """Bollards and lamps along the water, and the boats moored there (held still)."""
    kids = []
    for i, z in enumerate(range(-50, 120, 12)):
        for s, x in (("W", -61), ("E", 61)):
            kids.append(m(f"Bollard {s}{i + 1}", "Cylinder", "#2f2f33", pos=(x, QUAY_TOP + 0.4, z), scale=(0.4, 0.4, 0.4)))
            if i % 2 == 0:
                kids.append(part(f"Lamp {s}{i + 1}", [m("Post", "Cylinder", "#2f2f33", pos=(0, 2.5, 0), scale=(0.15, 2.5, 0.15)),
                                                      m("Light", "Sphere", "#fff3c4", pos=(0, 5.2, 0), scale=(0.6, 0.6, 0.6), unlit=True)],
                                 pos=(x - 1.5 if s == "W" else x + 1.5, QUAY_TOP, z + 6)))
    moored = []
    for i, (x, z, yaw) in enumerate([(-55, 70, 0), (-55, 90, 0), (55, 60, 180), (55, 74, 180), (-30, 114, 90), (30, 114, 90)]):
        b = vehicles.boat()
        b["name"] = f"Moored Boat {i + 1}"
        b["position"] = [x, AFLOAT, z]
        b["rotation"] = [0, yaw, 0]
        held(b)
        moored.append(b)
    return obj("Quayside", [], kids + moored)


def held(vehicle, moving=False):
    """A vehicle that counts for nothing, its marker gone; unless `moving`, it stays put (moored)."""
    for c in vehicle["components"]:
        if c["type"] == "MyPatrollingAIScript" and not moving: c["freeze"] = True
        if c["type"] == "VehicleHealth": c["PointingTarget"] = None
    vehicle["children"] = [k for k in vehicle["children"] if k["name"] != "Marker"]
    return vehicle


def ambient():
    """Fish in the basin, dolphins at the harbour mouth and jet skis out at sea."""
    kids = []
    for n, (kind, x, y, z) in enumerate([("fish", -30, -3, 10), ("fish", -27, -2.5, 13), ("fish", 20, -2, 40),
                                         ("fish", 24, -3, 44), ("fish", -20, -1.5, 90), ("fish", 30, -2, 100),
                                         ("dolphin", 0, -1, -80), ("dolphin", 40, -0.5, -95)]):
        kids.append({"template": f"wildlife_{kind}", "name": f"Harbour {kind.capitalize()} {n + 1}",
                     "position": [x, SWIM_HEIGHT + y, z], "rotation": [0, (n * 71) % 360, 0]})
    for i, (x, z) in enumerate([(-40, -100), (60, -110)]):
        j = vehicles.jet_ski()
        j["name"] = f"Sea Jet_Ski {i + 1}"
        j["position"] = [x, AFLOAT, z]
        for c in j["components"]:
            if c["type"] == "MyPatrollingAIScript": c.update(speed=3, idleDuration=2, moveDuration=3)
        kids.append(held(j, moving=True))
    return obj("Harbour Life", [], kids)


# --- The city's quests ------------------------------------------------------------------------------
# Quest indices keep their meaning everywhere: the city plays the ones whose rules are about
# buildings, vehicles, kill zones and the revive at the start. Each level is placed in the basin by
# its start point and heading; positions inside are in the level's own space (+z ahead).
def afloat_y():
    return WATER_SURFACE - 0.2 - SWIM_HEIGHT


def boathouse(name, pos, yaw, colour, level_path, captive=None):
    """A wreckable building on piles at the quay wall; its ground floor stands in the water."""
    b = vehicles.building(colour=colour, floors=3, captive=captive)
    b["name"] = name
    b["position"] = [r2(v) for v in pos]
    b["rotation"] = [0, yaw, 0]
    next(c for c in b["components"] if c["type"] == "VehicleHealth")["PointingTarget"] = f"{level_path}/{name}/Marker"
    piles = [m(f"Pile {i + 1}", "Cylinder", "#5a4a3a", pos=(x, -4, z), scale=(0.5, 4, 0.5))
             for i, (x, z) in enumerate([(-2.6, -2.6), (2.6, -2.6), (-2.6, 2.6), (2.6, 2.6)])]
    b["children"].append(obj("Piles", [], piles))
    return b


def afloat(kind, name, pos, level_path, marked=True, roaming=None):
    v = vehicles.boat() if kind == "boat" else vehicles.jet_ski()
    v["name"] = name
    v["position"] = [r2(p) for p in pos]
    for c in v["components"]:
        if c["type"] == "VehicleHealth": c["PointingTarget"] = f"{level_path}/{name}/Marker"
        # Slow drifts: a quest's boats stay about their moorings.
        if c["type"] == "MyPatrollingAIScript": c.update(roaming or {"speed": 1.2, "idleDuration": 3, "moveDuration": 2})
    if kind == "boat" and not marked:
        next(k for k in v["children"] if k["name"] == "Marker")["active"] = False
    return v


def ally(level_path):
    """A dolphin at the player's side for the quest: it finds its master when the level shows."""
    return {"template": "ally_dolphin", "name": "Ally Dolphin", "position": [2, 0, -2],
            "components": [{"type": "AIfriendC", "master": "Player"}]}


def smugglers_boathouses(level_path):
    # The turtle is the level's first child: each wrecked boathouse wakes it.
    kids = [quests.turtle("Caged Turtle", (-8, 2, 30), level_path)]
    kids[0]["components"][0]["enabled"] = False
    for i, z in enumerate((12, 26, 40)):
        kids.append(boathouse(f"Boathouse {i + 1}", (-16, BOATHOUSE_BASE - SWIM_HEIGHT, z), 90, FACADES[i + 2], level_path))
    return kids


def warehouse_rescue(level_path):
    kids = []
    for i, z in enumerate((12, 26, 40)):
        name = f"Warehouse {i + 1}"
        captive = quests.turtle("Captive Turtle", (0, 1, 0), f"{level_path}/{name}")
        captive["components"][0]["enabled"] = False
        kids.append(boathouse(name, (16, BOATHOUSE_BASE - SWIM_HEIGHT, z), -90, FACADES[i + 5], level_path, captive=captive))
    return kids


def jet_ski_gang(level_path):
    y = afloat_y()
    kids = [afloat("jet_ski", f"Jet_Ski {i + 1}", (x, y, z), level_path) for i, (x, z) in enumerate([(-8, 14), (6, 22), (-4, 32)])]
    # Moored with its marker off: wrecking it does not count here.
    kids.append(afloat("boat", "Fishing Boat", (8, y, 38), level_path, marked=False))
    return kids


def harbour_raid(level_path):
    y = afloat_y()
    return [ally(level_path),
            afloat("boat", "Raider Boat 1", (-8, y, 16), level_path), afloat("boat", "Raider Boat 2", (8, y, 30), level_path),
            afloat("jet_ski", "Raider Jet_Ski 1", (2, y, 22), level_path), afloat("jet_ski", "Raider Jet_Ski 2", (-6, y, 36), level_path)]


def sluice_zones(level_path):
    """Glowing rings in the harbour's sluices: swimming through one closes it (a one-shot kill zone
    that counts a checkpoint in this quest)."""
    out = []
    for i, p in enumerate([(-6, 1, 12), (6, 2, 22), (-4, 0, 32), (4, 1, 42)]):
        name = f"Sluice Ring {i + 1}"
        flash = obj("Flash", [], [m("Burst", "Sphere", "#fff3c4a0", scale=(4, 4, 4), unlit=True)], active=False)
        out.append(obj(name, [{"type": "SphereCollider", "isTrigger": True, "radius": 1.8},
                              {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                              {"type": "CollideAndKill", "TargetTag": "Player", "DestroyMe": True,
                               "HitEffect": f"{level_path}/{name}/Flash"}, bob(0.25, 1.5)],
                       [m("Ring", "Cylinder", "#ff9a3a90", rot=(90, 0, 0), scale=(3.2, 0.15, 3.2), unlit=True),
                        m("Core", "Sphere", "#ffd9a0", scale=(0.6, 0.6, 0.6), unlit=True), flash, map_marker("objective")],
                       position=[r2(v) for v in p], tag="KillZone"))
    return out


def netted_dolphins(level_path):
    return quests.dolphins(level_path)


QUEEN_HEALTH = 120  # a fight long enough for the dolphin at the player's side to take part


def dock_queen(level_path):
    kids = [ally(level_path)]
    for j, e in enumerate(["Spider Queen", "Spider Guard"]):
        kids.append(quests.creature(e, j) if template_for(e) else quests.enemy(e, j))
    status = next(c for c in kids[1]["components"] if c["type"] == "StatusC")
    status.update(maxHealth=QUEEN_HEALTH, health=QUEEN_HEALTH)
    return kids


# index: (the briefing, naming the place; targets; what the level holds; start point (x, z); heading)
CITY_QUESTS = {
    5: ("Smugglers hid a turtle behind the Boathouse Row. Wreck their three boathouses and set it free.",
        dict(ObjectsDestroyInLevel=3), smugglers_boathouses, (-40, -30), 0),
    11: ("Two dolphins are caught in nets by the West Basin. Swim to them and set them free.",
         dict(CheckPointsInLevel=2), netted_dolphins, (-36, 58), 0),
    12: ("A jet-ski gang tears round the Marina. Wreck their three jet skis; leave the fishing boat be.",
         dict(ObjectsDestroyInLevel=3), jet_ski_gang, (-25, 18), 0),
    15: ("The sluices of the Lock Gates are open. Swim through the four rings to close them.",
         dict(CheckPointsInLevel=4), sluice_zones, (0, -42), 0),
    17: ("Captives are locked in the Harbour Warehouses. Wreck all three and free everyone inside.",
         dict(ObjectsDestroyInLevel=3), warehouse_rescue, (40, -30), 0),
    19: ("Raiders are moored in the East Basin. With your dolphin, wreck their boats and jet skis in three minutes.",
         dict(ObjectsDestroyInLevel=4, TimeToComplete=180), harbour_raid, (25, 18), 0),
    22: ("The spider queen has made the Old Docks her lair. Your dolphin is with you: end her reign.",
         dict(KillsInLevel=1), dock_queen, (36, 58), 0),
}
# The level numbers of the city's grid (a level number is its quest index + 1).
CITY_LEVELS = sorted(i + 1 for i in CITY_QUESTS)


def rows():
    """The (objective, targets) of the city's quests: their rows in both worlds' tables."""
    return {qi: (entry[0], entry[1]) for qi, entry in CITY_QUESTS.items()}


def levels():
    """The city's level objects, the quest controller's table and each level's pose by quest index:
    the whole table, so that every index means the same quest as in the jungle sea; quests played
    elsewhere have no level here."""
    objects, table, poses = [], [], {}
    for qi, entry in enumerate(quests.QUESTS):
        if qi not in CITY_QUESTS:
            table.append(quests.table_row(None, entry[0], entry[1]))
            continue
        objective, targets, build, (x, z), yaw = CITY_QUESTS[qi]
        level_path = f"Quests/Level{qi}"
        poses[qi] = ([x, SWIM_HEIGHT, z], [0, yaw, 0])
        objects.append(obj(f"Level{qi}", [], build(level_path), active=False, position=poses[qi][0], rotation=poses[qi][1]))
        table.append(quests.table_row(level_path, objective, targets))
    return objects, table, poses


def world():
    """Everything of the city but the player, the quests and the HUD."""
    return [ground(), streets(), town(), parks(), quayside(), traffic(), ambient()]
