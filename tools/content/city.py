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

SILT = "spots(#ffffff,#cbbd9c,60,4)"
WEATHERED = "spots(#ffffff,#c9c4b8,40,3)"
STONE, STONE_EDGE, ASPHALT, KERB, GRASS, PATH = "#a39d8f", "#c9c2b1", "#3d4046", "#d6d2c8", "#5f9a45", "#d8c9a3"
FACADES = ["#e8d5b5", "#d98f6a", "#8fb8c9", "#f2e6c9", "#c9a0a0", "#a8c49a", "#e3b96a", "#b9a6d1", "#f0f0e8", "#7fa8a0"]
ROOFS = ["#6b4a3a", "#8a3f32", "#4f5a66", "#5a4a42"]


def block(name, x0, x1, z0, z1, top, colour, bottom=FLOOR - 1, tag="Wall", collide=True, texture=None):
    """A solid box spanning x0..x1, z0..z1 and bottom..top; `texture` is (recipe, tiling)."""
    material = {"color": colour}
    if texture: material.update(texture=texture[0], tiling=[texture[1], texture[1]])
    comps = [{"type": "MeshRenderer", "primitive": "Box", "materials": [material]}]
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
    # Mottled silt on the floor and weathered stone on the quay walls, as the swimmer sees them.
    kids = [block("Harbour Floor", -180, 180, -180, 180, FLOOR, "#a09070", bottom=FLOOR - 2, texture=(SILT, 40))]
    for name, (x0, x1, z0, z1) in QUAYS.items():
        kids.append(block(name, x0, x1, z0, z1, QUAY_TOP, STONE, texture=(WEATHERED, 12)))
    # The quay walls' pale coping and the bollards along the water.
    for name, (x0, x1, z0, z1) in QUAYS.items():
        kids.append(flat(f"{name} Coping", x0, x1, z0, z1, STONE_EDGE, thickness=0.03))
        # The wet, weedy band the tide leaves on the quay wall.
        kids.append(block(f"{name} Tide Line", x0 - 0.05, x1 + 0.05, z0 - 0.05, z1 + 0.05, WATER_SURFACE + 0.5, "#55604f",
                          bottom=WATER_SURFACE - 0.6, tag=None, collide=False))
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
# A band of windows: framed panes, one per PANE_WIDTH along the band (whole panes only, so the
# few house widths give a few tilings and the bands still batch).
PANES = "shapes(32, 32, rect 0 0 32 32 0 #eeeae0, rect 4 3 24 26 2 #35607d, rect 5 17 22 11 1 #5b8bab, rect 15 3 2 26 0 #eeeae0)"
PANE_WIDTH = 2.4
AWNINGS = ["#d9483a", "#2f6fc0", "#3aa86b", "#f2c14e", "#7a5aa6"]


def windows(name, width, y, z, height=1.3):
    panes = max(2, round(width * 0.84 / PANE_WIDTH))
    return {**m(name, "Box", "#ffffff", pos=(0, y, z), scale=(panes * PANE_WIDTH, height, 0.05)),
            "components": [{"type": "MeshRenderer", "primitive": "Box",
                            "materials": [{"color": "#ffffff", "texture": PANES, "tiling": [panes, 1]}]}]}


def house(name, x, z, yaw, width, depth, floors, colour, roof, gable=False, shop=None, rooftop=0):
    """A town house: walls, a roof (a slab, or a gable over the street), a band of framed windows
    per floor, a door toward the street, and on a shop an awning over a shop window; tall blocks
    carry a lift house and a water tank on the roof."""
    height = 3 * floors + 1
    front = depth / 2 + 0.02
    kids = [m("Walls", "Box", colour, pos=(0, height / 2, 0), scale=(width, height, depth)),
            m("Cornice", "Box", STONE_EDGE, pos=(0, height - 0.15, 0), scale=(width + 0.3, 0.3, depth + 0.3)),
            m("Door", "Box", "#5a3a2a", pos=(0, 1.1, front), scale=(1.4, 2.2, 0.05))]
    if gable:
        # A box turned 45 degrees along the street: its upper half is the roof's two slopes, its lower half
        # hides inside the walls.
        side = depth / math.sqrt(2)
        kids.append(m("Roof", "Box", roof, pos=(0, height, 0), rot=(45, 0, 0), scale=(width - 0.02, side, side)))
    else:
        kids.append(m("Roof", "Box", roof, pos=(0, height + 0.2, 0), scale=(width + 0.4, 0.4, depth + 0.4)))
    first = 0
    if shop:
        first = 1
        kids += [windows("Shop Window", width - 3, 1.5, front, height=2.0),
                 m("Awning", "Box", shop, pos=(0, 2.9, front + 0.7), rot=(20, 0, 0), scale=(width * 0.9, 0.12, 1.6))]
    for f in range(first, floors):
        kids.append(windows(f"Windows {f + 1}", width, 3 * f + 2.6, front))
    if rooftop:
        kids += [m("Lift House", "Box", "#b8b2a6", pos=(-width * 0.2, height + 1.0, -depth * 0.15), scale=(2.6, 2.0, 2.6)),
                 m("Water Tank", "Cylinder", "#8a8f96", pos=(width * 0.22, height + 1.2, depth * 0.1), scale=(1.8, 1.2, 1.8))]
    return obj(name, [{"type": "BoxCollider", "size": [width, height, depth], "center": [0, height / 2, 0]}], kids,
               position=[r2(x), QUAY_TOP, r2(z)], rotation=[0, yaw, 0], tag="Wall")


