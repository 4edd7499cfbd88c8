#!/usr/bin/env python3
"""Writes the generated content: the level grid, the loading relay, the gameplay scene with its
jungle sea and quests, the level button, the Controls panel, the creature templates, the four-legged player
creatures, the scenery's variants, the vehicles and wreckable building, the aim ring, the shipped ad configuration and the
promotion posters, from the tables of the modules in tools/content/. Run it
from anywhere after changing a table; hand-written files (the player shark, HUD controls, hit
objects) are read, never written. The output is committed, so the game needs no Python to run.
--out DIR writes under DIR instead of content/ (the content check uses it)."""
import argparse

from content import ads, controls, creatures, fight, gameplay, menus, players, scenery, vehicles
from content.output import CONTENT, HAND_WRITTEN, write


def main():
    args = argparse.ArgumentParser(description="Writes the generated part of content/.")
    args.add_argument("--out", default=CONTENT, help="folder to write the generated files into (default: content/)")
    args.add_argument("--list-hand-written", action="store_true", help="print the hand-written files of content/ and stop")
    options = args.parse_args()
    if options.list_hand_written:
        print("\n".join(HAND_WRITTEN))
        return
    for module in (menus, controls, creatures, players, scenery, vehicles, fight, gameplay, ads):
        for rel, doc in module.files():
            write(options.out, rel, doc)
    print("ok")


if __name__ == "__main__":
    main()
