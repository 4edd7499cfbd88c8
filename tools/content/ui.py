"""Interface pieces: rects, images, texts, buttons, panels and dialogs."""
from .common import obj

def rect(amin=(0.5,0.5), amax=None, pivot=(0.5,0.5), pos=(0,0), size=(100,100)):
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}
STRETCH = dict(amin=(0,0), amax=(1,1), size=(0,0))
def image(sprite="ui/rounded", color="#ffffff", **kw):
    d = {"type": "Image", "sprite": sprite, "color": color}
    if sprite.startswith("ui/rounded"): d["imageType"] = "Sliced"  # keep the corners round at any size
    d.update(kw); return d
def text(t, size=24, color="#ffffff", align="MiddleCenter", bold=False, **kw):
    d = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align}
    if bold: d["fontStyle"] = "Bold"
    d.update(kw); return d
def label(name, t, r, **kw):
    return obj(name, [r, text(t, **kw)])
def button(name, caption, r, target, message, color="#f2a23a", size=28, arg=None):
    call = {"target": target, "message": message}
    if arg is not None: call["argument"] = arg
    return obj(name, [r, image("ui/rounded", color), {"type": "Button", "onClick": [call]}],
               [label("Label", caption, rect(**STRETCH), size=size, bold=True, color="#ffffff")])
def video_offer(o):
    """A button asking for a rewarded video: it says so and takes no presses while no video can come."""
    o["components"].append({"type": "VideoOffer"})
    return o
def panel(name, r, children, color="#0d2f4dee", active=True):
    return obj(name, [r, image("ui/rounded", color)], children, active=active)
def camera(bg):
    return obj("Main Camera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": bg}], tag="MainCamera",
               position=[0, 0, -10])

# Inner padding of the HUD's small panels, in reference units.
PAD = 10

def badge(name, field_name, caption, icon, pos):
    """A top-right counter: its icon, a small caption saying what it counts, and the figure."""
    return obj(name, [rect((1, 1), pivot=(1, 1), pos=pos, size=(190, 56)), image("ui/rounded", "#0d2f4dcc")], [
        obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(PAD + 2, 0), size=(34, 34)), image(icon, "#ffd34d")]),
        label("Caption", caption, rect((0, 1), (1, 1), pivot=(0, 1), pos=(56, -5), size=(-56 - PAD, 16)), size=13, bold=True,
              align="UpperLeft", color="#9fc6db"),
        label(field_name, "0 - 0", rect((0, 0), (1, 0), pivot=(0, 0), pos=(56, 4), size=(-56 - PAD, 30)), size=24, bold=True,
              align="MiddleLeft")], active=False)

def dialog(name, title, body_name, body, buttons, active=False, size=(720, 400)):
    children = [
        label("Title", title, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(size[0] - 60, 60)), size=40, bold=True, color="#ffd34d"),
        label(body_name, body, rect(pos=(0, 20), size=(size[0] - 80, size[1] - 190)), size=26, align="MiddleCenter")]
    if body_name == "Score":
        # The run's score is paid out as coins: say so beside the figure.
        children += [
            label("ScoreCaption", "Coins earned", rect(pos=(0, 62), size=(size[0] - 80, 28)), size=20, color="#9fc6db"),
            obj("CoinIcon", [rect(pos=(-70, 20), size=(34, 34)), image("ui/icon/coin", "#ffd34d")])]
    return panel(name, rect(size=size), children + buttons, active=active)
