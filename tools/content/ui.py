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
def panel(name, r, children, color="#0d2f4dee", active=True):
    return obj(name, [r, image("ui/rounded", color)], children, active=active)
def camera(bg):
    return obj("Main Camera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": bg}], tag="MainCamera",
               position=[0, 0, -10])

def badge(name, field_name, icon, pos):
    return obj(name, [rect((1, 1), pivot=(1, 1), pos=pos, size=(190, 56)), image("ui/rounded", "#0d2f4dcc")], [
        obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(36, 36)), image(icon, "#ffd34d")]),
        label(field_name, "0 - 0", rect((0, 0), (1, 1), size=(-60, 0), pos=(25, 0)), size=26, bold=True)], active=False)

def dialog(name, title, body_name, body, buttons, active=False, size=(720, 400)):
    return panel(name, rect(size=size), [
        label("Title", title, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(size[0] - 60, 60)), size=40, bold=True, color="#ffd34d"),
        label(body_name, body, rect(pos=(0, 20), size=(size[0] - 80, size[1] - 190)), size=26, align="MiddleCenter")] + buttons,
        active=active)