def town():
    """Rows of houses between the streets and behind them; parks where the rows break."""
    kids, n = [], 0
    def row(x, z0, z1, yaw, skip=(), shops=False):
        nonlocal n
        z = z0
        while z < z1:
            width = 9 + (n * 7) % 5
            if not any(a <= z <= b for a, b in skip):
                floors = 2 + (n * 5) % 4
                # The harbour road's low houses wear gables over the water; its ground floors are shops.
                kids.append(house(f"House {n + 1}", x, z + width / 2, yaw, width, 10, floors, FACADES[n % len(FACADES)],
                                  ROOFS[n % len(ROOFS)], gable=floors <= 3 and n % 3 != 1,
                                  shop=AWNINGS[n % len(AWNINGS)] if shops and n % 2 == 0 else None))
            z += width + 1
            n += 1
    parks = ((38, 72),)
    # Facing the harbour road, then facing the market street, on each side.
    row(-79, -44, 134, 90, skip=parks, shops=True)
    row(-101, -44, 134, -90, skip=parks)
    row(79, -44, 134, -90, skip=((88, 116),), shops=True)
    row(101, -44, 134, 90, skip=((88, 116),))
    # The old town behind the market streets: taller, the skyline seen from the water.
    for i, x in enumerate((-128, 128)):
        for j in range(9):
            w = 12 + (j * 3) % 5
            kids.append(house(f"Tower {i * 9 + j + 1}", x, -40 + j * 20, 90 if x < 0 else -90, w, 14, 5 + (j * 7 + i) % 5,
                              FACADES[(j + 3 * i) % len(FACADES)], ROOFS[j % len(ROOFS)], rooftop=1))
    # Warehouses along the north quay, behind the harbour front: brick sheds with gables.
    for j, x in enumerate((-52, -34, -16, 16, 34, 52)):
        kids.append(house(f"Warehouse {j + 1}", x, 140, 180, 16, 12, 2, ["#b56a4a", "#8a7a6a", "#6f8796"][j % 3], "#4f5a66",
                          gable=True))
    kids.append(clock_tower(0, 139))
    return obj("Town", [], kids)


def clock_tower(x, z):
    """The harbour master's clock tower at the head of the basin, the city's landmark from the sea."""
    return obj("Clock Tower", [{"type": "BoxCollider", "size": [6, 24, 6], "center": [0, 12, 0]}], [
        m("Shaft", "Box", "#d8c7a4", pos=(0, 11, 0), scale=(6, 22, 6)),
        m("Belfry", "Box", "#b9a47c", pos=(0, 23, 0), scale=(6.6, 2, 6.6)),
        m("Spire", "Cone", "#4f7a6a", pos=(0, 27, 0), scale=(5, 6, 5)),
        m("Clock Face", "Cylinder", "#f4f1e6", pos=(0, 19, -3.05), rot=(90, 0, 0), scale=(3.2, 0.05, 3.2)),
        m("Hands", "Box", "#2f2f33", pos=(0, 19.4, -3.12), rot=(0, 0, 30), scale=(0.25, 1.4, 0.04))],
        position=[x, QUAY_TOP, z], tag="Wall")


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


# --- The harbour seen by day ---------------------------------------------------------------------
# Each city quest opens with a flight over the harbour in daylight, from the open sea past the
# lighthouse to the quest's place, before the dive: the one time the player sees the city whole.
FLYOVER_CAPTIONS = {
    5: "Morning over the harbour. On the west quay the Boathouse Row keeps its doors shut tight.",
    11: "The harbour wakes. Out in the West Basin, something thrashes in the fishing nets.",
    12: "Engines scream across the Marina: the jet-ski gang is out again.",
    15: "The Lock Gates stand open, and the basin pours through the sluices.",
    17: "Behind the east quay's bustle, the Harbour Warehouses hold more than cargo.",
    19: "Raiders have tied up in the East Basin, bold as day.",
}


