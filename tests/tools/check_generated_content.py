#!/usr/bin/env python3
"""Fails when content/ is not what the content generator writes: it runs the generator into a
temporary folder and compares every file it wrote, byte for byte, with the committed one. Every
other file of content/ must be one the generator lists as hand-written, and it may write none of
those.
Usage: check_generated_content.py GENERATOR CONTENT_DIR"""
import filecmp, os, subprocess, sys, tempfile


def generated_files(root):
    for folder, _, files in os.walk(root):
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), root)


def main(generator, content):
    with tempfile.TemporaryDirectory(prefix="tidefang-content-") as out:
        # -B: importing the generator must not leave byte code in the source tree.
        run = subprocess.run([sys.executable, "-B", generator, "--out", out], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"the generator failed (exit {run.returncode}):\n{run.stdout}{run.stderr}")
            return 1
        written = sorted(generated_files(out))
        if not written:
            print("the generator wrote nothing")
            return 1
        missing = [f for f in written if not os.path.isfile(os.path.join(content, f))]
        differing = [f for f in written if f not in missing and
                     not filecmp.cmp(os.path.join(out, f), os.path.join(content, f), shallow=False)]
    listing = subprocess.run([sys.executable, "-B", generator, "--list-hand-written"], capture_output=True, text=True)
    if listing.returncode != 0:
        print(f"the generator could not list the hand-written files:\n{listing.stderr}")
        return 1
    hand_written = set(listing.stdout.split())
    overwritten = sorted(hand_written.intersection(written))
    lost = sorted(f for f in hand_written if not os.path.isfile(os.path.join(content, f)))
    unknown = sorted(set(generated_files(content)) - hand_written - set(written))
    problems = (("generated but not in content/", missing), ("differs from what the generator writes", differing),
                ("is hand-written but the generator writes it", overwritten),
                ("is listed as hand-written but missing", lost),
                ("is neither generated nor listed as hand-written (left over from an old table?)", unknown))
    for what, files in problems:
        for f in files:
            print(f"content/{f}: {what}")
    if any(files for _, files in problems):
        print(f"content/ is out of date: run {os.path.relpath(generator, os.path.join(content, os.pardir))} "
              "and commit content/; list a new hand-written file in its HAND_WRITTEN")
        return 1
    print(f"{len(written)} generated files match content/; {len(hand_written)} hand-written files")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
