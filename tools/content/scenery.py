"""The jungle sea: the terrain, the water and the decorations on and around them."""
import math, random

from .common import WATER_SURFACE, bob, obj, spin

# The ground is shaped at load by SeaTerrain; everything standing on it is placed by x and z and
# lowered onto the surface by SnapToTerrain, so the terrain's numbers can change freely.
def prim(name, primitive, colour, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), extra=(), tag=None, unlit=False):
    m = {"color": colour}
    if unlit: m["unlit"] = True
    kw = dict(position=[round(v, 2) for v in pos], rotation=[round(v, 1) for v in rot], scale=[round(v, 2) for v in scale])
    if tag: kw["tag"] = tag
    return obj(name, [{"type": "MeshRenderer", "primitive": primitive, "materials": [m]}] + list(extra), **kw)
def grounded(name, children, offset=0.0, at=None):
    """A decoration standing on the ground. SnapToTerrain sits on the root, so it lowers the whole
    piece and every template instance carries its own. `at` is (x, z, yaw) for a one-off placed
    here; a template's root is placed by its instances."""
    o = obj(name, [{"type": "SnapToTerrain", "offset": offset}], children)
    if at: o.update(position=[round(at[0], 1), 0, round(at[1], 1)], rotation=[0, at[2], 0])
    return o
def polar(r, a):
    return r * math.cos(math.radians(a)), r * math.sin(math.radians(a))


def terrain():
    return obj("Terrain", [
        {"type": "SeaTerrain", "resolution": 129, "size": 400, "seaFloor": 40, "floorRoughness": 3, "seaRadius": 120,
         "beachWidth": 40, "shoreHeight": 64, "hillHeight": 96, "seed": 11},
        {"type": "TerrainRenderer", "uvTiling": 48, "materials": [{"color": "#ffffff", "texture": "spots(#ffffff,#d9d9d9,60)"}],
         "colorRamp": [{"height01": 0.0, "color": "#7d6d4f"}, {"height01": 0.4, "color": "#b3a071"},
                       {"height01": 0.58, "color": "#d2bf8c"}, {"height01": 0.64, "color": "#eadba8"},
                       {"height01": 0.68, "color": "#86a84c"}, {"height01": 0.76, "color": "#3f7d36"},
                       {"height01": 0.9, "color": "#2c5c2a"}, {"height01": 1.0, "color": "#6f6e5c"}]},
        {"type": "TerrainCollider"}], position=[-200, 0, -200])


def water():
    return obj("Water", [], [
        prim("Sea Surface", "Plane", "#3f9fd0b0", pos=(0, WATER_SURFACE, 0), scale=(40, 1, 40), unlit=True),
        # The same sheet seen from below: brighter, where the light comes through.
        prim("Sea Surface Underside", "Plane", "#8fd3ecb8", pos=(0, WATER_SURFACE, 0), rot=(180, 0, 0), scale=(40, 1, 40), unlit=True),
        # Swimmers stay in the water: an invisible lid just above the surface.
        obj("Water Ceiling", [{"type": "BoxCollider"}], position=[0, WATER_SURFACE + 1.3, 0], scale=[400, 1, 400])])


# Repeated scenery is a few variants per kind, each a template ("scenery_reef_1", ...) built from
# its own seeded dice; the scene places instances of them with a name, a position, a yaw and, for
# the kinds in SCALED, a uniform scale. A variant's dice depend only on its kind, its number and
# the kind's variant count, so a change to the layout or to another kind leaves it as it is.
class Dice(random.Random):
    def __init__(self, kind, n, count):
        super().__init__(f"scenery {kind} {n}")
        self.n, self.count = n, count
    def spread(self, lo, hi):
        """A size from this variant's own slice of lo..hi, so even a few variants cover the range."""
        return lo + (hi - lo) * (self.n - 1 + self.random()) / self.count


CORAL = ["#ff7f6e", "#f2a23a", "#c86fc9", "#ffd34d", "#ef5d8f", "#7fd1c7"]
def reef(d):
    rock_r = d.spread(2.5, 4.5)
    kids = [prim("Rock", "Sphere", d.choice(["#6b6f73", "#7d7a70", "#5b6470"]), pos=(0, rock_r * 0.35, 0),
                 scale=(rock_r * 2.2, rock_r * 1.2, rock_r * 1.8), extra=[{"type": "SphereCollider"}], tag="Wall")]
    for c in range(d.randint(4, 7)):
        a, r = d.uniform(0, 360), d.uniform(0.4, 1.0) * rock_r
        cx, cz = polar(r, a)
        h = d.uniform(0.8, 2.4)
        shape = d.choice(["Cylinder", "Cone", "Sphere"])
        kids.append(prim(f"Coral {c + 1}", shape, d.choice(CORAL), pos=(cx, rock_r * 0.6 + h * 0.4, cz),
                         rot=(d.uniform(-15, 15), 0, d.uniform(-15, 15)),
                         scale=(d.uniform(0.4, 0.9), h if shape != "Sphere" else h * 0.6, d.uniform(0.4, 0.9))))
    return grounded("Reef", kids, offset=-0.6)

