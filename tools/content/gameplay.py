"""The gameplay scenes: the jungle sea's "GamePlay" and the harbour city's "CityGamePlay", each its
world, the player, the quests and the HUD."""
import math

from . import ads, city, fight, hud, quests, scenery, sounds
from .common import HIT_OBJECT_LAYER, SWIM_HEIGHT, UNDERWATER_BELOW, m, map_marker, obj


def files():
    levels, table, poses = quests.levels(city.rows())
    cut_scenes, cut_table = quests.cut_scenes(poses)
    jungle = [scenery.terrain(), scenery.water(), obj("Decorations", [], scenery.decorations()), jungle_wildlife()]
    yield "scenes/GamePlay.json", {"objects": scene(jungle, levels, table, [cut_scenes], cut_table,
                                                    [quests.free_mode_area()], free_mode=True, sound_world=sounds.JUNGLE)}
    city_levels, city_table, city_poses = city.levels()
    # A city quest with a story of its own opens with it; the others fly over the harbour by day.
    story, story_table = quests.cut_scenes(city_poses)
    flyovers, flyover_table = city.cut_scenes(told=[row["UseInLevel"] for row in story_table])
    city_cuts = obj("Cut Scenes", [], story.get("children", []) + flyovers)
    # The city by day: the same sky and water, a warmer light off the stone.
    yield "scenes/CityGamePlay.json", {"objects": scene(city.world(), city_levels, city_table, [city_cuts],
                                                        story_table + flyover_table, [],
                                                        free_mode=False, ambient="#7f8c99", player_at=[0, SWIM_HEIGHT, -60],
                                                        sound_world=sounds.CITY)}


# The follow camera's placement, inside its zoom limits (1 to 6): a little farther back than the
# default 4, raised 1 along its own up and looking 6 degrees down. The player's creature then sits
# in the lower third of the screen (its middle under a quarter up from the bottom) and what lies
# ahead of it at its own depth, where a bite goes, shows above its back instead of behind it, as in
# most third-person action games; the far view stays near the screen's middle, where the quests'
# goals show at their starts.
CAMERA_FRAMING = {"distance": 5, "lift": 1, "lookAngle": 6}
# Where the underwater fog starts: past the camera's distance and a bite's reach beyond the creature.
FOG_START = 12


def jungle_wildlife():
    return obj("Wildlife", [], [
        {"template": f"wildlife_{kind}", "name": f"{kind.capitalize()} {n + 1}",
         "position": [x, y, z], "rotation": [0, (n * 71) % 360, 0]}
        for n, (kind, x, y, z) in enumerate([("fish", -20, 2.5, -10), ("fish", -18, 3.0, -8), ("fish", 22, 4.0, 5),
                                             ("fish", 24, 3.5, 8), ("fish", 5, 5.0, 30), ("fish", 8, 4.5, 32),
                                             ("dolphin", -28, 4.0, 20), ("dolphin", 28, 4.5, -20)])
        for y in [SWIM_HEIGHT - 3 + y]])


