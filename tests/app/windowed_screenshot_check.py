"""Timed screenshots of a windowed run under Xvfb: --screenshot-at saves the first frame drawn
after the asked game time, --screenshot-on-hit the frame after the player's first landed hit, and
either ends the run with the shot; a run that ends before its moment saves nothing and fails.
Skips (exit 77, with the reason) when Xvfb is missing.

usage: windowed_screenshot_check.py TIDEFANG DATA_DIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys

SKIP = 77
DT = 1 / 60
SAVED = re.compile(r"screenshot saved to (\S+) \(frame (\d+), ([\d.]+) s of game time(?:; the player's first hit at ([\d.]+) s)?\)")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def run(tidefang, data, name, args):
    folder = os.path.join(data, name)
    os.makedirs(folder)
    shot = os.path.join(folder, "shot.png")
    env = dict(os.environ)
    # Driver libraries keep memory until exit (see windowed_sound_check.py); the headless tests check the game's own.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    env["SDL_AUDIODRIVER"] = "dummy"
    # No --frames unless a case sets it: a run that did not end with its shot would run on until the timeout.
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", tidefang, "--offline", "--data-dir", os.path.join(folder, "data"),
           "--fixed-dt", f"{DT:.7f}", "--screenshot", shot] + args
    done = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=400)
    log = done.stdout + done.stderr
    return done.returncode, log, shot


def main(argv):
    tidefang, data = argv[1], argv[2]
    if shutil.which("xvfb-run") is None:
        print("skipped: xvfb-run is not installed, so no window can be opened")
        return SKIP
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    failures = []

    # name, arguments, expect a shot, check of (frame, time, first hit) when saved
    cases = [
        ("last frame", ["--level", "1", "--frames", "20"], True,
         lambda frame, t, hit: frame == 20 and hit is None),
        ("at a game time", ["--level", "1", "--screenshot-at", "1.5"], True,
         lambda frame, t, hit: 1.5 <= t <= 1.5 + 2 * DT + 1e-3),
        # Level 6's first boathouse is a few seconds' swim from the start; the shot follows the bot's
        # first bite on it by one frame.
        ("on the first hit", ["--level", "6", "--autoplay", "--screenshot-on-hit"], True,
         lambda frame, t, hit: hit is not None and 0 < t - hit <= 2 * DT + 1e-3),
        # Whichever comes first: here the time, long before the bot's first bite.
        ("the earlier of both", ["--level", "6", "--autoplay", "--screenshot-on-hit", "--screenshot-at", "0.5"], True,
         lambda frame, t, hit: hit is None and 0.5 <= t <= 0.5 + 2 * DT + 1e-3),
        ("a moment that never comes", ["--level", "1", "--screenshot-at", "100", "--frames", "30"], False, None),
    ]
    for name, args, expect_shot, check in cases:
        code, log, shot = run(tidefang, data, name.replace(" ", "-"), args)
        saved = SAVED.search(log)
        print(f"--- {name}: exit {code}; {saved.group(0) if saved else 'no screenshot line'}")
        if "cannot open" in log and "display" in log:
            sys.stdout.write(log)
            print("skipped: no display opens under xvfb-run here")
            return SKIP
        if not expect_shot:
            if code == 0 or saved or os.path.exists(shot):
                failures.append(f"{name}: expected a failed run and no file (exit {code})")
            elif "the run ended before the screenshot's moment came" not in log:
                failures.append(f"{name}: the failure does not say why")
            continue
        if code != 0 or not saved:
            sys.stdout.write(log[-4000:])
            failures.append(f"{name}: exit {code}, saved line {'found' if saved else 'missing'}")
            continue
        if png_size(shot) != (1280, 720):
            failures.append(f"{name}: {shot} is not a 1280x720 PNG ({png_size(shot) if os.path.exists(shot) else 'missing'})")
        frame, t = int(saved.group(2)), float(saved.group(3))
        hit = float(saved.group(4)) if saved.group(4) else None
        if not check(frame, t, hit):
            failures.append(f"{name}: saved at frame {frame}, {t} s, first hit {hit}: not the asked moment")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
