"""The gameplay HUD and the quest controller that drives it."""
from . import ads, fight, settings
from .output import read_hand_written
from .common import obj
from .ui import video_offer, PAD, STRETCH, badge, button, dialog, image, label, panel, rect

QM = "Quest Controller"
# The touch controls are drawn by hand in templates/hud_controls.json; what they call lives in
# the gameplay scene, which a template cannot name, so the scene's copy gets its calls here. The
# hand-written buttons stay without calls: a call written there would be a second source for it.
HUD_CONTROLS_PATH = "HUD/GameButtons/HudControls/"
# The special attack's video offer, opened by the player's AttackTriggerC once none is left.
ATTACK_VIDEO_PANEL = "HUD/AttackVideoPanel"
HUD_CONTROL_CALLS = {
    "EnergyBallButton": [{"target": "Player", "message": "MagicAttack", "argument": 0}],
    "RunButton": [{"target": "Player", "message": "runBtnPressed"}],
    "WalkButton": [{"target": "Player", "message": "walkBtnPressed"}],
}
def wired_hud_controls():
    controls = read_hand_written("templates/hud_controls.json")["object"]
    wired = set()
    for ch in controls["children"]:
        for c in ch.get("components", []):
            # The knob is named inside the template; in the scene it sits under the HUD.
            if c["type"] == "Joystick" and "knob" in c: c["knob"] = HUD_CONTROLS_PATH + c["knob"]
        btn = next((c for c in ch.get("components", []) if c["type"] == "Button"), None)
        if btn is None or ch["name"] not in HUD_CONTROL_CALLS: continue
        assert not btn.get("onClick"), f"hud_controls {ch['name']}: its calls are given by the generator"
        btn["onClick"] = HUD_CONTROL_CALLS[ch["name"]]
        wired.add(ch["name"])
    assert wired == set(HUD_CONTROL_CALLS), f"hud_controls lacks the buttons {set(HUD_CONTROL_CALLS) - wired}"
    return controls


def hidden(o):
    o["active"] = False
    return o


def disabled(o):
    """A button that cannot be pressed until the game allows it."""
    next(c for c in o["components"] if c["type"] == "Button")["interactable"] = False
    return o


def quest_panel():
    """The objective tray: its button slides it out of the way and back (questOpenClose) and flips
    the panel's "Open" flag."""
    # Below the status overlay (which ends 135 units down) and above the map.
    tray = panel("QuestPanel", rect((0, 1), pivot=(0, 1), pos=(16, -146), size=(420, 96)), [
        label("Objective", "", rect((0, 0), (1, 1), pos=(-24, 0), size=(-60 - 2 * PAD, -2 * PAD)), size=20, align="MiddleLeft",
              color="#e6f4fb"),
        obj("TrayButton", [rect((1, 0.5), pivot=(1, 0.5), pos=(-8, 0), size=(44, 44)), image(TRAY_ICONS[0], "#ffd34d"),
                           {"type": "Button", "onClick": [{"target": "HUD/QuestPanel", "message": "OpenClose"},
                                                          {"target": QM, "message": "QuestPnlController"}]}])],
        active=False)
    tray["components"] += [
        {"type": "Animator", "parameters": [{"name": "Open", "type": "Bool", "defaultValue": 1}],
         "states": [{"name": "Open"}, {"name": "QuestSlide"}, {"name": "QuestSlideR"}]},
        {"type": "questOpenClose", "questTray": list(TRAY_ICONS), "openCloseBtn": "HUD/QuestPanel/TrayButton"}]
    return tray
TRAY_ICONS = ("ui/icon/arrow-left", "ui/icon/plus")  # shown while the tray is open, while it is closed


def revive_panel():
    """The revive offer: a coin revive (its price, the balance, pressable only when it pays), a
    video revive, the shop for more coins, and no thanks."""
    offer = dialog("RevivePanel", "Revive?", "Offer", "Come back to life and keep hunting.", [
        label("Balance", "", rect(pos=(0, -40), size=(640, 40)), size=22, color="#ffd34d"),
        button("CoinsButton", f"{REVIVE_COST} coins", rect((0.5, 0), pivot=(0.5, 0), pos=(-255, 28), size=(160, 70)), QM,
               "RevivePlayer", color="#3aa86b", size=22, arg=1),
        video_offer(button("VideoButton", "Watch a video", rect((0.5, 0), pivot=(0.5, 0), pos=(-85, 28), size=(160, 70)), QM,
               "WatchVideoForReviveAndReward", color="#f2a23a", size=20, arg=1)),
        button("ShopButton", "Shop", rect((0.5, 0), pivot=(0.5, 0), pos=(85, 28), size=(160, 70)), QM, "GoToShop",
               color="#7b4fc9", size=22),
        button("DeclineButton", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(255, 28), size=(160, 70)), QM, "QuestFail",
               color="#b5483a", size=22)])
    offer["components"].append({"type": "ReviveOffer", "coinsButton": "HUD/RevivePanel/CoinsButton",
                                "priceText": "HUD/RevivePanel/CoinsButton/Label", "balanceText": "HUD/RevivePanel/Balance"})
    return offer
