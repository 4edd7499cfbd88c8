"""The main menu, the level grids (the shared one, the jungle's and the city's), the level button
and the loading relay."""
from . import ads, city, settings, sounds
from .common import mesh, obj, spin
from .output import read_hand_written
from .players import PLAYER_KINDS, player_template
from .quests import QUESTS
from .ui import video_offer, STRETCH, button, camera, dialog, image, label, panel, rect

TOTAL_LEVELS = len(QUESTS)  # one level per quest of the table
# The jungle's grid lists the levels not played in the city; both grids share the one progress
# record, so a level number means the same quest and the same stars wherever it is listed.
JUNGLE_LEVELS = [n for n in range(1, TOTAL_LEVELS + 1) if n not in city.CITY_LEVELS]
NAME_LIMIT = 16        # characters a player name may have

ORANGE, BLUE, GREEN, GREY, RED = "#f2a23a", "#2f8fb5", "#3aa86b", "#5d7486", "#c8553d"


def files():
    yield "templates/level_button.json", {"object": level_button()}
    yield "scenes/MainMenu.json", {"objects": main_menu()}
    yield "scenes/LevelSelection.json", {"objects": level_grid("Choose a level")}
    yield "scenes/JungleLevelSelection.json", {"objects": level_grid(
        "Jungle: choose a level", JUNGLE_LEVELS, "The jungle sea's quests. Stars show how well each level went.")}
    yield "scenes/CityLevelSelection.json", {"objects": level_grid(
        "City: choose a level", city.CITY_LEVELS, "The harbour city's quests. Stars show how well each level went.",
        camera_colour="#2a2440", background="#5a4a7a")}
    # The loading relay.
    yield "scenes/Loading.json", {"objects": [
        camera("#06223a"),
        # The city's levels are played in its own gameplay scene; every other level in "GamePlay".
        obj("Relay", [{"type": "loading", "worldLevels": city.CITY_LEVELS, "worldScene": "CityGamePlay"}]),
        obj("Canvas", [{"type": "Canvas", "sortingOrder": 10}], [
            obj("LoadingOverlay", [rect(**STRETCH), image("ui/gradient", "#0f4a70"), {"type": "loadingPanel"}], [
                label("Caption", "Loading...", rect(pos=(0, 0), size=(600, 80)), size=44, bold=True)])])]}


# --- Level grids -------------------------------------------------------------------------------

def level_button():
    stars = [obj(f"S{i}", [rect(pos=(-24 + 24*i, 0), size=(22, 22)), image("ui/icon/star", "#ffd34d")], active=False) for i in range(3)]
    return obj("LevelButton",
        [rect(size=(90, 90)), image("ui/rounded", "#2f8fb5"),
         {"type": "Button", "interactable": False, "onClick": [{"target": ".", "message": "Play"}]},
         {"type": "Levels", "btn": ".", "LevelNo": "Number", "Stars": ["Stars/S0", "Stars/S1", "Stars/S2"],
          "CurrentLevel": "Marker", "LockIcon": "Lock"}],
        [obj("Marker", [rect(size=(104, 104)), image("ui/ring", "#ffe08a")], active=False),
         obj("Number", [rect(pos=(0, 8), size=(90, 60)), text_of("", 34)], active=False),
         obj("Stars", [rect(pos=(0, -28), size=(80, 24))], stars),
         obj("Lock", [rect(size=(40, 40)), image("ui/icon/lock", "#cfe6f5")])])

def text_of(t, size):
    from .ui import text
    return text(t, size, bold=True)

def grid_rows():
    grid = {"type": "GridLayout", "cellSize": [86, 86], "spacing": [8, 10], "columns": 13}
    return [obj("Row1", [rect(pos=(0, 55), size=(1240, 100)), dict(grid)]),
            obj("Row2", [rect(pos=(0, -55), size=(1240, 100)), dict(grid)])]

