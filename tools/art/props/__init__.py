"""The furniture and props of the house, each built by a function from a seeded random.Random.

PROPS maps a piece's name to its builder: build(rng) makes the piece in an empty Blender scene and returns
its root object, with named child nodes for every part that moves or that tools/house names. Each module
says the frame it builds in (where the origin is and which way the front looks). export_all.py turns each
into content/art/props/<Name>.glb.
"""
from .clock import build_wall_clock
from .note import build_note

PROPS = {
    "WallClock": build_wall_clock,
    "Note": build_note,
}

# The atlas size of a piece, in pixels (256 unless named here): the close-ups get more.
TEXTURE_SIZE = {"WallClock": 512, "Note": 512}

# How the preview looks at a piece: "from" is the camera's direction from the piece's centre.
PREVIEW_VIEW = {
    "WallClock": {"from": (0.3, 1.0, 0.15), "floor": False},
    "Note": {"from": (0.0, 0.6, 1.0)},
}