def flyover_shots(x, z):
    """World-space shots (position, look target, seconds to the next): high over the harbour
    mouth, then sweeping low over the basin to the quest's start point (x, z), facing north."""
    side = 1 if x >= 0 else -1
    return [((-side * 40, WATER_SURFACE + 42, -150), (0, WATER_SURFACE, 50), 3.5),
            ((x * 0.5, WATER_SURFACE + 24, z - 45), (x, WATER_SURFACE + 2, z + 30), 3.0),
            ((x, WATER_SURFACE + 5, z - 14), (x, WATER_SURFACE - 1, z + 24), 2.0)]


def cut_scenes(told=()):
    """The flyover cut scenes (hidden until played, in world space) and the controller's table rows,
    for the city quests not in `told` (those open with a cut scene of their own story)."""
    objects, table = [], []
    for qi in sorted(set(CITY_QUESTS) - set(told)):
        _, _, _, (x, z), _ = CITY_QUESTS[qi]
        shots = flyover_shots(x, z)
        name = f"Harbour Flyover {qi}"
        camera = obj("Camera", [{"type": "Camera", "clearFlags": "Skybox", "backgroundColor": "#1f6f8b", "fieldOfView": 55,
                                 "depth": 5, "farClipPlane": 600},
                                {"type": "CameraPath", "shots": [{"position": [r2(v) for v in p], "lookAt": [r2(v) for v in t],
                                                                  "duration": d} for p, t, d in shots]}],
                     position=[r2(v) for v in shots[0][0]])
        objects.append(obj(name, [], [camera], active=False))
        table.append({"CutScene": f"Cut Scenes/{name}", "UseInLevel": qi, "Description": FLYOVER_CAPTIONS[qi]})
    return objects, table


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


# --- Water and sky ---------------------------------------------------------------------------------
# The basin's water seen from above: a deep harbour green-blue with ripples, nearly opaque so the
# quay walls below the surface do not show through as pale slabs.
RIPPLES = ("shapes(64, 64, rect 0 0 64 64 0 #ffffff, ellipse 14 18 11 1.6 #d2e6ee, ellipse 46 44 13 1.6 #d2e6ee, "
           "ellipse 40 10 7 1.2 #f0fbff, ellipse 12 50 8 1.2 #f0fbff, ellipse 30 30 5 1 #c4dce6)")


def water():
    surface = m("Sea Surface", "Plane", "#2f86aae8", pos=(0, WATER_SURFACE, 0), scale=(40, 1, 40), unlit=True)
    surface["components"][0]["materials"][0].update(texture=RIPPLES, tiling=[48, 48])
    return obj("Water", [], [
        surface,
        # The same sheet seen from below: brighter, where the light comes through.
        m("Sea Surface Underside", "Plane", "#8fd3ecb8", pos=(0, WATER_SURFACE, 0), rot=(180, 0, 0), scale=(40, 1, 40), unlit=True),
        # Swimmers stay in the water: an invisible lid just above the surface.
        obj("Water Ceiling", [{"type": "BoxCollider"}], position=[0, WATER_SURFACE + 1.3, 0], scale=[400, 1, 400])])


SUN_DIRECTION = (0.321, 0.766, -0.557)  # towards the sun: against the "Sun" light's forward (50 down, 30 left)


def sky():
    """The sun where the light comes from, and fair-weather clouds high over the harbour."""
    sx, sy, sz = (v * 430 for v in SUN_DIRECTION)
    kids = [m("Sun Disc", "Sphere", "#fff8dc", pos=(sx, WATER_SURFACE + sy, sz), scale=(30, 30, 30), unlit=True),
            m("Sun Halo", "Sphere", "#fff4c850", pos=(sx, WATER_SURFACE + sy, sz), scale=(56, 56, 56), unlit=True)]
    for i, (x, y, z, w) in enumerate([(-160, 150, 240, 60), (40, 170, 300, 80), (220, 140, 200, 55), (-260, 130, 40, 50),
                                      (260, 160, -40, 70), (-120, 180, -260, 65), (120, 150, 420, 90)]):
        for k, (dx, dy, dz, f) in enumerate([(0, 0, 0, 1.0), (w * 0.45, -4, 6, 0.7), (-w * 0.4, -5, -4, 0.6)]):
            kids.append(m(f"Cloud {i + 1}-{k + 1}", "Sphere", "#fbfdff", pos=(x + dx, y + dy, z + dz),
                          scale=(w * f, w * f * 0.28, w * f * 0.6), unlit=True))
    return obj("Sky", [], kids)


