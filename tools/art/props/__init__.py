"""The furniture and props of the house, each built by a function from a seeded random.Random.

PROPS maps a piece's name to its builder: build(rng) makes the piece in an empty Blender scene and returns
its root object, with named child nodes for every part that moves or that tools/house names. Each module
says the frame it builds in (where the origin is and which way the front looks). export_all.py turns each
into content/art/props/<Name>.glb.
"""
from .clock import build_wall_clock
from .dial import build_cage, build_dial_lock
from .disc import build_disc_lock
from .lamp_stand import build_lamp_stand
from .mirrors import build_mirror_cloth, build_small_mirror, build_tall_mirror, paint_cloth
from .note import build_note
from .paint import build_can
from .torch import build_torch

PROPS = {
    "WallClock": build_wall_clock,
    "Note": build_note,
    "DialLock": build_dial_lock,
    "Cage": build_cage,
    "DiscLock": build_disc_lock,
    "TallMirror": build_tall_mirror,
    "SmallMirror": build_small_mirror,
    "MirrorCloth": build_mirror_cloth,
    **{f"PaintCloth{k}": paint_cloth(k, tall=False) for k in ("Red", "Blue", "Yellow")},
    **{f"PaintClothTall{k}": paint_cloth(k, tall=True) for k in ("Red", "Blue", "Yellow")},
    **{f"{k}Paint": build_can(k) for k in ("Red", "Blue", "Yellow")},
    "Torch": build_torch,
    "LampStand": build_lamp_stand,
}

# The atlas size of a piece, in pixels (256 unless named here): the close-ups get more.
TEXTURE_SIZE = {"WallClock": 512, "Note": 512, "DialLock": 512, "DiscLock": 512}

# How the preview looks at a piece: "from" is the camera's direction from the piece's centre.
PREVIEW_VIEW = {
    "WallClock": {"from": (0.3, 1.0, 0.15), "floor": False},
    "Note": {"from": (0.0, 0.6, 1.0)},
    "DialLock": {"from": (-0.3, -1.0, 0.15), "floor": False},
    "DiscLock": {"from": (-0.3, 1.0, 0.2), "floor": False},
    "TallMirror": {"from": (-0.4, -1.0, 0.1), "floor": False},
    "SmallMirror": {"from": (-0.4, -1.0, 0.1), "floor": False},
    "MirrorCloth": {"from": (-0.5, -1.0, 0.1), "floor": False},
    **{f"PaintCloth{t}{k}": {"from": (-0.3, -1.0, 0.1), "floor": False} for t in ("", "Tall")
       for k in ("Red", "Blue", "Yellow")},
    **{f"{k}Paint": {"from": (0.4, 1.0, 0.5)} for k in ("Red", "Blue", "Yellow")},
    "Torch": {"from": (1.0, 0.6, 0.5)},
}
