"""The settings screen: one piece laid over the main menu and over the gameplay HUD (opened from the
pause panel, which stays under it, so the game stays paused). Its behaviour is the game's
`SettingsScreen` (game/shell/settings_screen.h); each row is named by its settings key, which the
component finds it by and sends with the row's down and up buttons."""
from .common import obj
from .ui import STRETCH, button, image, label, panel, rect

CONTROLLER = "Settings"        # the scene's root object carrying SettingsScreen
SCREEN = "SettingsScreen"      # the screen's panel, the last child of its canvas so it lies over the rest

# The options, top to bottom: the settings key (game/shell/player_settings.cpp has the same rows)
# and the caption.
ROWS = [
    ("MasterVolume", "Master volume"),
    ("MusicVolume", "Music volume"),
    ("EffectsVolume", "Effects volume"),
    ("Fullscreen", "Display"),
    ("VSync", "Vsync"),
    ("FrameCap", "Frame cap (vsync off)"),
    ("UiScale", "UI scale"),
    ("RenderScale", "Render scale"),
    ("PauseOnFocusLoss", "Pause when not in focus"),
    ("TouchControls", "Touch controls"),
    ("Language", "Language"),
]

# The buttons along the screen's foot after Back: (object name, caption, message sent to
# CONTROLLER). Another panel reached from here (the controls, say) joins with one line.
FOOT_BUTTONS = [("ControlsButton", "Controls", "OpenControls")]

CONTROLS = "ControlsPanel"     # the Controls panel (tools/content/controls.py), over the screen's panel

PANEL_SIZE = (860, 660)
ROW_TOP, ROW_PITCH, ROW_HEIGHT = -84, 44, 38
FOOT_WIDTH, FOOT_GAP = 200, 20
BLUE, GREY = "#2f8fb5", "#41627a"


def controller(canvas_path):
    """The object that carries the screen's behaviour; `canvas_path` is the canvas holding the screen."""
    return obj(CONTROLLER, [{"type": "SettingsScreen", "screen": f"{canvas_path}/{SCREEN}",
                             "controls": f"{canvas_path}/{SCREEN}/{CONTROLS}"}])


def _row(i, key, caption):
    step = lambda name, text, message, x: button(name, text, rect((0.5, 0.5), pivot=(0.5, 0.5), pos=(x, 0), size=(56, ROW_HEIGHT)),
                                                  CONTROLLER, message, color=GREY, size=26, arg=key)
    return obj(key, [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, ROW_TOP - ROW_PITCH * i), size=(-60, ROW_HEIGHT))], [
        label("Caption", caption, rect((0, 0), (0.5, 1), pivot=(0, 0.5), size=(-20, 0)), size=22, align="MiddleLeft",
              color="#bfe3f7"),
        step("Down", "-", "Decrease", 20),
        label("Value", "", rect((0.5, 0.5), pivot=(0.5, 0.5), pos=(150, 0), size=(200, ROW_HEIGHT)), size=22, bold=True,
              color="#ffd34d"),
        step("Up", "+", "Increase", 280)])


def _foot():
    buttons = [("Back", "Back", "Back")] + FOOT_BUTTONS
    left = -(len(buttons) * FOOT_WIDTH + (len(buttons) - 1) * FOOT_GAP) / 2 + FOOT_WIDTH / 2
    return [button(name, caption, rect((0.5, 0), pivot=(0.5, 0), pos=(left + i * (FOOT_WIDTH + FOOT_GAP), 22), size=(FOOT_WIDTH, 56)),
                   CONTROLLER, message, color=BLUE, size=24)
            for i, (name, caption, message) in enumerate(buttons)]


def screen():
    """The screen: a backdrop over everything under it (it takes the presses too), the panel with a
    row per option, and the foot's buttons. Hidden until the controller opens it."""
    rows = obj("Rows", [rect(**STRETCH)], [_row(i, key, caption) for i, (key, caption) in enumerate(ROWS)])
    return obj(SCREEN, [rect(**STRETCH), image("", "#06223acc")], [
        panel("Panel", rect(size=PANEL_SIZE), [
            label("Title", "Settings", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(600, 56)), size=40, bold=True,
                  color="#ffd34d"),
            rows, *_foot()]),
        {"template": "controls_panel", "name": CONTROLS, "active": False}], active=False)
