"""The four-legged player creatures: one rig (player_rig.json) and a row per creature giving its
name, skins and shape. In the rig, null marks what each row gives, and the textures "$skin",
"$hair" and "$costume" stand for the first of the creature's skins of that kind."""
import json, os

# Per creature: its skins (the first is worn by default), the controller's height, the body's
# lift, the head, jaw and tail poses, its legs in their order under Body (name, position, and
# which limb recipe: "leg" or "arm"), and the points the attack, the obstruction probes and the
# mouth sit at. The lofted meshes are the creature's own recipes, creature/<key>/trunk, head, band,
# tail, tailend and its limbs (game/creatures/creature_meshes.cpp); `eye` is (x, y, z, size) of the
# right eye in the head's frame, `jaw_scale` stretches the shared toothy jaw along the snout, and
# `head_top` (y, z) is the top of the head in its frame, where the hats sit; `glasses` (y, z) is
# where the glasses cross the face. The mesh test checks every part and wearable touches the body.
PLAYER_KINDS = {
    "crocodile": dict(
        name="PlayerCrocodile", height=1.0,
        skin=["spots(#4e7d3a,#2e4d22,16,5)", "stripes(#6b8e23,#556b2f,12)", "gradient(#9e9d24,#f0f4c3)"],
        hair=["solid(#33691e)", "solid(#3e5e1e)", "solid(#827717)"],
        costume=["stripes(#ffeb3b,#000000,8)", "spots(#e91e63,#ffffff,8,5)", "checker(#3f51b5,#ffffff,4)"],
        body=[0, 0.45, 0], head=[0, 0.05, 1.1], jaw=[0, -0.15, 0.1], jaw_scale=[1.15, 1.6, 3.4], tail=[0, 0, -1.0],
        eye=(0.15, 0.21, -0.14, 0.14), head_top=(0.245, -0.2), glasses=(0.215, 0.02),
        legs=[("FL", [-0.4, -0.1, 0.6], "leg"), ("FR", [0.4, -0.1, 0.6], "leg"),
              ("BL", [-0.38, -0.1, -0.6], "leg"), ("BR", [0.38, -0.1, -0.6], "leg")],
        attack_point=[0, 0.5, 1.8], probes=([0, 0.45, 1.5], [-0.6, 0.45, 1.3], [0.6, 0.45, 1.3]), mouth=[0, 0.5, 1.4]),
    # Upright: big hind legs first, small arms in front.
    "dinosaur": dict(
        name="PlayerDinosaur", height=2.2,
        skin=["gradient(#ff8a65,#ffe0b2)", "spots(#7e57c2,#d1c4e9,12,6)", "stripes(#43a047,#2e7d32,8)"],
        hair=["solid(#bf360c)", "solid(#4527a0)", "solid(#1b5e20)"],
        costume=["stripes(#00bcd4,#ffffff,6)", "checker(#ffeb3b,#4caf50,6)", "spots(#ff5722,#ffffff,10,5)"],
        body=[0, 1.1, 0], head=[0, 0.65, 0.75], jaw=[0, -0.2, 0.1], jaw_scale=[0.95, 1.6, 2.4], tail=[0, 0.1, -0.7],
        eye=(0.2, 0.13, 0.02, 0.13), head_top=(0.305, -0.1), glasses=(0.2, 0.2),
        legs=[("BL", [-0.35, -0.4, -0.1], "leg"), ("BR", [0.35, -0.4, -0.1], "leg"),
              ("FL", [-0.3, 0.15, 0.32], "arm"), ("FR", [0.3, 0.15, 0.32], "arm")],
        attack_point=[0, 1.6, 1.5], probes=([0, 1.1, 1.3], [-0.6, 1.1, 1.1], [0.6, 1.1, 1.1]), mouth=[0, 1.6, 1.1]),
}
# The wearables' sizes (x, y, z); they sit on `head_top` (hats) or across the face at `glasses`.
HAT_SIZES = {"HatCap": [0.45, 0.12, 0.45], "HatCrown": [0.32, 0.32, 0.32], "HatPirate": [0.6, 0.12, 0.3]}
GLASSES_SIZES = {"GlassesRound": [0.5, 0.12, 0.06], "GlassesStar": [0.55, 0.14, 0.05], "GlassesVisor": [0.6, 0.1, 0.05]}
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
    mesh = lambda part: f"creature/{key}/{part}"
    _component(_child(body, "Trunk"), "MeshRenderer")["mesh"] = mesh("trunk")
    _component(_child(body, "Costume"), "MeshRenderer")["mesh"] = mesh("band")
    _child(body, "Head")["position"] = k["head"]
    _component(_child(body, "Head/Skull"), "MeshRenderer")["mesh"] = mesh("head")
    _child(body, "Head/Jaw")["position"] = k["jaw"]
    _child(body, "Head/Jaw/MeshJaw")["scale"] = k["jaw_scale"]
    ex, ey, ez, size = k["eye"]
    for side, tag in ((-1, "L"), (1, "R")):
        eye = _child(body, f"Head/MeshEye{tag}")
        eye["position"], eye["scale"] = [side * ex, ey, ez], [size] * 3
        eye["rotation"] = [0, 90 - side * 100, 0]  # out to the side, a little forward
    top_y, top_z = k["head_top"]
    for hat in _child(body, "Head/Hats")["children"]:
        sx, sy, sz = HAT_SIZES[hat["name"]]
        hat["position"], hat["scale"] = [0, round(top_y + sy / 2 - 0.03, 3), top_z], [sx, sy, sz]
    gy, gz = k["glasses"]
    for g in _child(body, "Head/Glasses")["children"]:
        g["position"], g["scale"] = [0, gy, gz], GLASSES_SIZES[g["name"]]
    _child(body, "Tail")["position"] = k["tail"]
    _component(_child(body, "Tail/MeshTail"), "MeshRenderer")["mesh"] = mesh("tail")
    _component(_child(body, "Tail/TailTip/MeshTailEnd"), "MeshRenderer")["mesh"] = mesh("tailend")
    slots = [c for c in body["children"] if c["name"] is None]
    assert len(slots) == len(k["legs"]), f"the rig has {len(slots)} leg slots"
    for leg, (side, pos, limb) in zip(slots, k["legs"]):
        m = leg["children"][0]
        leg["name"], leg["position"] = f"Leg{side}", pos
        m["name"] = f"MeshLeg{side}"
        _component(m, "MeshRenderer")["mesh"] = mesh(f"{limb}_{side[1].lower()}")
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