REVIVE_COST = 1000  # the game's price (QuestManager::kReviveCost); the offer writes it at run time


def cut_scene_panel():
    """The caption bar of the cut scenes, with the Skip button (Escape and Space skip too)."""
    return panel("CutScenePanel", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(1100, 130)), [
        label("Caption", "", rect((0, 0), (1, 1), pos=(-90, 0), size=(-220, -20)), size=26, align="MiddleLeft", color="#e6f4fb"),
        button("SkipButton", "Skip", rect((1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(150, 64)), QM, "SkipCutScene",
               color="#2f8fb5", size=26)], color="#0d2f4dcc", active=False)


def shop_canvas():
    """The shop over a running quest. The looks are chosen in the main menu's shop before a quest
    (this quest has dressed its player already), so here the shop sells coins: the balance and the
    coin video (ShopOverQuest), which the revive offer can spend at once."""
    path = "Shop Canvas/ShopPanel"
    body = "Skins, hats and glasses are chosen in the main menu's shop before a quest. Here: coins for a revive."
    shelf = dialog("ShopPanel", "Shop", "Body", body, [
        label("Balance", "0", rect(pos=(0, -40), size=(640, 44)), size=30, bold=True, color="#ffd34d"),
        video_offer(button("VideoButton", "Watch a video: +1000", rect((0.5, 0), pivot=(0.5, 0), pos=(-140, 28), size=(260, 70)),
               path, "WatchVideoForCoins", color="#f2a23a", size=22)),
        button("CloseButton", "Close", rect((0.5, 0), pivot=(0.5, 0), pos=(140, 28), size=(240, 70)), QM, "CloseShop",
               color="#3aa86b")], active=True)
    shelf["components"].append({"type": "ShopOverQuest", "balanceText": f"{path}/Balance", "videoButton": f"{path}/VideoButton"})
    return obj("Shop Canvas", [{"type": "Canvas"}], [shelf], active=False)


# The tutorial's steps, in order: the control it introduces (under the on-screen controls), where
# its pointing hand sits (anchor corner and the hand's bottom middle, in the controls' own layout:
# just above or beside the control, clear of the control itself), and its text for keys and mouse
# and for touch.
CONTROLS = HUD_CONTROLS_PATH.rstrip("/")
# Each step: the control it brings in, where its hand points, and its words on a keyboard and mouse
# ("{Bind.X}" names the input the player has action X on), on touch, and on a controller (empty:
# the keyboard words).
TUTORIAL_STEPS = [
    ("Joystick", (0, 0), (120, 285), "Swim forward with {Bind.SwimForward} and back with {Bind.SwimBackward}.",
     "Push the stick up to swim forward, down to swim back.",
     "Push the left stick up to swim forward, down to swim back."),
    ("Joystick", (0, 0), (220, 285), "Look around with the mouse; {Bind.TurnLeft} and {Bind.TurnRight} turn you too.",
     "Push the stick left or right to turn and look around.",
     "Turn with the left stick and look around with the right stick."),
    ("AttackButton", (1, 0), (-115, 195), "Bite with {Bind.Attack}. Bite again quickly for a combo.",
     "Tap Bite to bite. Tap again quickly for a combo.", "Bite with the X button. Bite again quickly for a combo."),
    ("RiseButton", (1, 0), (-65, 540), "Hold {Bind.Rise} to rise towards the surface.",
     "Hold Up to rise towards the surface.", "Hold the right shoulder button to rise towards the surface."),
    ("DiveButton", (1, 0), (-150, 360), "Hold {Bind.Dive} to dive deeper.", "Hold Down to dive deeper.",
     "Hold the left shoulder button to dive deeper."),
    ("RunButton", (1, 0), (-175, 510), "Press {Bind.RunMode} to sprint, and again to swim calmly.",
     "Tap Run to sprint and Walk to swim calmly.", "Press the left stick in to sprint, and again to swim calmly."),
    ("SkillButton", (1, 0), (-275, 165), "Cast your skill with {Bind.Skill}.", "Tap Skill to cast your skill.",
     "Cast your skill with the B button."),
    ("EnergyBallButton", (1, 0), (-95, 328), "Click the energy ball for your special attack; it refills over time.",
     "Tap the energy ball for your special attack; it refills over time.", ""),
]


