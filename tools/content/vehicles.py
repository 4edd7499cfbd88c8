"""Vehicles and wreckable buildings for the harbour scenes: a car that drives its waypoints, a boat
and a jet ski that roam the water, and a building with its objective marker. Each is built from
primitives so it reads at a glance, with the health that the damage carrier lowers and the marker
that makes it count for a quest. The root names carry the words the game looks for: a wrecked
"Boat" breaks into pieces, an unmarked "Jet_Ski" still counts in the jet-ski quests."""

from .common import m, obj, part
from .quests import target_arrow


def wheel(name, x, z):
    return part(name, [m("MeshTyre", "Cylinder", "#1e1e22", rot=(0, 0, 90), scale=(0.7, 0.25, 0.7)),
                       m("MeshHub", "Cylinder", "#c9ccd1", rot=(0, 0, 90), scale=(0.35, 0.27, 0.35))], pos=(x, 0.35, z))


def car_meshes(colour):
    return [m("Body", "Box", colour, pos=(0, 0.65, 0), scale=(1.8, 0.6, 3.8)),
            m("Cabin", "Box", colour, pos=(0, 1.2, -0.3), scale=(1.6, 0.55, 2.0)),
            m("Windscreen", "Box", "#8ec7e8", pos=(0, 1.2, 0.72), rot=(-25, 0, 0), scale=(1.5, 0.5, 0.05)),
            m("Rear Window", "Box", "#8ec7e8", pos=(0, 1.2, -1.32), rot=(25, 0, 0), scale=(1.5, 0.45, 0.05)),
            m("Headlight L", "Sphere", "#fff3c4", pos=(-0.6, 0.7, 1.9), scale=(0.3, 0.2, 0.1), unlit=True),
            m("Headlight R", "Sphere", "#fff3c4", pos=(0.6, 0.7, 1.9), scale=(0.3, 0.2, 0.1), unlit=True),
            m("Tail Light L", "Box", "#e2483a", pos=(-0.65, 0.75, -1.91), scale=(0.3, 0.15, 0.04), unlit=True),
            m("Tail Light R", "Box", "#e2483a", pos=(0.65, 0.75, -1.91), scale=(0.3, 0.15, 0.04), unlit=True)] + [
        wheel(f"Wheel {i + 1}", x, z) for i, (x, z) in enumerate([(-0.9, 1.2), (0.9, 1.2), (-0.9, -1.2), (0.9, -1.2)])]


def boat_meshes():
    return [m("Hull", "Capsule", "#f4f4f4", rot=(90, 0, 0), scale=(1.8, 2.4, 0.9)),
            m("Stripe", "Box", "#2f6fc0", pos=(0, 0.05, 0), scale=(1.84, 0.15, 3.6)),
            m("Keel", "Box", "#d9483a", pos=(0, -0.4, 0), scale=(0.3, 0.4, 3.6)),
            m("Cabin", "Box", "#e8e0c8", pos=(0, 0.7, -0.5), scale=(1.2, 0.8, 1.4)),
            m("Cabin Windows", "Box", "#2a4d66", pos=(0, 0.85, -0.5), scale=(1.24, 0.25, 1.2)),
            m("Mast", "Cylinder", "#c9ccd1", pos=(0, 1.7, -0.7), scale=(0.08, 0.9, 0.08)),
            m("Flag", "Box", "#ffd34d", pos=(0.25, 2.4, -0.7), scale=(0.45, 0.3, 0.02), unlit=True)]


def jet_ski_meshes():
    return [m("Hull", "Capsule", "#e2483a", rot=(90, 0, 0), scale=(0.8, 1.3, 0.5)),
            m("Deck", "Box", "#f4f4f4", pos=(0, 0.25, -0.2), scale=(0.7, 0.12, 1.6)),
            m("Seat", "Capsule", "#1e1e22", pos=(0, 0.45, -0.35), rot=(90, 0, 0), scale=(0.4, 0.5, 0.25)),
            m("Column", "Box", "#e2483a", pos=(0, 0.55, 0.45), rot=(-30, 0, 0), scale=(0.3, 0.5, 0.2)),
            m("Handlebar", "Cylinder", "#c9ccd1", pos=(0, 0.8, 0.55), rot=(0, 0, 90), scale=(0.05, 0.4, 0.05))]