def back_to_menu():
    """The top-left way back to the main menu."""
    return obj("MenuButton", [rect((0, 1), pivot=(0, 1), pos=(24, -24), size=(150, 64)), image("ui/rounded", BLUE),
                              {"type": "Button", "onClick": [{"target": "Canvas/MenuButton", "message": "Open"}]},
                              {"type": "SceneLink", "scene": "MainMenu"}], [
        obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(30, 30)), image("ui/icon/arrow-left")]),
        label("Label", "Menu", rect((0, 0), (1, 1), pos=(20, 0), size=(-40, 0)), size=26, bold=True)])

def level_grid(title, listed=None, hint="Odd levels above, even levels below. Stars show how well each level went.",
               camera_colour="#0b2a4a", background="#1d6a96"):
    """A level grid: every level (the shared grid) or the `listed` ones (a world's), alternating
    between the two rows."""
    manager = {"type": "LevelManger", "TotalLevels": TOTAL_LEVELS, "FileName": "LevelData", "zigzag": True,
               "IconPrefab": "level_button", "parentFirst": "Canvas/Grid/Row1", "parentSecond": "Canvas/Grid/Row2"}
    if listed: manager["Listed"] = list(listed)
    return [
        camera(camera_colour),
        sounds.menu_board(),
        ads.controller(),
        obj("LevelManger", [manager]),
        obj("Canvas", [{"type": "Canvas"}], [
            obj("Background", [rect(**STRETCH), image("ui/gradient", background)]),
            label("Title", title, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(900, 80)), size=52, bold=True),
            label("Hint", hint, rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(1100, 40)), size=22, color="#bfe3f7"),
            obj("Grid", [rect(size=(1240, 230))], grid_rows()),
            back_to_menu()])]


# --- The main menu -----------------------------------------------------------------------------

MM = "MainMenu"                    # the object carrying the MainMenu component
MENU = "Canvas/Menu"               # gameStartPoint's main-menu panel
SHOP = "Canvas/Shop"               # gameStartPoint's shop panel, carrying inappurchase

def _first_texture(o):
    for c in o.get("components", []):
        for m in c.get("materials", []) or []:
            if "texture" in m: return m["texture"]
    for ch in o.get("children", []):
        t = _first_texture(ch)
        if t: return t
    return None

# The pictures are drawn from the creatures' own templates as the quests dress them (skin 0), at
# twice their size on a 720-line screen so that they stay sharp on larger ones.
PICTURE_PIXELS = 384
PICTURE_SHOT = {"yaw": 30, "pitch": 18, "fieldOfView": 26, "margin": 0.05, "background": "#d6ecf700",
                "lightDirection": [0.5, -0.55, 0.65], "lightColor": "#fff6ea", "ambientLight": "#a4b0bf"}

def characters():
    """The three characters the picker offers, in the order of the "Player" key: name, template and
    the picture shown until one is drawn (each creature's own skin texture)."""
    shark = _first_texture(read_hand_written("templates/player_shark.json")["object"])
    assert shark, "player_shark has no textured material for its picture"
    return [("Shark", "player_shark", shark),
            ("Crocodile", "player_crocodile", PLAYER_KINDS["crocodile"]["skin"][0]),
            ("Dinosaur", "player_dinosaur", PLAYER_KINDS["dinosaur"]["skin"][0])]

def picture_name(template):
    """The texture name a character's drawn picture is registered under."""
    return f"picture/{template}"

def model_picture(template):
    return {"type": "ModelPicture", "model": template, "picture": picture_name(template), "size": PICTURE_PIXELS,
            "shot": dict(PICTURE_SHOT)}

def calls(*pairs):
    out = []
    for p in pairs:
        target, message = p[0], p[1]
        c = {"target": target, "message": message}
        if len(p) > 2: c["argument"] = p[2]
        out.append(c)
    return out

def btn(name, caption, r, onclick, color=ORANGE, size=28, extra=(), children=()):
    return obj(name, [r, image("ui/rounded", color), {"type": "Button", "onClick": onclick}, *extra],
               [label("Label", caption, rect(**STRETCH), size=size, bold=True)] + list(children))

def switch_btn(path, caption, r, show=(), hide=(), color=BLUE, size=26):
    """A button that only shows and hides panels; `path` is its own path in the scene."""
    return btn(path.rsplit("/", 1)[1], caption, r, calls((path, "Switch")), color=color, size=size,
               extra=[{"type": "PanelSwitch", "show": list(show), "hide": list(hide)}])