def tutorial_panel():
    path = "HUD/TutorialPanel"
    texts, hands, steps = [], [], []
    for i, (control, corner, pos, desktop, touch, pad) in enumerate(TUTORIAL_STEPS):
        texts.append(hidden(label(f"Step{i + 1}", desktop, rect(pos=(0, 30), size=(700, 110)), size=26)))
        hands.append(obj(f"Hand{i + 1}", [rect(corner, pivot=(0.5, 0), pos=pos, size=(64, 64)), image("ui/icon/hand", "#ffffff")],
                         active=False))
        steps.append({"Obj": f"{CONTROLS}/{control}", "animatedHand": f"{path}/Hand{i + 1}",
                      "infoTxt": f"{path}/InfoPanel/Step{i + 1}", "info": desktop, "touchInfo": touch,
                      "padInfo": pad})
    info = panel("InfoPanel", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -90), size=(760, 250)), texts + [
        button("NextButton", "Next", rect((0.5, 0), pivot=(1, 0), pos=(-10, 20), size=(200, 64)), path, "Next", color="#3aa86b"),
        button("SkipButton", "Skip", rect((0.5, 0), pivot=(0, 0), pos=(10, 20), size=(200, 64)), path, "SkipTutorial")])
    return obj("TutorialPanel", [rect(**STRETCH), {"type": "Tutorial", "ins": steps, "Nextbtn": f"{path}/InfoPanel/NextButton",
                                                    "InfoPnl": f"{path}/InfoPanel"}],
               [info] + hands, active=False)


MAP_FRAME = 6  # the panel's rim around the map picture


def minimap_camera():
    """Straight above the player, drawing the sea around it (90 units across) into the map picture."""
    return obj("Minimap Camera", [{"type": "Camera", "depth": -20},
                                  {"type": "Minimap", "target": "Player", "display": "HUD/MapPanel/Map", "height": 120, "range": 45,
                                   "resolution": 256, "background": "#0d3550"}])