def pillar(d):
    h = d.spread(7, 12)
    return grounded("Rock Pillar", [
        prim("Stone", "Capsule", "#5f6670", pos=(0, h / 2, 0), scale=(2.2, h / 2, 2.2), extra=[{"type": "CapsuleCollider"}], tag="Wall"),
        prim("Cap", "Sphere", "#3f8f5a", pos=(0, h + 0.4, 0), scale=(2.6, 0.8, 2.6))], offset=-1)

def sea_wall(d):
    length, h = d.spread(10, 18), d.uniform(4, 7)
    return grounded("Sunken Wall", [
        prim("Blocks", "Box", "#8c8170", pos=(0, h / 2, 0), scale=(length, h, 1.6), extra=[{"type": "BoxCollider"}], tag="Wall"),
        prim("Moss", "Box", "#4f7d3a", pos=(0, h + 0.1, 0), scale=(length * 0.9, 0.25, 1.7))], offset=-0.5)

def arch(d):
    return grounded("Stone Arch", [
        prim("Left Leg", "Box", "#7a756b", pos=(-3.5, 3, 0), scale=(1.6, 6, 3), extra=[{"type": "BoxCollider"}], tag="Wall"),
        prim("Right Leg", "Box", "#7a756b", pos=(3.5, 3, 0), scale=(1.6, 6, 3), extra=[{"type": "BoxCollider"}], tag="Wall"),
        prim("Arch Roof", "Box", "#6d685f", pos=(0, 6.5, 0), scale=(8.8, 1.2, 3.4), extra=[{"type": "BoxCollider"}], tag="Wall")], offset=-0.5)

def kelp_bed(d):
    strands = []
    for n in range(d.randint(5, 9)):
        dx, dz = d.uniform(-4, 4), d.uniform(-4, 4)
        h = d.uniform(6, 14)
        # Each strand sways on its own beat.
        strands.append(prim(f"Kelp {n + 1}", "Cylinder", d.choice(["#2f7d4a", "#3b8f3e", "#4f9a3a"]), pos=(dx, h / 2, dz),
                            scale=(0.35, h / 2, 0.35), extra=[bob(0, round(d.uniform(2.0, 3.5), 2), dx=round(d.uniform(0.15, 0.3), 2))]))
    return grounded("Kelp Bed", strands)

def buoy(d):
    # Buoys ride the swell, each variant on its own period.
    return obj("Buoy", [bob(0.18, round(d.spread(1.2, 1.8), 2))], [
        prim("Float", "Sphere", "#e2483a", scale=(1.2, 1.0, 1.2)),
        prim("Band", "Cylinder", "#f4f4f4", pos=(0, 0.1, 0), scale=(1.25, 0.12, 1.25)),
        prim("Mast", "Cylinder", "#f4f4f4", pos=(0, 1.1, 0), scale=(0.12, 0.6, 0.12)),
        prim("Lamp", "Sphere", "#ffe38a", pos=(0, 1.8, 0), scale=(0.35, 0.35, 0.35), unlit=True)])

JELLY_COLOURS = ["#e7a6e6c0", "#a6c8f2c0", "#f2c1a6c0"]
def jellyfish(d):
    # Jellyfish drift up and down and turn slowly; each variant has a colour of its own.
    colour = JELLY_COLOURS[(d.n - 1) % len(JELLY_COLOURS)]
    return obj("Drifting Jellyfish", [bob(0.5, round(d.uniform(2.5, 4), 2)), spin(round(d.uniform(8, 20), 1))], [
        prim("Bell", "Sphere", colour, scale=(1.1, 0.7, 1.1), unlit=True)] +
        [prim(f"Tentacle {n + 1}", "Cylinder", colour, pos=polar(0.3, n * 90)[:1] + (-0.7,) + polar(0.3, n * 90)[1:],
              scale=(0.06, 0.6, 0.06)) for n in range(4)])

