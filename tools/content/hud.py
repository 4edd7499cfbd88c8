"""The gameplay HUD and the quest controller that drives it."""
from .output import read_hand_written
from .common import obj
from .ui import PAD, STRETCH, badge, button, dialog, image, label, panel, rect

QM = "Quest Controller"
# The touch controls are drawn by hand in templates/hud_controls.json; what they call lives in
# the gameplay scene, which a template cannot name, so the scene's copy gets its calls here. The
# hand-written buttons stay without calls: a call written there would be a second source for it.
HUD_CONTROLS_PATH = "HUD/GameButtons/HudControls/"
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
        # Below the status overlay (which ends 135 units down) and above the map.
        panel("QuestPanel", rect((0, 1), pivot=(0, 1), pos=(16, -146), size=(420, 96)), [
            label("Objective", "", rect((0, 0), (1, 1), size=(-2 * PAD - 8, -2 * PAD)), size=20, align="MiddleLeft",
                  color="#e6f4fb")], active=False),
        # The touch controls show only to players who touch (TouchControlsVisibility; the mode is a setting).
        obj("GameButtons", [rect(**STRETCH), {"type": "TouchControlsVisibility", "controls": "HUD/GameButtons/HudControls"}],
            [hud_controls], active=False),
        # Left, above the joystick's corner, so neither covers the other when the touch controls show.
        panel("MapPanel", rect((0, 0), pivot=(0, 0), pos=(16, 296), size=(180, 180)), [], color="#0d2f4d88", active=False),
        dialog("InstructionPanel", "Mission", "Briefing", "", [
            button("StartButton", "Start", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)), QM, "StartGame")]),
        dialog("SuccessPanel", "Mission complete!", "Score", "0", [
            button("DoubleButton", "Double coins", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM,
                   "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=2),
            button("NextButton", "Next", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "NextQuest", color="#3aa86b")]),
        dialog("QuestEndPanel", "Every mission complete!", "Score", "0", [
            button("NextButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)), QM, "NextQuest", color="#3aa86b")]),
        dialog("FailurePanel", "Mission failed", "Score", "0", [
            button("HomeButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM, "GotoHome",
                   color="#2f8fb5"),
            button("RetryButton", "Retry", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "RetryQuest")]),
        dialog("RevivePanel", "Revive?", "Offer", "Come back to life and keep hunting.", [
            button("CoinsButton", "1000 coins", rect((0.5, 0), pivot=(0.5, 0), pos=(-230, 28), size=(210, 70)), QM, "RevivePlayer",
                   color="#3aa86b", size=24, arg=1),
            button("VideoButton", "Watch a video", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(210, 70)), QM,
                   "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=1),
            button("DeclineButton", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(230, 28), size=(210, 70)), QM, "QuestFail",
                   color="#b5483a", size=24)]),
        dialog("ResetTimePanel", "Out of time", "Offer", "Take extra time to finish the mission?", [
            button("VideoButton", "60 s for a video", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM,
                   "WatchVideoForReviveAndReward", color="#f2a23a", size=24, arg=3),
            button("DeclineButton", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "QuestFail",
                   color="#b5483a")]),
        dialog("PausePanel", "Paused", "Body", "The sea waits for you.", [
            button("HomeButton", "Levels", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), QM, "GotoHome",
                   color="#2f8fb5"),
            button("ResumeButton", "Resume", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), QM, "Resume",
                   color="#3aa86b")]),
        panel("TutorialPanel", rect(size=(760, 300)), [
            label("Info", "Swim with W and S, steer with the arrows or the mouse, bite with the left button. Space rises, C dives, Shift sprints.",
                  rect(pos=(0, 40), size=(700, 150)), size=26),
            button("NextButton", "Next", rect((0.5, 0), pivot=(1, 0), pos=(-10, 24), size=(200, 64)), "HUD/TutorialPanel", "Next", color="#3aa86b"),
            button("SkipButton", "Skip", rect((0.5, 0), pivot=(0, 0), pos=(10, 24), size=(200, 64)), "HUD/TutorialPanel", "SkipTutorial")],
            active=False),
    ])
    hud["children"][-1]["components"].append({"type": "Tutorial", "Nextbtn": "HUD/TutorialPanel/NextButton",
                                              "ins": [{"infoTxt": "HUD/TutorialPanel/Info", "info": "Swim and bite"}]})
    return hud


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
          "QuestDiscription": "HUD/QuestPanel/Objective", "InstructionalDiscription": "HUD/InstructionPanel/Briefing",
          "C_Kills": "HUD/KillsPanel/Kills", "C_Eats": "HUD/EatsPanel/Eats", "C_Target": "HUD/TargetPanel/Targets",
          "C_Time": "HUD/TimePanel/Time", "CurrentScore": "HUD/ScoreBox/CurrentScore", "scoreOnSuccess": "HUD/SuccessPanel/Score",
          "scoreOnFail": "HUD/FailurePanel/Score", "pauseBtn": "HUD/PauseButton", "nextLevelBtn": "HUD/SuccessPanel/NextButton",
          "resumeBtn": "HUD/PausePanel/ResumeButton", "DblRwrd": "HUD/SuccessPanel/DoubleButton"}
    return qm