def column(i, x=0, top=120, step=92, w=360, h=76):
    return rect(pos=(x, top - step * i), size=(w, h))

def main_panel():
    p = f"{MENU}/MainPanel"
    return obj("MainPanel", [rect(pos=(0, -50), size=(420, 490)), image("ui/rounded", "#0d2f4dcc")], [
        btn("Play", "Play", column(0, top=180, h=90), calls((MM, "play")), color=ORANGE, size=40),
        switch_btn(f"{p}/Rate", "Rate us", column(1, top=160, step=90), show=[f"{MENU}/Rate"], hide=[p]),
        btn("MoreGames", "More games", column(2, top=160, step=90), calls((MM, "moregames")), color=BLUE, size=26),
        switch_btn(f"{p}/Bonus", "Daily bonus", column(3, top=160, step=90), show=[f"{MENU}/BonusPanel"], hide=[p],
                   color=GREEN),
        btn("Exit", "Exit", column(4, top=160, step=90), calls((MM, "ExitWindow")), color=RED, size=26)])

def coin_badge():
    return obj("Coins", [rect((1, 1), pivot=(1, 1), pos=(-24, -24), size=(330, 64)), image("ui/rounded", "#0d2f4dcc")], [
        obj("Coin", [rect((0, 0.5), pivot=(0, 0.5), pos=(12, 0), size=(40, 40)), image("ui/circle", "#ffd34d")], [
            obj("Shine", [rect(size=(18, 18)), image("ui/icon/star", "#f2a23a")])]),
        label("ScoreText", "0", rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(62, 0), size=(130, 0)), size=30, bold=True,
              color="#ffd34d", align="MiddleLeft"),
        video_offer(btn("VideoCoins", "+1000", rect((1, 0.5), pivot=(1, 0.5), pos=(-8, 0), size=(120, 48)),
            calls((MM, "WatchVideoForCoins")), color=GREEN, size=24))])

def name_button():
    return btn("NameButton", "", rect((0, 1), pivot=(0, 1), pos=(24, -24), size=(300, 64)), calls((MM, "ChangeName")),
               color=BLUE, children=[label("PlayerName", "Set your name", rect((0, 0), (1, 1), size=(-24, 0)), size=26,
                                          bold=True, color="#ffffff")])

def settings_button():
    return obj("SettingsButton", [rect((0, 0), pivot=(0, 0), pos=(190, 24), size=(170, 64)), image("ui/rounded", BLUE),
                                  {"type": "Button", "onClick": calls((settings.CONTROLLER, "Open"))}], [
        label("Label", "Settings", rect(**STRETCH), size=24, bold=True)])

def sound_button():
    return obj("Sound", [rect((0, 0), pivot=(0, 0), pos=(24, 24), size=(150, 64)), image("ui/rounded", BLUE),
                         {"type": "Button", "targetGraphic": f"{MENU}/Sound/Icon", "onClick": calls((MM, "triggerAudio"))}], [
        obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(34, 34)), image("ui/icon/check", "#ffffff")]),
        label("Label", "Sound", rect((0, 0), (1, 1), pos=(24, 0), size=(-48, 0)), size=24, bold=True)])

def picture_card(name, r, inner, children=()):
    """A white-rimmed pale card with a soft shadow on its floor, behind a creature's picture."""
    return obj(name, [r, image("ui/rounded", "#ffffff")], [
        obj("Backdrop", [rect(size=(inner, inner)), image("ui/rounded", "#d6ecf7")]),
        obj("Shadow", [rect(pos=(0, -inner * 0.33), size=(inner * 0.9, inner * 0.23)), image("ui/shadow", "#0d2f4d66")]),
        *children])

# The character and world pickers sit below the title and its tagline, above the sound button.
def picker_rect():
    return rect(pos=(0, -30), size=(980, 460))

