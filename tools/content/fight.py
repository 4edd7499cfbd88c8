"""What the fight shows a player beyond the creatures themselves: the ring around the enemy the
next bite would hit (its own template, apart from every creature's model), the player's aim and
bite feedback, and the HUD's arrows towards counted enemies out of view."""
from .common import obj

RING_COLOUR = "#ffd34d"


def ring_texture():
    # A thin ring with four short ticks pointing in, on a clear ground: reads as "this one" over any
    # skin and leaves the creature itself in view.
    ticks = ",".join(f"line {x1} {y1} {x2} {y2} 7 {RING_COLOUR}ff"
                     for x1, y1, x2, y2 in [(64, 122, 64, 104), (64, 6, 64, 24), (6, 64, 24, 64), (122, 64, 104, 64)])
    return f"shapes(128,128,ellipse 64 64 52 52 #00000000 {RING_COLOUR}ff 6,{ticks})"


def files():
    # Unlit and half see-through, the quad faces the camera (BiteAim turns it) and sits in front of
    # the creature's body; its size is set from the body each frame.
    yield "templates/aim_ring.json", {"object": obj("AimRing", [
        {"type": "MeshRenderer", "primitive": "Quad",
         "materials": [{"color": "#ffffffd9", "texture": ring_texture(), "unlit": True}]}])}


def player_components():
    """The aim assist with its ring and the bite's hit and miss feedback, on the player creature."""
    return [{"type": "BiteAim", "ring": "aim_ring"},
            {"type": "BiteFeedback", "missPopup": "damage_popup"}]


def arrow(direction):
    """A 64x64 arrow head pointing `direction` (left, right, up, down) with a dark rim."""
    tips = {"right": "14 8 56 32 14 56", "left": "50 8 8 32 50 56", "up": "8 14 32 56 56 14", "down": "8 50 32 8 56 50"}
    return f"shapes(64,64,tri {tips[direction]} #ffffffff #0d2f4dcc 3)"


def chevron(direction):
    points = {"up": "10 20 32 44 54 20", "down": "10 44 32 20 54 44"}
    return f"shapes(64,64,tri {points[direction]} #ffffffff #0d2f4dcc 3)"


def enemy_arrows():
    """The HUD's edge arrows; a child of the play controls, so they show only while playing."""
    return obj("EnemyArrows", [{"type": "EnemyArrows", "player": "Player",
                                "arrowLeft": arrow("left"), "arrowRight": arrow("right"),
                                "arrowUp": arrow("up"), "arrowDown": arrow("down"),
                                "chevronUp": chevron("up"), "chevronDown": chevron("down")}])