def hud():
    hud_controls = wired_hud_controls()
    hud = obj("HUD", [{"type": "Canvas"}], [
        obj("ScoreBox", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(220, 56)), image("ui/rounded", "#0d2f4dcc")], [
            obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(PAD + 2, 0), size=(32, 32)), image("ui/icon/star", "#ffd34d")]),
            label("Caption", "SCORE", rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(52, 0), size=(58, -2 * PAD)), size=14, bold=True,
                  align="MiddleLeft", color="#9fc6db"),
            label("CurrentScore", "0", rect((0, 0), (1, 1), pivot=(1, 0.5), pos=(-PAD - 4, 0), size=(-126, 0)), size=30, bold=True,
                  align="MiddleRight", color="#ffd34d")]),
        obj("PauseButton", [rect((1, 1), pivot=(1, 1), pos=(-16, -16), size=(64, 64)), image("ui/circle", "#f2a23a"),
                                 {"type": "Button", "onClick": [{"target": QM, "message": "Pause"}]}], [
            obj("Icon", [rect(size=(30, 30)), image("ui/icon/pause", "#ffffff")])]),
        badge("KillsPanel", "Kills", "KILLS", "ui/icon/fang", (-96, -16)),
        badge("EatsPanel", "Eats", "EATEN", "ui/icon/fish", (-96, -16)),
        badge("TargetPanel", "Targets", "TARGETS", "ui/icon/target", (-96, -16)),
        badge("TimePanel", "Time", "TIME LEFT", "ui/icon/clock", (-96, -80)),
        quest_panel(),
        # The touch controls show only to players who touch (TouchControlsVisibility; the mode is a setting).
        obj("GameButtons", [rect(**STRETCH), {"type": "TouchControlsVisibility", "controls": "HUD/GameButtons/HudControls"}],
            # The edge arrows towards counted enemies out of view show with the play controls.
            [hud_controls, fight.enemy_arrows()], active=False),
        # Left, above the joystick's corner, so neither covers the other when the touch controls show.
        # The minimap ("Minimap Camera" draws it) shows in "Map"; its marker icons are laid over it.
        panel("MapPanel", rect((0, 0), pivot=(0, 0), pos=(16, 296), size=(180, 180)), [
            obj("Map", [rect(amin=(0, 0), amax=(1, 1), size=(-2 * MAP_FRAME, -2 * MAP_FRAME)), image("", "#ffffff", raycastTarget=False)])],
            color="#0d2f4d88", active=False),
        dialog("InstructionPanel", "Mission", "Briefing", "", [
            button("StartButton", "Start", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)), QM, "StartGame")]),
        dialog("SuccessPanel", "Mission complete!", "Score", "0", [
            video_offer(button("DoubleButton", "Double coins", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM,
                   "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=2)),
            disabled(button("NextButton", "Next", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "NextQuest",
                            color="#3aa86b"))]),
        dialog("QuestEndPanel", "Every mission complete!", "Score", "0", [
            button("NextButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)), QM, "NextQuest", color="#3aa86b")]),
        ads.banner(dialog("FailurePanel", "Mission failed", "Score", "0", [
            button("HomeButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM, "GotoHome",
                   color="#2f8fb5"),
            button("RetryButton", "Retry", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "RetryQuest")])),
        revive_panel(),
        dialog("ResetTimePanel", "Out of time", "Offer", "Take extra time to finish the mission?", [
            video_offer(button("VideoButton", "60 s for a video", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM,
                   "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=3)),
            button("DeclineButton", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "QuestFail",
                   color="#b5483a")]),
        # Resume and Next wait for their screen to open (the quest controller's waitForAnimation).
        ads.banner(dialog("PausePanel", "Paused", "Body", "The sea waits for you.", [
            button("HomeButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(-255, 28), size=(160, 70)), QM, "GotoHome",
                   color="#2f8fb5", size=24),
            button("ShopButton", "Shop", rect((0.5, 0), pivot=(0.5, 0), pos=(-85, 28), size=(160, 70)), QM, "GoToShop",
                   color="#7b4fc9", size=24),
            button("RateButton", "Rate us", rect((0.5, 0), pivot=(0.5, 0), pos=(85, 28), size=(160, 70)), QM, "Rate",
                   color="#f2a23a", size=24),
            disabled(button("ResumeButton", "Resume", rect((0.5, 0), pivot=(0.5, 0), pos=(255, 28), size=(160, 70)), QM, "Resume",
                            color="#3aa86b", size=24)),
            # The settings screen lies over the pause panel, which stays open (and the game paused) under it.
            button("SettingsButton", "Settings", rect(pos=(0, -55), size=(240, 56)), settings.CONTROLLER, "Open", color="#41627a",
                   size=24)])),
        ads.attack_video_panel("Player", ATTACK_VIDEO_PANEL),
        cut_scene_panel(),
        tutorial_panel(),
        settings.screen(),
    ])
    return hud


def settings_controller():
    """The settings screen's behaviour, over the HUD's copy of the screen."""
    return settings.controller("HUD")


def desktop_keys():
    """Escape pauses and resumes, M shows or hides the map; the touch controls' mode from the settings."""
    return obj("Desktop Keys", [{"type": "DesktopKeys", "quest": QM}])


def quest_manager(table):
    # The player's skins, hats and glasses come from the creature template's CreatureSkins.
    qm = {"type": "QuestManager", "Player": ["Player"], "Quest": table,
          "EnergyBallAttackBtn": HUD_CONTROLS_PATH + "EnergyBallButton",
          "InstructionPanel": "HUD/InstructionPanel", "QuestPanel": "HUD/QuestPanel", "SuccessPanel": "HUD/SuccessPanel",
          "QuestEndPanel": "HUD/QuestEndPanel", "FailurePanel": "HUD/FailurePanel", "RevivePanel": "HUD/RevivePanel",
          "ResetTimePnl": "HUD/ResetTimePanel", "killsPnl": "HUD/KillsPanel", "EatsPnl": "HUD/EatsPanel",
          "TargetPnl": "HUD/TargetPanel", "TimePnl": "HUD/TimePanel", "pausePanel": "HUD/PausePanel", "mapPnl": "HUD/MapPanel",
          "GameBtns": "HUD/GameButtons", "TutorialPnl": "HUD/TutorialPanel", "MainCanvas": "HUD", "MainCam": "Main Camera",
          "IAPCanvas": "Shop Canvas", "CutSceneText": "HUD/CutScenePanel/Caption",
          "QuestDiscription": "HUD/QuestPanel/Objective", "InstructionalDiscription": "HUD/InstructionPanel/Briefing",
          "C_Kills": "HUD/KillsPanel/Kills", "C_Eats": "HUD/EatsPanel/Eats", "C_Target": "HUD/TargetPanel/Targets",
          "C_Time": "HUD/TimePanel/Time", "CurrentScore": "HUD/ScoreBox/CurrentScore", "scoreOnSuccess": "HUD/SuccessPanel/Score",
          "scoreOnFail": "HUD/FailurePanel/Score", "pauseBtn": "HUD/PauseButton", "nextLevelBtn": "HUD/SuccessPanel/NextButton",
          "resumeBtn": "HUD/PausePanel/ResumeButton", "DblRwrd": "HUD/SuccessPanel/DoubleButton"}
    return qm