def character_picker():
    cards = [obj(f"Character{i + 1}", [rect(pos=(-300 + 300 * i, 10), size=(260, 300)), image("ui/rounded", "#134469"),
                                      {"type": "Button", "onClick": calls((MM, f"ChoosePlayer{i + 1}"))}], [
        picture_card("Frame", rect(pos=(0, 30), size=(200, 200)), 188, [
            obj("Picture", [rect(size=(184, 184)), image(fallback), model_picture(template)])]),
        label("Name", name, rect((0.5, 0), pivot=(0.5, 0), pos=(0, 16), size=(240, 44)), size=30, bold=True)])
        for i, (name, template, fallback) in enumerate(characters())]
    p = f"{MENU}/ChoosePlayerPnl"
    return panel("ChoosePlayerPnl", picker_rect(), [
        label("Title", "Choose your creature", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(900, 60)), size=40,
              bold=True, color="#ffd34d"),
        *cards,
        switch_btn(f"{p}/Back", "Back", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 20), size=(200, 60)),
                   show=[f"{MENU}/MainPanel"], hide=[p])], active=False)

def world_picker():
    p = f"{MENU}/ChooseGame"
    return panel("ChooseGame", picker_rect(), [
        label("Title", "Choose a world", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(900, 60)), size=40,
              bold=True, color="#ffd34d"),
        # The picked character's picture stands on the same card as in the picker; pressing it
        # opens the shop to dress it.
        picture_card("SelectGameCard", rect(pos=(-300, 20), size=(220, 220)), 206),
        obj("SelectGameBtn", [rect(pos=(-300, 20), size=(220, 220)), image("ui/rounded", "#ffffff"),
                              {"type": "Button", "onClick": calls((MM, "PlayGame"))}], [
            label("Caption", "Shop", rect((0.5, 0), pivot=(0.5, 1), pos=(0, -6), size=(220, 40)), size=24, bold=True)]),
        btn("Jungle", "Jungle", rect(pos=(20, 60), size=(300, 110)), calls((MM, "PlayInCity", 0)), color=GREEN, size=36),
        btn("City", "City", rect(pos=(20, -70), size=(300, 110)), calls((MM, "PlayInCity", 1)), color="#7a5aa6", size=36),
        btn("FreeMode", "Free mode", rect(pos=(330, 60), size=(240, 90)), calls((MM, "PlayFreeMode")), color=ORANGE, size=26),
        btn("Demo", "Demo", rect(pos=(330, -50), size=(240, 90)), calls((MM, "playDemo")), color=BLUE, size=26),
        btn("AllLevels", "All levels", rect(pos=(330, -150), size=(240, 70)), calls((MM, "GoToLevelSelection")), color=BLUE,
            size=22),
        switch_btn(f"{p}/Back", "Back", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 20), size=(200, 60)),
                   show=[f"{MENU}/ChoosePlayerPnl"], hide=[p])], active=False)

def name_panel():
    field = f"{MENU}/NamePnl/Field"
    return panel("NamePnl", rect(size=(640, 340)), [
        label("Title", "Your name", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(600, 60)), size=40, bold=True,
              color="#ffd34d"),
        obj("Field", [rect(pos=(0, 20), size=(520, 80)), image("ui/rounded", "#ffffff"),
                      {"type": "InputField", "textComponent": f"{field}/Text", "placeholder": f"{field}/Placeholder",
                       "caret": f"{field}/Text/Caret", "characterLimit": NAME_LIMIT}], [
            obj("Text", [rect((0, 0), (1, 1), size=(-40, 0)), {"type": "Text", "text": "", "fontSize": 34, "color": "#0d2f4d",
                                                             "alignment": "MiddleLeft", "horizontalOverflow": "Overflow"}], [
                obj("Caret", [rect((0, 0.5), pivot=(0, 0.5), size=(3, 42)), image("", "#0d2f4d")], active=False)]),
            label("Placeholder", "Type your name", rect((0, 0), (1, 1), size=(-40, 0)), size=30, color="#8aa4b8",
                  align="MiddleLeft")]),
        btn("Save", "Save", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)), calls((MM, "SaveName")), color=GREEN)],
        active=False)

