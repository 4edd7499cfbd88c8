"""The ad configuration shipped with the game, the posters of our other games it promotes, the ad
pieces the scenes carry (the mediation controller, the configuration reader, the promotion pop-up,
the rewarded-video reload timer and the banner panels), and content/adnet.json: how each simulated
ad network behaves (packages/adnet reads it; docs/ads.md has the format)."""
import math, random, struct, zlib

from .common import obj
from .ui import button, image, label, panel, rect, video_offer

APP_ID = "com.tidefang.game"          # keys::AppId's default
CONFIG_FOLDER = "ads"                 # content/ads/, the default of keys::AdsConfigBase ("file:ads/")
CONFIG_FILE = f"{CONFIG_FOLDER}/AdsXML/QVX/{APP_ID}.xml"
STORE = "https://store.example.com/store/apps/details?id="   # keys::StoreHost's default and the store's page path


def files():
    for game in POSTERS:
        yield poster_file(game), poster_png(game)
    yield CONFIG_FILE, config_xml()
    yield "adnet.json", {
        "seed": 20240601,
        "defaults": {"fill": 1, "testFill": 1, "loadSeconds": 1, "initSeconds": 0.5, "failureMessage": "No fill",
                     "adSeconds": 5, "autoLoad": False},
        "networks": NETWORKS}


# --- The simulated networks and the controller -------------------------------------------------

# Fill share, seconds to load, seconds a full-screen ad plays. The video network loads its
# placements by itself, as its library does.
NETWORKS = {
    "AdMob":    {"fill": 0.9,  "loadSeconds": 1.5, "adSeconds": 5, "failureMessage": "No fill"},
    "Facebook": {"fill": 0.8,  "loadSeconds": 2.0, "adSeconds": 5, "failureMessage": "No fill"},
    "Unity":    {"fill": 0.95, "loadSeconds": 2.0, "adSeconds": 6, "failureMessage": "No fill", "autoLoad": True},
    "AppLovin": {"fill": 0.85, "loadSeconds": 1.5, "adSeconds": 5, "failureMessage": "No fill"},
    "Vungle":   {"fill": 0.8,  "loadSeconds": 2.5, "adSeconds": 6, "failureMessage": "No fill"},
}


def controller():
    """The mediation controller; the first scene's one lives on, later copies remove themselves."""
    return obj("AdsSequence", [{"type": "AdsSequence", "Test_Ads": False}])


# --- The configuration -------------------------------------------------------------------------

# Made-up account identifiers in the shapes the networks issue them; the simulated networks take any.
def _ids():
    rng = random.Random(7)
    digits = lambda n: "".join(rng.choice("0123456789") for _ in range(n))
    alnum = lambda n: "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") for _ in range(n))
    hexs = lambda n: "".join(rng.choice("0123456789abcdef") for _ in range(n))
    publisher = "ca-app-pub-" + digits(16)
    fb = digits(15)
    vungle = hexs(24)
    return {
        "AdmobInterstitialAdUnitID": f"{publisher}/{digits(10)}", "AdmobRewardedVideoAdUnitID": f"{publisher}/{digits(10)}",
        "AdmobBannerAdUnitID": f"{publisher}/{digits(10)}", "AdmobNativeAdUnitID": f"{publisher}/{digits(10)}",
        "ApplovinID": alnum(86), "UnityadsAppID": digits(7),
        "FacebookInterstitialUnitId": f"{fb}_{digits(15)}", "FacebookRewardedUnitId": f"{fb}_{digits(15)}",
        "FacebookNativeId": f"{fb}_{digits(15)}", "FacebookBannerId": f"{fb}_{digits(15)}",
        "VungleID": vungle, "VunglePlacementId": "INTERSTITIAL-" + digits(7), "VungleRewardedId": "REWARDED-" + digits(7),
        "AdmobAppID": f"{publisher}~{digits(10)}",
    }

# Network order per slot: which simulated network is asked first.
LISTS = {
    "MainMenu": "ADMOBINTERSTITIAL,UNITYADS,APPLOVININTERSTITIAL,FACEBOOKINTERSTITIAL",
    "OnSuccess": "UNITYADS,ADMOBINTERSTITIAL,VUNGLEINTERSTITIAL",
    "OnFailure": "APPLOVININTERSTITIAL,ADMOBINTERSTITIAL,UNITYADS",
    "LoadingScene1": "FACEBOOKINTERSTITIAL,ADMOBINTERSTITIAL",
    "onReward": "ADMOBREWARDEDVIDEO,UNITYADSREWARDEDVIDEO,FACEBOOKREWARDED,VUNGLEREWARDED",
    "onNative": "AdmobNative,FacebookNative",
}