def bubble_vent(d):
    # Bubbles rise from the vent, each on its own beat.
    bubbles = [prim(f"Bubble {n + 1}", "Sphere", "#dff4ffa0", pos=(d.uniform(-0.4, 0.4), n * 1.6 + 0.5, d.uniform(-0.4, 0.4)),
                    scale=(0.3, 0.3, 0.3), unlit=True, extra=[bob(0.9, round(d.uniform(1.6, 2.4), 2))]) for n in range(5)]
    return grounded("Bubble Vent", [prim("Vent", "Cone", "#4a4f55", scale=(1.4, 0.8, 1.4))] + bubbles)

def palm(d):
    h = d.spread(8, 12)
    lean = d.uniform(-12, 12)
    # Fronds fan out from the crown and droop towards their tips.
    fronds = [obj(f"Frond {n + 1}", [], [prim("Blade", "Sphere", d.choice(["#3f8f3e", "#4d9a3a", "#357f35"]),
                                              pos=(0, -0.5, 1.8), rot=(18, 0, 0), scale=(1.0, 0.14, 3.8))],
                  rotation=[0, n * 60 + round(d.uniform(-10, 10)), 0]) for n in range(6)]
    return grounded("Palm", [
        prim("Trunk", "Cylinder", "#8a6a43", pos=(0, h / 2, 0), rot=(lean, 0, 0), scale=(0.6, h / 2, 0.6)),
        obj("Crown", [], fronds + [prim("Coconuts", "Sphere", "#5b4326", scale=(1.0, 0.8, 1.0))],
            position=[0, round(h * math.cos(math.radians(lean)), 2), round(math.sin(math.radians(lean)) * h / 2, 2)])], offset=-0.3)

def jungle_tree(d):
    h, s = d.spread(9, 15), d.uniform(5, 8)
    return grounded("Jungle Tree", [
        prim("Trunk", "Cylinder", "#6b4f32", pos=(0, h / 2, 0), scale=(1.0, h / 2, 1.0)),
        prim("Canopy", "Sphere", d.choice(["#2a5f27", "#336b2d", "#2f6f3a"]), pos=(0, h + s * 0.2, 0), scale=(s * 1.5, s, s * 1.4)),
        prim("Canopy Top", "Sphere", d.choice(["#3c7f34", "#467f30"]), pos=(s * 0.3, h + s * 0.6, -s * 0.2), scale=(s, s * 0.7, s))], offset=-0.5)

def bush(d):
    s = d.spread(2, 4.5)
    return grounded("Jungle Bush", [
        prim("Leaves", "Sphere", d.choice(["#2f6f2c", "#3c7f34", "#4f8f3a"]), pos=(0, s * 0.3, 0), scale=(s * 1.3, s, s * 1.2)),
        prim("Flowers", "Sphere", d.choice(["#ef5d8f", "#ffd34d", "#ff7f6e"]), pos=(s * 0.4, s * 0.7, 0), scale=(0.5, 0.5, 0.5))], offset=-0.5)


# Each repeated kind: its builder and how many variants it comes in. Arches are all alike.
KINDS = {"reef": (reef, 4), "pillar": (pillar, 3), "sea_wall": (sea_wall, 3), "arch": (arch, 1), "kelp_bed": (kelp_bed, 4),
         "buoy": (buoy, 3), "jellyfish": (jellyfish, 3), "bubble_vent": (bubble_vent, 3),
         "palm": (palm, 4), "bush": (bush, 4), "jungle_tree": (jungle_tree, 4)}
# Kinds placed at a uniform scale of SCALE_RANGE, so copies of one variant differ in size too.
SCALED = {"reef", "pillar", "sea_wall", "kelp_bed", "palm", "bush", "jungle_tree"}
SCALE_RANGE = (0.85, 1.15)

def template_name(kind, n):
    return f"scenery_{kind}_{n}"

def files():
    for kind, (build, count) in KINDS.items():
        for n in range(1, count + 1):
            yield f"templates/{template_name(kind, n)}.json", {"object": build(Dice(kind, n, count))}


class Layout:
    """Places instances of the variants; its dice choose where, which variant, the yaw and the scale."""
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.decks = {}
    def variant(self, kind):
        # Dealt from a shuffled deck, so every variant shows up and neighbours seldom match.
        deck = self.decks.setdefault(kind, [])
        if not deck:
            deck.extend(range(1, KINDS[kind][1] + 1))
            self.rng.shuffle(deck)
        return deck.pop()
    def place(self, kind, name, x, z, y=0.0):
        o = {"template": template_name(kind, self.variant(kind)), "name": name,
             "position": [round(x, 1), round(y, 2) if y else 0, round(z, 1)], "rotation": [0, round(self.rng.uniform(0, 360), 1), 0]}
        if kind in SCALED:
            s = round(self.rng.uniform(*SCALE_RANGE), 2)
            o["scale"] = [s, s, s]
        return o