def menu_dialogs():
    m = MENU
    return [
        dialog("Rate", "Enjoying the hunt?", "Body", "A rating on the store helps the game grow.", [
            btn("RateNow", "Rate now", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), calls((MM, "RateNow")),
                color=ORANGE),
            btn("Later", "Later", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), calls((MM, "Ratelater")),
                color=BLUE)]),
        dialog("Exit", "Leave the game?", "Body", "Your progress and coins are saved.", [
            btn("Yes", "Yes, leave", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), calls((MM, "Exityes")),
                color=RED),
            btn("No", "Stay", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), calls((MM, "ExitNo")),
                color=GREEN)]),
        dialog("BonusPanel", "Daily bonus", "Body", "Watch a short video for 1000 coins, then dress your creature in the shop.", [
            video_offer(btn("Yes", "Watch", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)),
                calls((MM, "WatchVideoForCoins"), (MM, "YesToBonus")), color=GREEN)),
            btn("No", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), calls((MM, "NoToBonus")),
                color=BLUE),
            obj("Close", [rect((1, 1), pivot=(0.5, 0.5), pos=(-10, -10), size=(56, 56)), image("ui/circle", RED),
                          {"type": "Button", "onClick": calls((MM, "ExitPnl"))}], [
                obj("Icon", [rect(size=(26, 26)), image("ui/icon/cross")])])]),
        dialog("LanguagePanel", "Language", "Body", "The game speaks English for now; more languages will follow.", [
            switch_btn(f"{m}/LanguagePanel/Ok", "OK", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(240, 70)),
                       hide=[f"{m}/LanguagePanel"], color=GREEN, size=28)]),
    ]

# --- The shop ----------------------------------------------------------------------------------

STAGE = "ShopStage"     # the turning platform and the three characters, shown with the shop
# Prices in coins, per character in the "Player" key's order: each skin (the first is also the
# character's price), each hat and each pair of glasses.
SHOP_PRICES = {
    "Shark": dict(skins=[0, 1500, 3000], hats=[0, 500, 1000], glasses=[0, 400, 800]),
    "Crocodile": dict(skins=[2000, 2500, 3500], hats=[0, 600, 1200], glasses=[0, 500, 900]),
    "Dinosaur": dict(skins=[4000, 4500, 6000], hats=[0, 700, 1400], glasses=[0, 600, 1000]),
}
ITEMS = 3   # skins, hats and glasses each character offers in the shop

def shop_creatures():
    """The three characters' templates, in the "Player" key's order: the same models and wardrobes
    the quest scene dresses."""
    return [("Shark", read_hand_written("templates/player_shark.json")["object"]),
            ("Crocodile", player_template("crocodile")[1]["object"]),
            ("Dinosaur", player_template("dinosaur")[1]["object"])]

def _wardrobe(template):
    return next(c for c in template["components"] if c["type"] == "CreatureSkins")

def shop_stage():
    """A slowly turning platform with each character's model on it (only the one in view shown).
    The models are the templates' own "Model" trees, without the gameplay components of the
    creature, so nothing in the menu swims, fights or listens to the controls."""
    characters = []
    for i, (name, template) in enumerate(shop_creatures()):
        model = next(c for c in template["children"] if c["name"] == "Model")
        # Larger than in the sea, standing on the disc, so the looks read at a glance.
        characters.append(obj(name, [], [model], active=i == 0, position=[0, -0.3, 0], scale=[1.7, 1.7, 1.7]))
    return obj(STAGE, [spin(18)], [
        obj("Light", [{"type": "Light", "color": "#fff4dc", "intensity": 1.1}], rotation=[40, -30, 0]),
        # "Move" gives the platform one quick turn while the shop swaps a look.
        obj("Platform", [{"type": "Animator", "clips": [{"name": "move", "length": 0.6, "wrapMode": "Once", "recipe": "Spin"}],
                          "states": [{"name": "Idle"}, {"name": "Move", "clip": "move"}],
                          "transitions": [{"from": "Move", "to": "Idle", "hasExitTime": True, "exitTime": 1}]}], [
            mesh("Body", "Cylinder", "#2f8fb5", scale=(3.2, 0.15, 3.2))]),
        *characters], active=False, position=[2.0, -1.0, -4], rotation=[0, 200, 0])

