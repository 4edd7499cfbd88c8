#!/usr/bin/env python3
"""Fails when a file in game/ includes a header of a game folder in a higher layer.

The layers, lowest first (docs/architecture.md, "Layers"). A folder may include its own layer and
the ones below; folders of one layer may include each other. A folder missing from the list is an
error too, so a new folder is placed on purpose.

Usage: check_layers.py <game folder>
"""

import re
import sys
from pathlib import Path

LAYERS = [
    ("util", "world"),
    ("ads", "analytics", "shell"),
    ("shop",),
    ("babycare",),
    ("combat", "creatures"),
    ("quest",),
]

LAYER_OF = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^/"]+)/')


def violations(game_dir):
    """Lines 'path:line: message' for every include that points up a layer, sorted by path."""
    found = []
    game_dir = Path(game_dir)
    for path in sorted(game_dir.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(game_dir)
        if len(relative.parts) < 2:
            continue  # files directly in game/ belong to no folder
        folder = relative.parts[0]
        where = f"game/{relative.as_posix()}"
        if folder not in LAYER_OF:
            found.append(f"{where}:1: folder '{folder}' has no layer in check_layers.py")
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in LAYER_OF:
                found.append(f"{where}:{number}: includes from 'game/{target}/', which has no layer")
            elif LAYER_OF[target] > LAYER_OF[folder]:
                found.append(f"{where}:{number}: '{folder}' includes from '{target}', a higher layer")
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = violations(argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
