"""The ad mediation controller every scene that asks for ads holds, and content/adnet.json: how
each simulated ad network behaves (packages/adnet reads it; docs/ads.md has the format)."""
from .common import obj

# Fill share, seconds to load, seconds a full-screen ad plays. The video network loads its
# placements by itself, as its library does.
NETWORKS = {
    "AdMob":    {"fill": 0.9,  "loadSeconds": 1.5, "adSeconds": 5, "failureMessage": "No fill"},
    "Facebook": {"fill": 0.8,  "loadSeconds": 2.0, "adSeconds": 5, "failureMessage": "No fill"},
    "Unity":    {"fill": 0.95, "loadSeconds": 2.0, "adSeconds": 6, "failureMessage": "No fill", "autoLoad": True},
    "AppLovin": {"fill": 0.85, "loadSeconds": 1.5, "adSeconds": 5, "failureMessage": "No fill"},
    "Vungle":   {"fill": 0.8,  "loadSeconds": 2.5, "adSeconds": 6, "failureMessage": "No fill"},
}


def files():
    yield "adnet.json", {
        "seed": 20240601,
        "defaults": {"fill": 1, "testFill": 1, "loadSeconds": 1, "initSeconds": 0.5, "failureMessage": "No fill",
                     "adSeconds": 5, "autoLoad": False},
        "networks": NETWORKS}


def controller():
    """The mediation controller; the first scene's one lives on, later copies remove themselves."""
    return obj("AdsSequence", [{"type": "AdsSequence", "Test_Ads": False}])
