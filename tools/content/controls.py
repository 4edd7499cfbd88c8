"""The Controls panel: a UI template (templates/controls_panel.json) to place under a Canvas. Its
ControlsPanel component copies the inactive row once per action when the panel first shows (the
actions come from the game, so the list is written once), and its buttons call the component."""
from .common import obj
from .ui import STRETCH, button, image, label, rect, text

WIDTH, HEIGHT = 960, 690
ROW_HEIGHT = 28
ACTIONS_SHOWN = 16          # room for this many rows between the header and the status line
COLUMNS = dict(action=(-335, 240), keys=(-80, 230), pad=(165, 230), conflict=(375, 170))  # centre x, width
TEXT_COLOUR, HEADER_COLOUR, CONFLICT_COLOUR = "#ffffff", "#9fc6db", "#ff8a7a"


def _cell(name, column, t, **kw):
    x, w = COLUMNS[column]
    return label(name, t, rect((0.5, 0.5), pos=(x, 0), size=(w, ROW_HEIGHT - 4)), **kw)


def _slot_button(name, column):
    """A binding's button: shows the input's name; the component wires its click to the rebind."""
    x, w = COLUMNS[column]
    return obj(name, [rect((0.5, 0.5), pos=(x, 0), size=(w, ROW_HEIGHT - 4)), image("ui/rounded", "#2f8fb5"),
                      {"type": "Button"}],
               [label("Label", "", rect(**STRETCH), size=17, bold=True, color=TEXT_COLOUR)])


def row():
    return obj("Row", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, 0), size=(WIDTH - 40, ROW_HEIGHT))], [
        _cell("Action", "action", "", size=19, align="MiddleLeft", color=TEXT_COLOUR),
        _slot_button("Keys", "keys"),
        _slot_button("Pad", "pad"),
        obj("Conflict", [rect((0.5, 0.5), pos=(COLUMNS["conflict"][0], 0), size=(COLUMNS["conflict"][1], ROW_HEIGHT - 4)),
                         text("", size=16, color=CONFLICT_COLOUR, align="MiddleLeft", bold=True)], active=False),
    ], active=False)


def controls_panel():
    header = obj("Header", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -82), size=(WIDTH - 40, ROW_HEIGHT))], [
        _cell("Action", "action", "Action", size=17, bold=True, align="MiddleLeft", color=HEADER_COLOUR),
        _cell("Keys", "keys", "Keyboard and mouse", size=17, bold=True, color=HEADER_COLOUR),
        _cell("Pad", "pad", "Controller", size=17, bold=True, color=HEADER_COLOUR),
        _cell("Conflict", "conflict", "Conflicts", size=17, bold=True, align="MiddleLeft", color=HEADER_COLOUR)])
    rows = obj("Rows", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -82 - ROW_HEIGHT), size=(WIDTH - 40, ROW_HEIGHT * ACTIONS_SHOWN))],
               [row()])
    window = obj("Window", [rect(size=(WIDTH, HEIGHT)), image("ui/rounded", "#0d2f4dee")], [
        label("Title", "Controls", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -18), size=(WIDTH - 60, 56)), size=38, bold=True,
              color="#ffd34d"),
        header, rows,
        label("Status", "", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 84), size=(WIDTH - 60, 44)), size=18, color=HEADER_COLOUR,
              horizontalOverflow="Wrap"),
        button("ResetButton", "Reset to defaults", rect((0.5, 0), pivot=(0.5, 0), pos=(-140, 20), size=(260, 56)), ".",
               "ResetToDefaults", color="#c0563a", size=22),
        button("BackButton", "Back", rect((0.5, 0), pivot=(0.5, 0), pos=(140, 20), size=(260, 56)), ".", "Back",
               color="#3aa86b", size=24)])
    # The dim backdrop fills the screen and takes the pointer, so nothing beneath is clicked.
    return obj("ControlsPanel", [rect(**STRETCH), image("ui/white", "#000000aa"),
                                 {"type": "ControlsPanel", "rowTemplate": "Window/Rows/Row", "list": "Window/Rows",
                                  "rowHeight": ROW_HEIGHT, "status": "Window/Status"}], [window])


def files():
    yield "templates/controls_panel.json", {"object": controls_panel()}