def _attribute(value):
    return value.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")

def config_xml():
    promo = {"storeLink": ",".join(STORE + g["app"] for g in POSTERS),
             "imgLinks": ",".join(f"file:{poster_file(g)}" for g in POSTERS)}
    attributes = {**promo, **LISTS, **_ids()}
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- The ad configuration shipped with the game: read at start-up unless the AdsConfigBase setting",
             "     points elsewhere. Written by tools/generate_content.py. -->",
             "<AdsConfig>", "  <IDs"]
    lines += [f'    {name}="{_attribute(value)}"' for name, value in attributes.items()]
    lines[-1] += " />"
    lines.append("</AdsConfig>")
    return "\n".join(lines) + "\n"


# --- Posters of our other games ----------------------------------------------------------------

POSTERS = [
    dict(name="reef-racer", app="com.tidefang.reefracer", title=["REEF", "RACER"],
         sky=((255, 170, 90), (235, 90, 120)), sea=((20, 120, 170), (8, 40, 80)), sun=(255, 230, 140), hero=(255, 120, 40)),
    dict(name="kraken-keep", app="com.tidefang.krakenkeep", title=["KRAKEN", "KEEP"],
         sky=((40, 30, 90), (110, 60, 150)), sea=((30, 60, 110), (10, 15, 40)), sun=(235, 235, 255), hero=(200, 70, 160), shape="tentacles"),
]
POSTER_SIZE = (160, 240)

def poster_file(game):
    return f"{CONFIG_FOLDER}/promo/{game['name']}.png"

# A 5x7 capital font for the posters' titles.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
}

def _mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))

