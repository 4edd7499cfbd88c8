"""The installed game: `cmake --install` into a throwaway prefix lays out the binary, the content,
the icons, the desktop entry and the AppStream metainfo where desktops look for them; both
validators accept the two files; the installed binary finds its content without being told and
writes nothing under its prefix; and the Debian package holds the same tree with sound control
fields, and its binary starts from an unpacked root.

usage: install_check.py BUILD_DIR SOURCE_CONTENT_DIR WORK_DIR
"""
import os
import shutil
import struct
import subprocess
import sys

APP_ID = "com.tidefang.game"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)


def run(cmd, **kw):
    print("+ " + " ".join(cmd))
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def tree(root):
    """Every file under root, relative, with its size and modification time."""
    out = {}
    for d, _, files in os.walk(root):
        for f in files:
            p = os.path.join(d, f)
            st = os.stat(p)
            out[os.path.relpath(p, root)] = (st.st_size, st.st_mtime_ns)
    return out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def clean_env(home):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("TIDEFANG_") and not k.startswith("XDG_") and k != "DISPLAY"}
    env["HOME"] = home
    # The graphics libraries are not loaded headless; the check is about the game's own files.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    return env


def start_installed(binary, content, work, label):
    """Runs the installed binary headless with nothing pointing it at content or folders."""
    home = os.path.join(work, label + "-home")
    os.makedirs(home)
    r = run([binary, "--headless", "--frames", "30"], env=clean_env(home), timeout=240)
    log = r.stdout + r.stderr
    check(r.returncode == 0, f"{label}: the installed binary exits 0 (got {r.returncode}): {log[-2000:]}")
    check("content folder: " + content in log, f"{label}: it reads its content from {content}")
    check("headless run ended after 30 frames" in log, f"{label}: it runs its frames")
    for sub in (".local/share/tidefang", ".config/tidefang", ".cache/tidefang"):
        check(os.path.isdir(os.path.join(home, sub)), f"{label}: it made ~/{sub}")
    check(os.path.isfile(os.path.join(home, ".config/tidefang/settings.db")), f"{label}: settings in the config home")


def check_layout(prefix, source_content):
    files = tree(prefix)
    expected = {"bin/tidefang", f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml"}
    expected |= {f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES}
    content = {os.path.join("share/tidefang/content", p) for p in tree(source_content)}
    expected |= content
    check(set(files) == expected, "the install tree is exactly the game's files: extra "
          f"{sorted(set(files) - expected)[:10]}, missing {sorted(expected - set(files))[:10]}")
    for s in ICON_SIZES:
        p = os.path.join(prefix, f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png")
        check(os.path.exists(p) and png_size(p) == (s, s), f"the {s} px icon is a {s}x{s} PNG")
    big = os.path.join(prefix, f"share/icons/hicolor/512x512/apps/{APP_ID}.png")
    if os.path.exists(big):
        check(os.path.getsize(big) > 20000, "the 512 px icon has a picture in it, not an empty square")
    return files


def main(argv):
    build, source_content, work = argv[1], argv[2], argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    prefix = os.path.join(work, "prefix")

    r = run(["cmake", "--install", build, "--prefix", prefix])
    check(r.returncode == 0, "cmake --install succeeds: " + r.stderr[-2000:])
    before = check_layout(prefix, source_content)

    desktop = os.path.join(prefix, f"share/applications/{APP_ID}.desktop")
    r = run(["desktop-file-validate", desktop])
    check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate accepts the entry: " + r.stdout + r.stderr)
    metainfo = os.path.join(prefix, f"share/metainfo/{APP_ID}.metainfo.xml")
    r = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
    check(r.returncode == 0, "appstreamcli validate accepts the metainfo: " + r.stdout + r.stderr)

    start_installed(os.path.join(prefix, "bin/tidefang"), os.path.join(prefix, "share/tidefang/content"), work,
                    "prefix")
    check(tree(prefix) == before, "the run wrote nothing under the install prefix")

    # The Debian package of the same tree.
    pkg = os.path.join(work, "pkg")
    r = run(["cpack", "-G", "DEB", "-B", pkg, "--config", os.path.join(build, "CPackConfig.cmake")], timeout=600)
    check(r.returncode == 0, "cpack makes the package: " + (r.stdout + r.stderr)[-3000:])
    debs = [f for f in os.listdir(pkg) if f.endswith(".deb")] if os.path.isdir(pkg) else []
    check(len(debs) == 1, f"one .deb is made (got {debs})")
    if len(debs) == 1:
        deb = os.path.join(pkg, debs[0])
        fields = {}
        for name in ("Package", "Version", "Section", "Architecture", "Depends", "Maintainer"):
            fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        print(fields)
        check(fields["Package"] == "tidefang", "the package is named tidefang")
        check(fields["Section"] == "games", "it is in the games section")
        check(fields["Architecture"] == run(["dpkg", "--print-architecture"]).stdout.strip(), "built for this machine")
        depends = fields["Depends"]
        for lib in ("libsdl2-2.0-0", "libepoxy0", "libbullet", "libbox2d", "libsqlite3-0", "libcurl4",
                    "libpugixml1v5", "fonts-dejavu-core", "libc6"):
            check(lib in depends, f"it depends on {lib}: {depends}")
        listing = run(["dpkg-deb", "-c", deb]).stdout
        names = {line.split()[-1].lstrip(".") for line in listing.splitlines() if line and not line.endswith("/")}
        wanted = {"/usr/" + p for p in before}
        check(names == wanted, "the package holds the install tree under /usr: extra "
              f"{sorted(names - wanted)[:10]}, missing {sorted(wanted - names)[:10]}")
        root = os.path.join(work, "root")
        r = run(["dpkg-deb", "-x", deb, root])
        check(r.returncode == 0, "the package unpacks")
        start_installed(os.path.join(root, "usr/bin/tidefang"), os.path.join(root, "usr/share/tidefang/content"),
                        work, "package")

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("install, validators, installed run and package: all good")
    shutil.rmtree(work, ignore_errors=True)  # three copies of the game: kept only when something failed
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