def _player_setting(i, name, template):
    w, prices, root = _wardrobe(template), SHOP_PRICES[name], f"{STAGE}/{name}/"
    return {"Player": f"{STAGE}/{name}", "PlayerBody": root + w["PlayerSkin"], "Bikini": root + w["BikiniSkin"],
            "playerTexture": w["PlayerTextures"][:ITEMS], "HairTextures": w["HairTextures"][:ITEMS],
            "BikiniTextures": w["BikiniTextures"][:ITEMS], "Hats": [root + h for h in w["Hats"][:ITEMS]],
            "Glasses": [root + g for g in w["Glasses"][:ITEMS]], "prices": prices["skins"], "HatsPrices": prices["hats"],
            "GlassesPrices": prices["glasses"]}

def _item_row(name, title, y, message, captions):
    """A row of choice buttons, each with a tag under its caption for the price or "Owned"."""
    row = f"{SHOP}/Items/{name}"
    buttons = [obj(f"Item{i + 1}", [rect((0, 0.5), pivot=(0, 0.5), pos=(150 + 140 * i, 0), size=(130, 76)),
                                     image("ui/rounded", BLUE), {"type": "Button", "onClick": calls((SHOP, message, i))}], [
        label("Label", caption, rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -6), size=(0, 34)), size=22, bold=True),
        label("Tag", "", rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 6), size=(0, 30)), size=20, color="#ffd34d")])
        for i, caption in enumerate(captions)]
    tags = [f"{row}/Item{i + 1}/Tag" for i in range(len(captions))]
    return obj(name, [rect((0, 1), pivot=(0, 1), pos=(0, y), size=(580, 84))], [
        label("Title", title, rect((0, 0.5), pivot=(0, 0.5), pos=(8, 0), size=(140, 40)), size=24, bold=True,
              color="#bfe3f7", align="MiddleLeft"), *buttons]), tags

def _captions(creatures, kind, prefix):
    """The first character's item names without their kind ("HatCap" -> "Cap"); every character
    wears the same rig's items."""
    names = [path.rsplit("/", 1)[1] for path in _wardrobe(creatures[0][1])[kind][:ITEMS]]
    return [n[len(prefix):] if n.startswith(prefix) else n for n in names]