def scene(world, levels, table, cut_scenes, cut_table, free_mode_area, free_mode, ambient="#6f8799",
          player_at=(0, SWIM_HEIGHT, -30), sound_world=sounds.JUNGLE):
    """A gameplay scene around `world` (its ground, water and scenery): the player, the quest levels,
    cut scenes, the free-mode area when it has one, the quest controller and the HUD."""
    controller = {**hud.quest_manager(table), "CutScenes": cut_table}
    if free_mode: controller.update(FreeMode=quests.FREE_MODE, Friends=[quests.FREE_MODE + "/Companion"])
    return [
        obj("Physics", [{"type": "PhysicsLayerRules", "ignore": [{"layerA": HIT_OBJECT_LAYER, "layerB": HIT_OBJECT_LAYER}]}]),
        # Quest successes and failures (and each start of play) go to the analytics service.
        obj("Analytics", [{"type": "FbAnalytics"}]),
        sounds.sea_board(sound_world),
        ads.controller(),
        # The player's health, mana and experience in the top-left corner, drawn as an overlay.
        obj("Status Overlay", [{"type": "HealthBarC", "player": "Player",
            "maxHpBar": "panel(#0d2f4dcc,#f2a23a,14,2)", "hpBar": "gradient(#ff7a5c,#c8302a)",
            "mpBar": "gradient(#7ab8ff,#2f6fc0)", "expBar": "solid(#ffd34d)",
            "textStyle": {"fontSize": 30, "fontStyle": "Bold", "textColor": "#ffd34d", "alignment": "MiddleCenter"},
            "hpTextStyle": {"fontSize": 14, "fontStyle": "Bold", "textColor": "#ffffff", "alignment": "MiddleCenter"},
            # Captions say what each figure is; the overlay grows with the window like the HUD canvas.
            "levelCaption": "LV", "healthCaption": "HP", "manaCaption": "MP", "referenceHeight": 720,
            "captionStyle": {"fontSize": 13, "fontStyle": "Bold", "textColor": "#9fc6db", "alignment": "MiddleRight"}}]),
        # Above water there is open sky; below it the camera's Underwater component thickens the air
        # to a blue linear fog from fogStartDistance to fogEndDistance. The fog starts beyond the
        # player's creature and a bite's reach past it (the camera stands about 5 units back), so
        # the creature and what it bites are seen clear.
        obj("Sea", [{"type": "SceneRenderSettings", "settings": {
            "ambientLight": ambient, "fog": False, "fogMode": "Linear", "fogColor": "#1f6f8b",
            "fogStartDistance": FOG_START, "fogEndDistance": 65, "sky": "Gradient", "skyTop": "#2f6fc0", "skyBottom": "#cfe9f2"}}]),
        # Behind the main camera: the briefing and the close-up hide the main camera, and the sea
        # should stay in view rather than going black.
        obj("Backdrop Camera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#1f6f8b", "fieldOfView": 55,
                                 "depth": -10, "farClipPlane": 600}],
            position=[0, SWIM_HEIGHT + 2, -38], rotation=[8, 0, 0]),
        obj("Main Camera", [{"type": "Camera", "clearFlags": "Skybox", "backgroundColor": "#1f6f8b", "fieldOfView": 60, "farClipPlane": 600},
                            {"type": "Underwater", "underwaterLevel": UNDERWATER_BELOW},
                            {"type": "ARPGcameraC", "target": "Player", "targetBody": "Player/Model", **CAMERA_FRAMING},
                            # After the follow camera, so its offset lands on the placed camera.
                            {"type": "CameraShake"}],
            [obj("Underwater Motes", [], [m(f"Mote {i + 1}", "Sphere", "#dff4ff60", pos=(math.cos(i * 1.7) * 1.6, math.sin(i * 2.3) * 0.9, 3 + i * 0.5),
                                           scale=(0.05, 0.05, 0.05), unlit=True) for i in range(8)])],
            tag="MainCamera", position=[0, SWIM_HEIGHT + 2, -36], rotation=[12, 0, 0]),
        obj("Sun", [{"type": "Light", "color": "#fff4dc", "intensity": 1.1}], rotation=[50, -30, 0]),
        *world,
        {"template": "player_shark", "name": "Player", "tag": "Player", "active": False, "position": list(player_at),
         "components": [{"type": "StatusC", "characterName": "Tidefang", "atk": 12, "def": 4, "maxHealth": 100, "health": 100},
                        {"type": "AttackTriggerC", "Maincam": "Main Camera", "QM": "Quest Controller",
                         "AttacksLeft": hud.HUD_CONTROLS_PATH + "EnergyBallButton/AttacksLeft",
                         "watchVideoPnl": hud.ATTACK_VIDEO_PANEL},
                        {"type": "PlayerAnimationC", "runBtn": hud.HUD_CONTROLS_PATH + "RunButton",
                         "walkBtn": hud.HUD_CONTROLS_PATH + "WalkButton"},
                        # Sets the run's starting figures: free mode's kept level, or the quest's.
                        {"type": "HealthBarPanel", "player": "Player", "bars": "Status Overlay"},
                        # The creature it bit last, under the score box, drawn as an overlay.
                        {"type": "ShowEnemyHealth", "frame": "panel(#0d2f4dcc,#e2483a,14,2)", "bar": "gradient(#ff7a5c,#c8302a)",
                         "referenceHeight": 720,
                         "nameStyle": {"fontSize": 16, "fontStyle": "Bold", "textColor": "#e6f4fb", "alignment": "MiddleCenter"},
                         "figureStyle": {"fontSize": 13, "fontStyle": "Bold", "textColor": "#ffffff", "alignment": "MiddleCenter"}},
                        *fight.player_components()],
         "children": [map_marker("player")]},
        obj("Quests", [], levels),
        *cut_scenes,
        *free_mode_area,
        # Before the quest controller, which finds it when it wakes.
        hud.minimap_camera(),
        obj(hud.QM, [controller]),
        hud.desktop_keys(),
        hud.settings_controller(),
        # Failed rewarded videos are asked to load again while the quest offers videos.
        ads.reload_timer(),
        hud.hud(),
        hud.shop_canvas()]
