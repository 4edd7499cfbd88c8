"""The four-legged player creatures: one rig (player_rig.json) and a row per creature giving its
name, skins and shape. In the rig, null marks what each row gives, and the textures "$skin",
"$hair" and "$costume" stand for the first of the creature's skins of that kind."""
import json, os

# Per creature: its skins (the first is worn by default), the controller's height, the body's
# lift and trunk, the head, tail and leg poses (legs in their order under Body: name, position,
# the leg mesh's position and scale), and the points the attack, the obstruction probes and the
# mouth sit at.
PLAYER_KINDS = {
    "crocodile": dict(
        name="PlayerCrocodile", height=1.0,
        skin=["spots(#4e7d3a,#2e4d22,16,5)", "stripes(#6b8e23,#556b2f,12)", "gradient(#9e9d24,#f0f4c3)"],
        hair=["solid(#33691e)", "solid(#3e5e1e)", "solid(#827717)"],
        costume=["stripes(#ffeb3b,#000000,8)", "spots(#e91e63,#ffffff,8,5)", "checker(#3f51b5,#ffffff,4)"],
        body=[0, 0.45, 0], trunk=("Box", [0.8, 0.45, 2.0]), costume_pose=([0, 0, 0.2], [0.85, 0.25, 0.85]),
        head=[0, 0.05, 1.1], skull=[0.6, 0.3, 0.8], jaw=[0, -0.15, 0.1], jaw_mesh=[0.55, 0.1, 0.75],
        tail=[0, 0, -1.0], tail_mesh=[0.35, 0.9, 0.25], fluke=[0.1, 0.25, 0.5],
        legs=[("FL", [-0.45, -0.1, 0.6], [0, -0.1, 0], [0.18, 0.2, 0.18]),
              ("FR", [0.45, -0.1, 0.6], [0, -0.1, 0], [0.18, 0.2, 0.18]),
              ("BL", [-0.45, -0.1, -0.6], [0, -0.1, 0], [0.2, 0.2, 0.2]),
              ("BR", [0.45, -0.1, -0.6], [0, -0.1, 0], [0.2, 0.2, 0.2])],
        attack_point=[0, 0.5, 1.8], probes=([0, 0.45, 1.5], [-0.6, 0.45, 1.3], [0.6, 0.45, 1.3]), mouth=[0, 0.5, 1.4]),
    # Upright: big hind legs first, small arms in front.
    "dinosaur": dict(
        name="PlayerDinosaur", height=2.2,
        skin=["gradient(#ff8a65,#ffe0b2)", "spots(#7e57c2,#d1c4e9,12,6)", "stripes(#43a047,#2e7d32,8)"],
        hair=["solid(#bf360c)", "solid(#4527a0)", "solid(#1b5e20)"],
        costume=["stripes(#00bcd4,#ffffff,6)", "checker(#ffeb3b,#4caf50,6)", "spots(#ff5722,#ffffff,10,5)"],
        body=[0, 1.1, 0], trunk=("Sphere", [0.9, 1.0, 1.4]), costume_pose=([0, -0.1, 0], [0.95, 0.2, 0.95]),
        head=[0, 0.65, 0.75], skull=[0.5, 0.45, 0.7], jaw=[0, -0.2, 0.1], jaw_mesh=[0.45, 0.1, 0.6],
        tail=[0, 0.1, -0.7], tail_mesh=[0.4, 1.2, 0.4], fluke=[0.15, 0.15, 0.3],
        legs=[("BL", [-0.35, -0.4, -0.1], [0, -0.25, 0], [0.3, 0.5, 0.3]),
              ("BR", [0.35, -0.4, -0.1], [0, -0.25, 0], [0.3, 0.5, 0.3]),
              ("FL", [-0.35, 0.1, 0.55], [0, -0.1, 0], [0.12, 0.2, 0.12]),
              ("FR", [0.35, 0.1, 0.55], [0, -0.1, 0], [0.12, 0.2, 0.12])],
        attack_point=[0, 1.6, 1.5], probes=([0, 1.1, 1.3], [-0.6, 1.1, 1.1], [0.6, 1.1, 1.1]), mouth=[0, 1.6, 1.1]),
}
RIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "player_rig.json")


def _child(o, path):
    for name in path.split("/"):
        o = next(c for c in o["children"] if c["name"] == name)
    return o


def _component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def _fill_textures(o, textures):
    for c in o.get("components", []):
        for mat in c.get("materials", []):
            if mat.get("texture") in textures: mat["texture"] = textures[mat["texture"]]
    for ch in o.get("children", []): _fill_textures(ch, textures)


def _unfilled(value, path=""):
    if value is None: yield path
    elif isinstance(value, dict):
        for k, v in value.items(): yield from _unfilled(v, f"{path}/{value.get('name', k) if k != 'name' else k}")
    elif isinstance(value, list):
        for i, v in enumerate(value): yield from _unfilled(v, f"{path}[{i}]")


def player_template(key):
    k = PLAYER_KINDS[key]
    with open(RIG) as f:
        o = json.load(f)["object"]
    o["name"] = k["name"]
    _component(o, "CharacterController")["height"] = k["height"]
    skins = _component(o, "CreatureSkins")
    skins.update(PlayerTextures=k["skin"], HairTextures=k["hair"], BikiniTextures=k["costume"])
    _fill_textures(o, {"$skin": k["skin"][0], "$hair": k["hair"][0], "$costume": k["costume"][0]})
    body = _child(o, "Model/Body")
    body["position"] = k["body"]
    trunk = _child(body, "Trunk")
    _component(trunk, "MeshRenderer")["primitive"], trunk["scale"] = k["trunk"]
    _child(body, "Costume")["position"], _child(body, "Costume")["scale"] = k["costume_pose"]
    _child(body, "Head")["position"] = k["head"]
    _child(body, "Head/Skull")["scale"] = k["skull"]
    _child(body, "Head/Jaw")["position"] = k["jaw"]
    _child(body, "Head/Jaw/MeshJaw")["scale"] = k["jaw_mesh"]
    _child(body, "Tail")["position"] = k["tail"]
    _child(body, "Tail/MeshTail")["scale"] = k["tail_mesh"]
    _child(body, "Tail/TailTip/Fluke")["scale"] = k["fluke"]
    slots = [c for c in body["children"] if c["name"] is None]
    assert len(slots) == len(k["legs"]), f"the rig has {len(slots)} leg slots"
    for leg, (side, pos, mesh_pos, mesh_scale) in zip(slots, k["legs"]):
        mesh = leg["children"][0]
        leg["name"], leg["position"] = f"Leg{side}", pos
        mesh["name"], mesh["position"], mesh["scale"] = f"MeshLeg{side}", mesh_pos, mesh_scale
    _child(o, "AttackPoint")["position"] = k["attack_point"]
    for name, pos in zip(("PointCentre", "PointLeft", "PointRight"), k["probes"]):
        _child(o, f"ObstructionPoints/{name}")["position"] = pos
    _child(o, "Mouth")["position"] = k["mouth"]
    missing = list(_unfilled(o))
    assert not missing, f"{key}: the rig's {missing} are given by no row"
    assert '"$' not in json.dumps(o), f"{key}: a texture placeholder of the rig is left"
    return f"templates/player_{key}.json", {"object": o}


def files():
    for key in PLAYER_KINDS: yield player_template(key)