def shop_panel():
    """The shop: choose a character, a skin, a hat and glasses (each marked owned once chosen), pay
    for the item in view, watch a video for coins, and go on to the quests or the free mode. The
    characters stand on the stage to the right."""
    creatures = shop_creatures()
    rows, tags = [], {}
    for key, title, y, message, captions in [
            ("Characters", "Creature", -10, "ChoosePlayer", [n for n, _ in creatures]),
            ("Skins", "Skin", -104, "ChooseTexture", [f"Skin {i + 1}" for i in range(ITEMS)]),
            ("Hats", "Hat", -198, "ChooseHat", _captions(creatures, "Hats", "Hat")),
            ("Glasses", "Glasses", -292, "ChooseGlasses", _captions(creatures, "Glasses", "Glasses"))]:
        row, tags[key] = _item_row(key, title, y, message, captions)
        rows.append(row)
    shop = {"type": "inappurchase", "buyy": f"{SHOP}/Bottom/Buy", "playbtn": f"{SHOP}/Bottom/Play", "BuyPnl": f"{SHOP}/BuyPnl",
            "watchVideoPanel": f"{SHOP}/VideoPanel", "popUpMsg": f"{SHOP}/PopUp", "popUpText": f"{SHOP}/PopUp/Count",
            "ChooseGamePnl": f"{SHOP}/ChooseGamePnl", "PlatefomAnimator": f"{STAGE}/Platform",
            "scoretxt": f"{SHOP}/TopBar/Coins/ScoreText", "Playerprice": f"{SHOP}/Bottom/Price",
            "nameInInApp": f"{SHOP}/TopBar/PlayerNameInApp",
            "playerData": [_player_setting(i, n, t) for i, (n, t) in enumerate(creatures)],
            "stage": STAGE, "characterTags": tags["Characters"], "skinTags": tags["Skins"], "hatTags": tags["Hats"],
            "glassesTags": tags["Glasses"], "shortText": f"{SHOP}/VideoPanel/Body"}
    bottom = obj("Bottom", [rect((0, 0), pivot=(0, 0), pos=(24, 24), size=(740, 84)), image("ui/rounded", "#0d2f4dcc")], [
        label("PriceCaption", "Price", rect((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(80, 40)), size=22, color="#bfe3f7",
              align="MiddleLeft"),
        label("Price", "0", rect((0, 0.5), pivot=(0, 0.5), pos=(90, 0), size=(110, 40)), size=30, bold=True, color="#ffd34d",
              align="MiddleLeft"),
        btn("PayFor", "Buy now", rect((0, 0.5), pivot=(0, 0.5), pos=(210, 0), size=(160, 64)), calls((SHOP, "openBuyPnl")),
            color=GREEN, size=24),
        btn("Buy", "Buy", rect((0, 0.5), pivot=(0, 0.5), pos=(380, 0), size=(160, 64)), calls((SHOP, "openbuyy")),
            color=GREEN, size=26),
        btn("Play", "Play", rect((0, 0.5), pivot=(0, 0.5), pos=(560, 0), size=(170, 64)), calls((SHOP, "ChooseGame")),
            color=ORANGE, size=30)])
    top = obj("TopBar", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -16), size=(-48, 64))], [
        btn("Back", "Menu", rect((0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(150, 60)), calls((SHOP, "GotoHome")), color=BLUE,
            size=24),
        label("PlayerNameInApp", "", rect((0, 0.5), pivot=(0, 0.5), pos=(170, 0), size=(360, 50)), size=28, bold=True,
              align="MiddleLeft"),
        obj("Coins", [rect((1, 0.5), pivot=(1, 0.5), pos=(0, 0), size=(360, 64)), image("ui/rounded", "#0d2f4dcc")], [
            obj("Coin", [rect((0, 0.5), pivot=(0, 0.5), pos=(12, 0), size=(40, 40)), image("ui/circle", "#ffd34d")]),
            label("ScoreText", "0", rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(62, 0), size=(130, 0)), size=30, bold=True,
                  color="#ffd34d", align="MiddleLeft"),
            btn("GetCoins", "Get coins", rect((1, 0.5), pivot=(1, 0.5), pos=(-8, 0), size=(150, 48)), calls((SHOP, "getCoins")),
                color=GREEN, size=22)])])
    return obj("Shop", [rect(**STRETCH), shop], [
        top,
        obj("Items", [rect((0, 1), pivot=(0, 1), pos=(24, -100), size=(580, 380)), image("ui/rounded", "#0d2f4dcc")], rows),
        bottom,
        dialog("BuyPnl", "Buy it?", "Body", "Pay the price shown for the item in view.", [
            btn("Buy", "Buy", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)), calls((SHOP, "openbuyy")),
                color=GREEN),
            btn("Later", "Later", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), calls((SHOP, "BuyLater")),
                color=BLUE)]),
        dialog("VideoPanel", "Not enough coins", "Body", "Watch a video for 1000 coins.", [
            video_offer(btn("Watch", "Watch a video: +1000", rect((0.5, 0), pivot=(0.5, 0), pos=(-150, 28), size=(280, 70)),
                calls((SHOP, "watchVideo", 1)), color=GREEN, size=22)),
            btn("No", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(150, 28), size=(240, 70)), calls((SHOP, "NowatchVideo")),
                color=BLUE)]),
        dialog("ChooseGamePnl", "Play", "Body", "The quests, or the free mode after five videos.", [
            btn("Quests", "Quests", rect((0.5, 0), pivot=(0.5, 0), pos=(-230, 28), size=(200, 70)), calls((SHOP, "GoToFreeMode", 0)),
                color=ORANGE),
            btn("FreeMode", "Free mode", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(220, 70)),
                calls((SHOP, "GoToFreeMode", 1)), color=GREEN, size=26),
            video_offer(btn("Video", "Video: free mode", rect((0.5, 0), pivot=(0.5, 0), pos=(230, 28), size=(220, 70)),
                calls((SHOP, "watchVideo", 2)), color="#7b4fc9", size=22)),
            switch_btn(f"{SHOP}/ChooseGamePnl/Back", "Back", rect((1, 1), pivot=(1, 1), pos=(-12, -12), size=(110, 50)),
                       hide=[f"{SHOP}/ChooseGamePnl"], size=22)], size=(760, 400)),
        panel("PopUp", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -100), size=(560, 130)), [
            label("Message", "The free mode opens after 5 videos", rect(pos=(0, 25), size=(520, 40)), size=24, bold=True),
            label("Count", "0 / 5", rect(pos=(0, -25), size=(520, 44)), size=34, bold=True, color="#ffd34d")],
              active=False)], active=False)

