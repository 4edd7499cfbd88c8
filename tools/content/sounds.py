"""The sound board every scene carries (the game's `GameSounds`).

Its cues, their levels and the music of each world are the component's own defaults, so scenes
only say what differs: menus play the button press and no music or sea ambience; the sea scenes
play everything, with the water line the ambience cross-fades at. The impact sounds of wrecked
props and vehicles come from `MySoundManager` beside it, over its own source.
"""
from .common import UNDERWATER_BELOW, obj

IMPACTS = {"WoodSound": "sfx_wood", "MetalSound": "sfx_metal", "GrassSound": "sfx_rustle",
           "TreeSound": "sfx_rustle", "BuildingHitSound": "sfx_crash", "CarHitSound": "sfx_metal"}


def menu_board():
    return obj("Sounds", [{"type": "GameSounds", "playMusic": False, "playAmbience": False}])


JUNGLE, CITY = 0, 1  # the worlds' places in GameSounds.worldMusic


def sea_board(world=JUNGLE):
    board = {"type": "GameSounds", "waterLine": UNDERWATER_BELOW}
    if world != JUNGLE: board["musicWorld"] = world
    return obj("Sounds", [{"type": "AudioSource", "playOnAwake": False},
                          {"type": "MySoundManager", **IMPACTS}, board])
