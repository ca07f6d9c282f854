"""The furniture and props of the house, each built by a function from a seeded random.Random.

PROPS maps a piece's name to its builder: build(rng) makes the piece in an empty Blender scene and returns
its root object, with named child nodes for every part that moves or that tools/house names. Each module
says the frame it builds in (where the origin is and which way the front looks). export_all.py turns each
into content/art/props/<Name>.glb.
"""
from .bed import build_bed
from .brother import build_brother
from .clock import build_wall_clock
from .dial import build_cage, build_dial_lock
from .disc import build_disc_lock
from .lamp import build_standing_lamp
from .lamp_stand import build_lamp_stand
from .mirrors import build_mirror_cloth, build_small_mirror, build_tall_mirror, paint_cloth
from .note import build_note
from .paint import build_can
from .seating import build_armchair, build_rug, build_sofa
from .storage import build_bedside_table, build_living_room_cabinet, build_tv_cabinet, build_wardrobe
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
    "Sofa": build_sofa,
    "Armchair": build_armchair,
    "Rug": build_rug,
    "Bed": build_bed,
    "BedsideTable": build_bedside_table,
    "Wardrobe": build_wardrobe,
    "TvCabinet": build_tv_cabinet,
    "LivingRoomCabinet": build_living_room_cabinet,
    "StandingLamp": build_standing_lamp,
    "Brother": build_brother,
}

# The atlas size of a piece, in pixels (256 unless named here): the close-ups get more.
TEXTURE_SIZE = {"WallClock": 512, "Note": 512, "DialLock": 512, "DiscLock": 512, }

# The pieces whose colours tell the player something (the clock's red twelve, the paints, the rings, the
# arrows): their atlases keep more colours when reduced to a palette than the others'.
TRUE_COLOURS = {"WallClock", "Note", "DialLock", "DiscLock", "Rug", "RedPaint", "BluePaint", "YellowPaint",
                *(f"PaintCloth{t}{k}" for t in ("", "Tall") for k in ("Red", "Blue", "Yellow"))}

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
    "Sofa": {"from": (0.5, 1.0, 0.5)},
    "BedsideTable": {"from": (0.5, 1.0, 0.5)},
    "Wardrobe": {"from": (0.5, 1.0, 0.3)},
    "TvCabinet": {"from": (0.5, 1.0, 0.4)},
    "LivingRoomCabinet": {"from": (0.5, 1.0, 0.3)},
    "Rug": {"from": (0.3, -0.6, 1.0)},
    "Bed": {"from": (0.7, -1.0, 0.6)},
}
