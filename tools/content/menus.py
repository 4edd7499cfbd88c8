"""The level grid, its level button and the loading relay."""
from .common import obj
from .ui import STRETCH, camera, image, label, rect, text


def files():
    stars = [obj(f"S{i}", [rect(pos=(-24 + 24*i, 0), size=(22, 22)), image("ui/icon/star", "#ffd34d")], active=False) for i in range(3)]
    yield "templates/level_button.json", {"object": obj("LevelButton",
        [rect(size=(90, 90)), image("ui/rounded", "#2f8fb5"),
         {"type": "Button", "interactable": False, "onClick": [{"target": ".", "message": "Play"}]},
         {"type": "Levels", "btn": ".", "LevelNo": "Number", "Stars": ["Stars/S0", "Stars/S1", "Stars/S2"],
          "CurrentLevel": "Marker", "LockIcon": "Lock"}],
        [obj("Marker", [rect(size=(104, 104)), image("ui/ring", "#ffe08a")], active=False),
         obj("Number", [rect(pos=(0, 8), size=(90, 60)), text("", 34, bold=True)], active=False),
         obj("Stars", [rect(pos=(0, -28), size=(80, 24))], stars),
         obj("Lock", [rect(size=(40, 40)), image("ui/icon/lock", "#cfe6f5")])])}

    yield "scenes/LevelSelection.json", {"objects": [
        camera("#0b2a4a"),
        obj("LevelManger", [{"type": "LevelManger", "TotalLevels": 23, "FileName": "LevelData", "zigzag": True,
                             "IconPrefab": "level_button", "parentFirst": "Canvas/Grid/Row1", "parentSecond": "Canvas/Grid/Row2"}]),
        obj("Canvas", [{"type": "Canvas"}], [
            obj("Background", [rect(**STRETCH), image("ui/gradient", "#1d6a96")]),
            label("Title", "Choose a level", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(900, 80)), size=52, bold=True),
            label("Hint", "Odd levels above, even levels below. Stars show how well each level went.",
                  rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(1100, 40)), size=22, color="#bfe3f7"),
            obj("Grid", [rect(size=(1240, 230))], [
                obj("Row1", [rect(pos=(0, 55), size=(1240, 100)), {"type": "GridLayout", "cellSize": [90, 90], "spacing": [10, 10], "columns": 12}]),
                obj("Row2", [rect(pos=(0, -55), size=(1240, 100)), {"type": "GridLayout", "cellSize": [90, 90], "spacing": [10, 10], "columns": 12}])])])]}

    # The loading relay.
    yield "scenes/Loading.json", {"objects": [
        camera("#06223a"),
        obj("Relay", [{"type": "loading"}]),
        obj("Canvas", [{"type": "Canvas", "sortingOrder": 10}], [
            obj("LoadingOverlay", [rect(**STRETCH), image("ui/gradient", "#0f4a70"), {"type": "loadingPanel"}], [
                label("Caption", "Loading...", rect(pos=(0, 0), size=(600, 80)), size=44, bold=True)])])]}
