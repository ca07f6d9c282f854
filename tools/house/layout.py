"""The house's floor plan: rooms, walls, door openings, windows and ceiling lamps, in real-world coordinates.

Two readers: house.py builds the colliders and greybox of the scenes from it, and tools/art builds the
render meshes of the shell from it, so the meshes lie where the colliders are. Standard-library Python 3,
no imports of the rest of the generator (Blender's Python reads it too).
"""

H = 2.8  # ceiling height
T = 0.15  # wall thickness
DOOR_W, DOOR_H = 0.9, 2.1
DOUBLE_W = 1.6

ROOMS = {  # name: (x0, x1, z0, z1)
    "Hall": (-4.0, 0.0, 0.0, 10.0),
    "MainRoom": (-14.0, -4.0, 0.0, 10.0),
    "BedRoom": (0.0, 8.0, 5.0, 12.0),
    "TvRoom": (0.0, 8.0, -3.0, 5.0),
}

# The walls: (name, axis, line, start, end, surface, openings). axis "z" runs along z on the line x = line,
# "x" along x on z = line; openings are (centre along the wall, width, height). surface names the greybox
# material: "wall" (wallpaper) or "hallWall" (plaster).
WALLS = [
    ("Wall MainRoom West", "z", -14, 0, 10, "wall", ()),
    ("Wall South", "x", 0, -14, 0, "hallWall", ((-2.0, DOOR_W, DOOR_H),)),
    ("Wall North", "x", 10, -14, 0, "wall", ()),
    ("Wall Hall MainRoom", "z", -4, 0, 10, "hallWall", ((5.0, DOOR_W, DOOR_H),)),
    ("Wall Hall East", "z", 0, -3, 12, "hallWall", ((2.5, DOUBLE_W, DOOR_H), (7.5, DOOR_W, DOOR_H))),
    ("Wall BedRoom North", "x", 12, 0, 8, "wall", ()),
    ("Wall East", "z", 8, -3, 12, "wall", ()),
    ("Wall BedRoom TvRoom", "x", 5, 0, 8, "wall", ()),
    ("Wall TvRoom South", "x", -3, 0, 8, "wall", ()),
]

# Windows are dressing on the inner face of an outer wall (the wall stays solid): (room, axis, line,
# centre along the wall, width, sill height, top, dressing) with dressing "boards" or "curtains".
WINDOWS = [
    ("MainRoom", "x", 0, -12.0, 1.2, 0.9, 2.2, "boards"),
    ("MainRoom", "x", 10, -6.6, 1.1, 0.9, 2.2, "curtains"),
    ("BedRoom", "z", 8, 6.4, 1.1, 0.9, 2.2, "curtains"),
    ("TvRoom", "z", 8, 2.0, 1.1, 0.9, 2.2, "boards"),
    ("Hall", "x", 0, -0.9, 0.5, 1.2, 2.2, "boards"),
]

# Ceiling roses with a hanging lamp: (x, z), one over each room's middle.
CEILING_LAMPS = [((x0 + x1) / 2, (z0 + z1) / 2) for (x0, x1, z0, z1) in ROOMS.values()]


def wall_pieces(length, openings):
    """Splits a wall of this length into solid spans and lintels: (start, end, bottom, top) along it."""
    pieces, cursor = [], -T / 2
    for centre, width, height in sorted(openings):
        a, b = centre - width / 2, centre + width / 2
        if a > cursor:
            pieces.append((cursor, a, 0.0, H))
        pieces.append((a, b, height, H))
        cursor = b
    if cursor < length + T / 2:
        pieces.append((cursor, length + T / 2, 0.0, H))
    return pieces


def wall_boxes(axis, line, start, end, openings):
    """The wall's pieces as boxes: (centre [x, y, z], size [x, y, z]) in world coordinates."""
    out = []
    for a, b, bottom, top in wall_pieces(end - start, [(c - start, w, h) for c, w, h in openings]):
        along, mid_y, height = start + (a + b) / 2, (bottom + top) / 2, top - bottom
        if axis == "z":
            out.append(([line, mid_y, along], [T, height, b - a]))
        else:
            out.append(([along, mid_y, line], [b - a, height, T]))
    return out


def room_at(x, z):
    """The room holding the point, or None (outside, or in a wall between two rooms' lines)."""
    for name, (x0, x1, z0, z1) in ROOMS.items():
        if x0 < x < x1 and z0 < z < z1:
            return name
    return None