def decorations():
    at = Layout(7)  # the same scenery on every run
    rng, place = at.rng, at.place
    decorations = []
    # Reefs and walls round the quest grounds, leaving open water where the quests are played.
    for k in range(18):
        x, z = polar(rng.uniform(48, 105), rng.uniform(0, 360))
        decorations.append(place("reef", f"Reef {k + 1}", x, z))
    for k in range(7):
        x, z = polar(rng.uniform(55, 100), k * 51 + rng.uniform(0, 20))
        decorations.append(place("pillar", f"Rock Pillar {k + 1}", x, z))
    for k in range(4):
        x, z = polar(rng.uniform(65, 95), k * 90 + 30)
        decorations.append(place("sea_wall", f"Sunken Wall {k + 1}", x, z))
    decorations += [place("arch", "Stone Arch 1", -60, 52), place("arch", "Stone Arch 2", 70, -48)]
    for k in range(10):
        x, z = polar(rng.uniform(40, 110), k * 36 + rng.uniform(0, 18))
        decorations.append(place("kelp_bed", f"Kelp Bed {k + 1}", x, z))
    for k in range(6):
        x, z = polar(rng.uniform(30, 90), k * 60 + 15)
        decorations.append(place("buoy", f"Buoy {k + 1}", x, z, y=WATER_SURFACE))
    for k in range(8):
        x, z = polar(rng.uniform(25, 110), rng.uniform(0, 360))
        decorations.append(place("jellyfish", f"Drifting Jellyfish {k + 1}", x, z, y=round(rng.uniform(44, 56), 1)))
    for k in range(6):
        x, z = polar(rng.uniform(35, 100), rng.uniform(0, 360))
        decorations.append(place("bubble_vent", f"Bubble Vent {k + 1}", x, z))
    decorations.append(grounded("Sunken Chest", [
        prim("Chest", "Box", "#7a4a22", pos=(0, 0.5, 0), scale=(1.6, 1.0, 1.0)),
        prim("Lid", "Box", "#8d5a2b", pos=(0, 1.1, -0.3), rot=(-35, 0, 0), scale=(1.6, 0.2, 1.0)),
        prim("Gold Coin", "Cylinder", "#ffd34d", pos=(0, 1.9, 0), rot=(90, 0, 0), scale=(0.6, 0.05, 0.6), extra=[spin(90, "rotateZ")])],
        at=(18, 40, 20)))
    # The jungle shore: palms along the beach, bushes behind them, a lighthouse on the point.
    for k in range(34):
        x, z = polar(rng.uniform(162, 178), k * (360 / 34) + rng.uniform(-4, 4))
        decorations.append(place("palm", f"Palm {k + 1}", x, z))
    for k in range(26):
        x, z = polar(rng.uniform(176, 192), rng.uniform(0, 360))
        decorations.append(place("bush", f"Jungle Bush {k + 1}", x, z))
    for k in range(30):
        x, z = polar(rng.uniform(186, 198), k * 12 + rng.uniform(-5, 5))
        decorations.append(place("jungle_tree", f"Jungle Tree {k + 1}", x, z))
    lx, lz = polar(168, 300)
    decorations.append(grounded("Lighthouse", [
        prim("Tower", "Cylinder", "#f4f4f4", pos=(0, 7, 0), scale=(3, 7, 3)),
        prim("Stripe", "Cylinder", "#d9483a", pos=(0, 8, 0), scale=(3.05, 1.2, 3.05)),
        prim("Gallery", "Cylinder", "#333a40", pos=(0, 14.2, 0), scale=(3.6, 0.2, 3.6)),
        obj("Lamp", [spin(60)], [prim("Beam", "Box", "#fff3c4c0", pos=(0, 0, 3), scale=(0.6, 0.6, 6), unlit=True),
                                prim("Bulb", "Sphere", "#fff3c4", scale=(1.2, 1.2, 1.2), unlit=True)], position=[0, 15.2, 0]),
        prim("Roof", "Cone", "#d9483a", pos=(0, 16.4, 0), scale=(3.2, 1.6, 3.2))], offset=-0.5, at=(lx, lz, 0)))

    return decorations
