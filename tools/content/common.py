"""Numbers the scenes share and the object-building helpers every module uses."""

# The jungle sea: the water's surface stands between heights 59 and 60 (the game's water line);
# quests are played a little above the sea floor.
WATER_SURFACE = 59.5
UNDERWATER_BELOW = 60   # the camera's fog starts below this height
SWIM_HEIGHT = 50        # where quests start and their creatures swim
# Hit objects (the hand-written hit_* templates) live on this layer, which never meets itself:
# shots need not notice each other, and a swarm of them would otherwise fill the pair cache.
HIT_OBJECT_LAYER = 8

def obj(name, comps=(), children=(), active=True, **kw):
    o = {"name": name}
    if not active: o["active"] = False
    o.update(kw)
    if comps: o["components"] = list(comps)
    if children: o["children"] = list(children)
    return o

# Motion behaviours on decorations: a back-and-forth bob, and a constant spin.
def bob(dy, seconds, dx=0.0):
    return {"type": "UpDownObjectC", "moveX": dx, "moveY": dy, "moveZ": 0, "duration": seconds}
def spin(dps, axis="rotateY"):
    return {"type": "RotateObjectC", "rotateX": 0, "rotateY": 0, "rotateZ": 0, **{axis: dps}}
def mesh(name, primitive, colour, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    return obj(name, [{"type": "MeshRenderer", "primitive": primitive, "materials": [{"color": colour}]}],
               position=list(pos), rotation=list(rot), scale=list(scale))

def r2(v): return round(v, 3)
def part(name, meshes, pos=(0, 0, 0), rot=(0, 0, 0)):
    return obj(name, [], meshes, position=[r2(v) for v in pos], rotation=[r2(v) for v in rot])
def m(name, primitive, colour, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), unlit=False):
    d = mesh(name, primitive, colour, pos=[r2(v) for v in pos], rot=rot, scale=[r2(v) for v in scale])
    if unlit: d["components"][0]["materials"][0]["unlit"] = True
    return d


# What the minimap shows for each kind of thing (MinimapMarker, packages/minimap): the icon, its
# colour and size on the map, whether it stays pinned to the map's edge when out of range (the
# things the player is looking for), and which draws over which.
MAP_MARKERS = {
    "player": dict(icon="ui/circle", color="#ffffff", size=16, keepOnEdge=False, order=10),
    "enemy": dict(icon="ui/circle", color="#e2483a", size=10, keepOnEdge=False, order=1),
    "objective": dict(icon="ui/icon/target", color="#ffd34d", size=16, keepOnEdge=True, order=5),
    "ally": dict(icon="ui/icon/heart", color="#6fdc8c", size=14, keepOnEdge=True, order=4),
}
def map_marker(kind, active=True):
    """The child that shows its parent on the minimap; the game hides it once the parent has counted."""
    return obj("Map Marker", [{"type": "MinimapMarker", **MAP_MARKERS[kind]}], active=active)
