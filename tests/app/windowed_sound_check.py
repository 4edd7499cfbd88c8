"""A short windowed fight, heard through SDL's disk audio driver: the bot plays level 1 in a
window under Xvfb while SDL writes the mixed output to a file instead of a sound card, and the
file must not be silent. Skips (exit 77, with the reason) when Xvfb or the disk driver is missing.

usage: windowed_sound_check.py TIDEFANG DATA_DIR
"""
import array
import math
import os
import shutil
import subprocess
import sys

SKIP = 77


def main(argv):
    tidefang, data = argv[1], argv[2]
    if shutil.which("xvfb-run") is None:
        print("skipped: xvfb-run is not installed, so no window can be opened")
        return SKIP
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    capture = os.path.join(data, "heard.raw")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture)
    # The graphics and audio driver libraries are unloaded at exit, so what they keep for the
    # process's life reads as leaks of an unknown module; the headless tests check the game's own.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    # 600 frames at a fixed 1/60 s: ten seconds of the quest, enough for the bot's first bites.
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", tidefang, "--autoplay", "--level", "1",
           "--frames", "600", "--fixed-dt", "0.0166667", "--offline", "--data-dir", data]
    run = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=280)
    log = run.stdout + run.stderr
    sys.stdout.write(log)
    if "audio: no output device" in log or "SDL audio is not initialised" in log:
        print("skipped: SDL's disk audio driver is not available here")
        return SKIP
    if run.returncode not in (0, 1):  # 1: the bot had not won yet when the frames ran out
        print(f"the windowed run failed with exit code {run.returncode}")
        return 1
    if "audio: output at" not in log:
        print("the run opened no audio output")
        return 1
    if not os.path.isfile(capture) or os.path.getsize(capture) == 0:
        print("the disk driver wrote nothing")
        return 1
    raw = open(capture, "rb").read()
    samples = array.array("f")
    samples.frombytes(raw[: len(raw) // 4 * 4])
    finite = [s for s in samples if math.isfinite(s)]
    peak = max((abs(s) for s in finite), default=0.0)
    rms = math.sqrt(sum(s * s for s in finite) / len(finite)) if finite else 0.0
    seconds = len(samples) / 2 / 44100
    print(f"captured {seconds:.1f} s of output: peak {peak:.3f}, rms {rms:.4f}")
    if len(finite) != len(samples) or peak > 1.0:
        print("the capture holds values outside -1..1: not the mixer's output")
        return 1
    if peak < 0.01 or rms < 0.001:
        print("the capture is silent")
        return 1
    clipped = sum(1 for s in finite if abs(s) >= 0.999)
    print(f"{clipped} samples at full scale")
    if clipped > len(finite) // 10000:
        print("the mix clips: the sounds sum past full scale")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