def sailboat(name, x, z, yaw, hull="#f4f4f4", sail="#fbf7ea"):
    return part(name, [m("Hull", "Capsule", hull, pos=(0, 0.1, 0), rot=(90, 0, 0), scale=(1.4, 2.2, 0.7)),
                       m("Deck", "Box", "#b58a5a", pos=(0, 0.45, 0), scale=(1.1, 0.08, 3.2)),
                       m("Mast", "Cylinder", "#d9d9d9", pos=(0, 3.6, 0.3), scale=(0.09, 3.2, 0.09)),
                       m("Mainsail", "Box", sail, pos=(0, 3.6, -0.55), scale=(0.04, 5.2, 1.6)),
                       m("Jib", "Box", sail, pos=(0, 3.0, 1.3), rot=(-22, 0, 0), scale=(0.04, 4.0, 1.0))],
                pos=(x, AFLOAT, z), rot=(0, yaw, 0))


def ferry(name, x, z, yaw):
    """The island ferry waiting at the harbour front: a long white hull, two decks and a funnel."""
    return part(name, [m("Hull", "Box", "#2f4f6f", pos=(0, 0.4, 0), scale=(5, 1.8, 18)),
                       m("Bow", "Cylinder", "#2f4f6f", pos=(0, 0.4, 9), scale=(5, 0.9, 3)),
                       m("Main Deck", "Box", "#f4f4f4", pos=(0, 2.1, -1), scale=(4.6, 1.6, 13)),
                       m("Main Windows", "Box", "#35607d", pos=(0, 2.3, -1), scale=(4.7, 0.6, 12)),
                       m("Bridge", "Box", "#f4f4f4", pos=(0, 3.6, 2.5), scale=(3.6, 1.4, 4)),
                       m("Funnel", "Cylinder", "#d9483a", pos=(0, 4.8, -3), scale=(1.4, 1.4, 1.4)),
                       m("Funnel Band", "Cylinder", "#1e1e22", pos=(0, 6.1, -3), scale=(1.45, 0.2, 1.45))],
                pos=(x, AFLOAT - 0.3, z), rot=(0, yaw, 0))


def cargo_ship(name, x, z, yaw):
    """A freighter leaving the harbour mouth, stacked with containers."""
    boxes = [m(f"Container {i + 1}", "Box", ["#d9483a", "#2f6fc0", "#f2c14e", "#3aa86b", "#e8e0c8"][i % 5],
               pos=((i % 2 - 0.5) * 3.2, 4.2 + (i // 8) * 2.6, -10 + (i // 2 % 4) * 6.2), scale=(3, 2.5, 6))
             for i in range(16)]
    return part(name, [m("Hull", "Box", "#3a3f46", pos=(0, 0.8, 0), scale=(8, 4, 40)),
                       m("Boot Top", "Box", "#a33a2f", pos=(0, -0.9, 0), scale=(8.05, 0.8, 40.05)),
                       m("Bow", "Cylinder", "#3a3f46", pos=(0, 0.8, 20), scale=(8, 2, 6)),
                       m("Bridge House", "Box", "#f4f4f4", pos=(0, 5.5, -16), scale=(7, 6, 5)),
                       m("Bridge Windows", "Box", "#35607d", pos=(0, 7.6, -13.45), scale=(6.6, 0.8, 0.05)),
                       m("Funnel", "Box", "#f2c14e", pos=(0, 9.6, -17), scale=(2, 2.6, 2))] + boxes,
                pos=(x, WATER_SURFACE - 1, z), rot=(0, yaw, 0))


def harbour_craft():
    """Boats that are scenery only (no body, nothing to wreck): yachts at the breakwater and on
    the island's moorings, the ferry at the harbour front, a freighter out at the harbour mouth."""
    kids = [sailboat(f"Yacht {i + 1}", x, z, yaw, sail=s) for i, (x, z, yaw, s) in enumerate([
        (-56, -46, 0, "#fbf7ea"), (-50, -46, 0, "#f6e3c4"), (-44, -46, 0, "#fbf7ea"),
        (-15, 62, 90, "#fbf7ea"), (15, 70, -90, "#e8eef6"), (15, 84, -90, "#fbf7ea")])]
    kids.append(ferry("Island Ferry", 0, 113, 90))
    kids.append(cargo_ship("Freighter", -2, -120, 200))
    return obj("Harbour Craft", [], kids)


def world():
    """Everything of the city but the player, the quests and the HUD."""
    return [water(), sky(), ground(), streets(), town(), parks(), quayside(), harbour_craft(), traffic(), ambient()]