def poster_pixels(game):
    w, h = POSTER_SIZE
    horizon = int(h * 0.58)
    px = [[(0, 0, 0)] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if y < horizon:
                c = _mix(*game["sky"], y / horizon)
            else:
                t = (y - horizon) / (h - horizon)
                c = _mix(*game["sea"], t)
                # Light bands on the water.
                if (y - horizon) % 9 < 2 and (x + y * 3) % 23 < 15: c = _mix(c, (255, 255, 255), 0.25 * (1 - t))
            px[y][x] = c
    # The sun or moon on the horizon, with its reflection.
    sx, sy, r = w // 2, horizon - 6, 30
    for y in range(sy - r, horizon):
        for x in range(sx - r, sx + r + 1):
            if (x - sx) ** 2 + (y - sy) ** 2 <= r * r: px[y][x] = _mix(px[y][x], game["sun"], 0.9)
    for y in range(horizon, horizon + 40):
        half = int(r * (1 - (y - horizon) / 40))
        for x in range(sx - half, sx + half + 1):
            if (y // 3) % 2 == 0: px[y][x] = _mix(px[y][x], game["sun"], 0.35)
    if game.get("shape") == "tentacles":
        _tentacles(px, game["hero"])
    else:
        _fish(px, game["hero"], w // 2 - 8, horizon + 30)
    _title(px, game["title"])
    return px

def _tentacles(px, colour):
    """Four tentacles curling up out of the water, thinning towards their tips, with suckers."""
    h, w = len(px), len(px[0])
    for n, (base, lean, height) in enumerate([(34, -1, 70), (62, 1, 95), (100, -1, 85), (128, 1, 60)]):
        for step in range(height):
            t = step / height
            x = base + lean * 14 * math.sin(t * 3.2 + n) + lean * 10 * t * t
            y = h - 8 - step * 1.7
            r = 7 * (1 - t) + 1.5
            for yy in range(int(y - r), int(y + r) + 1):
                for xx in range(int(x - r), int(x + r) + 1):
                    if 0 <= xx < w and 0 <= yy < h and (xx - x) ** 2 + (yy - y) ** 2 <= r * r:
                        shade = 0.35 * max(0.0, (xx - x) / r)
                        px[yy][xx] = _mix(colour, (0, 0, 0), shade)
            if step % 9 == 4 and r > 3:
                sx = int(x - lean * r * 0.4)
                for yy in range(int(y) - 1, int(y) + 2):
                    for xx in range(sx - 1, sx + 2):
                        if 0 <= xx < w and 0 <= yy < h: px[yy][xx] = _mix(colour, (255, 255, 255), 0.55)

def _fish(px, colour, cx, cy):
    """A leaping fish: an ellipse with a tail and an eye."""
    a, b = 30, 12
    for y in range(cy - b, cy + b + 1):
        for x in range(cx - a, cx + a + 1):
            if ((x - cx) / a) ** 2 + ((y - cy) / b) ** 2 <= 1: px[y][x] = _mix(colour, (0, 0, 0), 0.3 * (y - cy + b) / (2 * b))
    for y in range(cy - 14, cy + 15):
        reach = 16 - abs(y - cy)
        for x in range(cx + a - 4, cx + a - 4 + max(0, reach)):
            px[y][x] = _mix(colour, (0, 0, 0), 0.2)
    ex, ey = cx - a + 10, cy - 3
    for y in range(ey - 3, ey + 4):
        for x in range(ex - 3, ex + 4):
            if (x - ex) ** 2 + (y - ey) ** 2 <= 9: px[y][x] = (255, 255, 255) if (x - ex) ** 2 + (y - ey) ** 2 > 2 else (10, 10, 20)

def _title(px, title):
    """The title in shadowed capitals at the top."""
    w = len(px[0])
    scale = 3
    for row, word in enumerate(title):
        width = len(word) * 6 * scale - scale
        x0, y0 = (w - width) // 2, 14 + row * 9 * scale
        for i, ch in enumerate(word):
            for gy, bits in enumerate(FONT[ch]):
                for gx, bit in enumerate(bits):
                    if bit != "1": continue
                    for dy in range(scale):
                        for dx in range(scale):
                            x, y = x0 + (i * 6 + gx) * scale + dx, y0 + gy * scale + dy
                            px[y + 2][x + 2] = _mix(px[y + 2][x + 2], (0, 0, 0), 0.5)
                            px[y][x] = (255, 255, 255)

def poster_png(game):
    w, h = POSTER_SIZE
    raw = b"".join(b"\x00" + bytes(v for c in row for v in c) for row in poster_pixels(game))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- Scene pieces ------------------------------------------------------------------------------

def reader():
    """Fetches the ad configuration when its scene starts."""
    return obj("Ads Config", [{"type": "Reader"}])

def reload_timer():
    """Asks for failed rewarded videos to load again while the scene offers videos."""
    return obj("Rewarded Reload", [{"type": "LoadRewarded"}])

def banner(o, kind=0):
    """A panel that shows a banner (and the promotion pop-up, where the scene has one) while shown."""
    o.setdefault("components", []).append({"type": "ShowNativeBanner", "BanerArgue": kind})
    return o

PROMOTION = "Promotion"

def promotion(popup_path):
    return obj(PROMOTION, [{"type": "Promo_Image", "promoImage": popup_path}])

def promo_popup(name="PromoPopUp"):
    """The promotion pop-up: the poster itself is the button to the store; a small cross closes it."""
    return obj(name, [rect((1, 0.5), pivot=(1, 0.5), pos=(-24, -30), size=(200, 300)), image("", "#ffffff"),
                      {"type": "Button", "onClick": [{"target": PROMOTION, "message": "playLink", "argument": ""}]}], [
        label("Caption", "More games from us", rect((0.5, 1), pivot=(0.5, 0), pos=(0, 6), size=(220, 28)), size=18, bold=True,
              color="#ffd34d"),
        obj("Close", [rect((1, 1), pivot=(0.5, 0.5), pos=(-6, -6), size=(44, 44)), image("ui/circle", "#c8553d"),
                      {"type": "Button", "onClick": [{"target": PROMOTION, "message": "destroyPopUp"}]}], [
            obj("Icon", [rect(size=(20, 20)), image("ui/icon/cross")])])], active=False)

def rewarded_button(o):
    """A video button that takes presses only while a rewarded video is loaded (adAvailable), and
    says so when no video can come at all (VideoOffer)."""
    video_offer(o)["components"].append({"type": "adAvailable"})
    return o

def attack_video_panel(player, path):
    """The special attack's offer once none is left: a video for two more, or play on without."""
    return panel(path.rsplit("/", 1)[1], rect(size=(640, 330)), [
        label("Title", "Out of special attacks", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(600, 56)), size=36, bold=True,
              color="#ffd34d"),
        label("Offer", "Watch a video for 2 more special attacks", rect(pos=(0, 30), size=(560, 80)), size=26),
        obj("Icon", [rect(pos=(0, -30), size=(44, 44)), image("ui/icon/fang", "#ffd34d")]),
        rewarded_button(button("VideoButton", "Watch a video", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 28), size=(240, 70)),
                               player, "WatchVideoForAttacks", color="#f2a23a", size=26)),
        button("DeclineButton", "No thanks", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 28), size=(240, 70)), player,
               "DeclineVideoForAttacks", color="#2f8fb5", size=26)], active=False)