def privacy_panel():
    return obj("PrivacyPanel", [rect(**STRETCH), image("", "#06223ad9")], [
        panel("Panel", rect(size=(760, 420)), [
            label("Title", "Your privacy", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(700, 60)), size=40, bold=True,
                  color="#ffd34d"),
            label("Body", "The game keeps your progress on this device and sends anonymous play statistics. "
                          "Please read the privacy policy and agree to play.",
                  rect(pos=(0, 40), size=(660, 160)), size=24),
            btn("Policy", "Read the policy", rect(pos=(0, -60), size=(320, 60)), calls(("Privacy", "link")), color=BLUE, size=24),
            btn("Agree", "Agree", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 24), size=(240, 70)), calls(("Privacy", "Agree")),
                color=GREEN),
            btn("Exit", "Exit", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 24), size=(240, 70)), calls(("Privacy", "Exit")),
                color=RED)])], active=False)

def main_menu():
    pictures = [picture_name(template) for _, template, _ in characters()]
    return [
        camera("#0b2a4a"),
        sounds.menu_board(),
        obj(MM, [{"type": "MainMenu", "MainPanel": f"{MENU}/MainPanel", "Rate": f"{MENU}/Rate", "Exit": f"{MENU}/Exit",
                  "ChoosePlayerPnl": f"{MENU}/ChoosePlayerPnl", "chooseGame": f"{MENU}/ChooseGame",
                  "languagePnl": f"{MENU}/LanguagePanel", "getBonusPnl": f"{MENU}/BonusPanel", "NamePnl": f"{MENU}/NamePnl",
                  "PlayerName": f"{MENU}/NamePnl/Field", "PlayerNameInApp": f"{SHOP}/TopBar/PlayerNameInApp",
                  "PlayerNameOnMenu": f"{MENU}/NameButton/PlayerName", "ScoreText": f"{MENU}/Coins/ScoreText",
                  "SelectGameBtn": f"{MENU}/ChooseGame/SelectGameBtn", "playerImage": pictures,
                  "volumeBtn": f"{MENU}/Sound", "volImg": ["ui/icon/cross", "ui/icon/check"]}]),
        obj("StartPoint", [{"type": "gameStartPoint", "MainMenu": MENU, "InApp": SHOP}]),
        obj("Privacy", [{"type": "privacy", "priv_Policy": "Canvas/PrivacyPanel"}]),
        settings.controller("Canvas"),
        ads.controller(),
        ads.reader(), ads.promotion(f"{MENU}/PromoPopUp"), ads.reload_timer(),
        obj("Canvas", [{"type": "Canvas"}], [
            obj("Menu", [rect(**STRETCH)], [
                # The menu's own backdrop: hidden with it, so the shop's stage shows behind the shop.
                obj("Background", [rect(**STRETCH), image("ui/gradient", "#1d6a96")]),
                label("Title", "Tidefang", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -28), size=(700, 90)), size=72, bold=True,
                      color="#ffd34d"),
                label("Tagline", "Hunt the jungle sea", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -112), size=(700, 40)), size=26,
                      color="#bfe3f7"),
                # The main panel shows a banner and, beside it, the promotion pop-up.
                name_button(), coin_badge(), sound_button(), settings_button(), ads.banner(main_panel()), ads.promo_popup(),
                character_picker(), world_picker(), name_panel(), *menu_dialogs()]),
            shop_panel(),
            settings.screen(),
            privacy_panel()]),
        shop_stage()]
