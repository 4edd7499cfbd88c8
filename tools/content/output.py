"""Where content is read from and written to, and the JSON layout of the generated files."""
import json, os

# Hand-written inputs are always read from content/; generated files go wherever main asks.
CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "content"))
# Every file of content/ written by hand. The generator reads some of them and never writes any;
# the content check fails on a file of content/ that is neither in this list nor generated.
HAND_WRITTEN = (
    "scenes.json", "scenes/Demo.json", "scenes/Showcase.json",
    "templates/burn_fire.json", "templates/cast_flash.json", "templates/damage_popup.json", "templates/exp_pickup.json",
    "templates/hazard_zone.json", "templates/hit_bite.json", "templates/hit_blast.json", "templates/hit_fired_shot.json",
    "templates/hit_melee_swing.json", "templates/hit_spark.json", "templates/hud_controls.json", "templates/open_water.json",
    "templates/player_shark.json",
)


def read_hand_written(rel):
    assert rel in HAND_WRITTEN, rel
    with open(os.path.join(CONTENT, rel)) as f:
        return json.load(f)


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


def write(out, rel, doc):
    assert rel not in HAND_WRITTEN, f"{rel} is written by hand"
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(doc, (bytes, str)):  # a file that is not JSON (the ad configuration, pictures)
        with open(path, "wb") as f:
            f.write(doc.encode() if isinstance(doc, str) else doc)
        return
    with open(path, "w") as f:
        f.write(dumps(doc) + "\n")