def building_meshes(colour, floors):
    height = 1.0 + 2.5 * floors
    windows = [m(f"Window {f + 1}-{i + 1}", "Box", "#2a4d66", pos=(-1.8 + 1.2 * i, 2.0 + 2.5 * f, 3.01), scale=(0.8, 1.1, 0.04))
               for f in range(floors) for i in range(4)]
    return [m("Walls", "Box", colour, pos=(0, height / 2, 0), scale=(6, height, 6)),
            m("Roof", "Box", "#6b4a3a", pos=(0, height + 0.15, 0), scale=(6.4, 0.3, 6.4)),
            m("Water Tank", "Cylinder", "#9aa3ab", pos=(1.6, height + 0.9, -1.4), scale=(0.9, 0.6, 0.9)),
            m("Door", "Box", "#5a3a2a", pos=(0, 1.0, 3.01), scale=(1.0, 2.0, 0.05))] + windows


def marker(marked):
    arrow = target_arrow()
    if not marked: arrow["active"] = False
    return arrow


def vehicle(name, meshes, size, centre_y, health, roaming, route=False, marked=True):
    """A vehicle the player wrecks: a kinematic body, its health, the delayed removal a wreck
    starts, its roaming and, for cars, the route that steers it."""
    comps = [{"type": "BoxCollider", "size": list(size), "center": [0, centre_y, 0]},
             {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
             {"type": "VehicleHealth", "Health": health, "PointingTarget": "Marker"},
             {"type": "DestroyObjectC", "enabled": False, "duration": 2},
             {"type": "MyPatrollingAIScript", **roaming}]
    if route: comps.append({"type": "VehicleMovement", "wayPoints": []})
    return obj(name, comps, [obj("Model", [], meshes), marker(marked)], tag="Vehicle")


def car(colour="#d9483a"):
    # Long stretches between pauses: on its route the waypoints steer it, off it it roams the streets.
    return vehicle("Car", car_meshes(colour), (1.9, 1.6, 3.9), 0.8, 120,
                   {"speed": 6, "idleDuration": 0.5, "moveDuration": 30}, route=True)


def boat():
    return vehicle("Boat", boat_meshes(), (1.8, 1.2, 4.4), 0.1, 100, {"speed": 3, "idleDuration": 1.5, "moveDuration": 5})


def jet_ski():
    # Unmarked: it counts only in the jet-ski quests, by its name.
    return vehicle("Jet_Ski", jet_ski_meshes(), (0.9, 0.8, 2.4), 0.2, 60, {"speed": 7, "idleDuration": 1, "moveDuration": 3},
                   marked=False)


def building(colour="#d8c7a8", floors=3, captive=None):
    """A wreckable building with its marker. In the rescue quests the companion it frees is its
    first child (`captive`, an object with a disabled character controller and FollowPlayer)."""
    height = 1.0 + 2.5 * floors
    marker_obj = target_arrow()
    marker_obj["position"] = [0, height + 2.2, 0]
    kids = ([captive] if captive else []) + [obj("Model", [], building_meshes(colour, floors)), marker_obj]
    # The damage carrier wrecks only what has a body: a kinematic one keeps the building in place.
    return obj("Building", [{"type": "BoxCollider", "size": [6, height, 6], "center": [0, height / 2, 0]},
                            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                            {"type": "VehicleHealth", "Health": 150, "RewardPoints": 100, "PointingTarget": "Marker"}],
               kids, tag="Building")


TEMPLATES = {"vehicle_car": car, "vehicle_boat": boat, "vehicle_jet_ski": jet_ski, "building_wreckable": building}


def files():
    for name, build in TEMPLATES.items():
        yield f"templates/{name}.json", {"object": build()}
