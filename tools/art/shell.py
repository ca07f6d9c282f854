"""The house's shell from the floor plan (tools/house/layout.py): walls, skirting, door frames, floors,
ceilings with their lamps, windows, pictures. Built in real-world coordinates; the mirror world's builder
flips x as it lays vertices, so the same code gives both houses.

build(world, mats) links the objects into the Blender scene and returns them; mats maps the surface names
below to materials.
"""
import math

import layout
from kit import Builder
from layout import DOOR_H, H, ROOMS, T, WALLS, WINDOWS, CEILING_LAMPS

SKIRTING_H, SKIRTING_D = 0.12, 0.018
FRAME_W, FRAME_PROUD = 0.07, 0.02

# Pictures on the walls: (room, axis, line, centre along, height of centre, width, height, side) where side
# is the sign of the wall normal facing the room. turned names the world where it hangs face to the wall.
PICTURES = [
    ("Hall", "z", -4, 2.3, 1.6, 0.5, 0.65, 1, None),
    ("Hall", "z", -4, 8.3, 1.55, 0.6, 0.45, 1, "mirror"),
    ("BedRoom", "x", 12, 3.2, 1.6, 0.7, 0.5, -1, None),
    ("MainRoom", "x", 10, -4.9, 1.6, 0.45, 0.6, -1, "mirror"),
]


def _point(axis, line, along, y, off=0.0):
    """A point on a wall line: along the wall, at height y, off metres out along +x (axis z) or +z."""
    return [line + off, y, along] if axis == "z" else [along, y, line + off]


def _normal(axis, side):
    return [side, 0, 0] if axis == "z" else [0, 0, side]


def _box_on_wall(b, axis, line, a0, a1, y0, y1, d0, d1, mat, tile=1.0, skip=()):
    """A box lying against a wall: a0..a1 along it, y0..y1 up, d0..d1 out from the wall line."""
    lo, hi = _point(axis, line, a0, y0, d0), _point(axis, line, a1, y1, d1)
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    size = [abs(hi[i] - lo[i]) for i in range(3)]
    b.box(centre, size, mat, tile, skip)


def _breaks(axis):
    """Where a wall face may change the room it faces: the rooms' edges along that axis."""
    out = set()
    for x0, x1, z0, z1 in ROOMS.values():
        out.update((z0, z1) if axis == "z" else (x0, x1))
    return sorted(out)


def _facing_room(axis, line, along, side):
    off = (T / 2 + 0.05) * side
    p = _point(axis, line, along, 1.0, off)
    return layout.room_at(p[0], p[2])


def walls(pieces, trim, mats, mirror):
    """Each wall piece as its own mesh about its centre, named as the scene's collider for it: its
    room-facing faces (wallpaper, plaster in the hall), the underside of a lintel, and the rest hidden;
    the skirting along it and the door frames go to trim."""
    for name, axis, line, start, end, surface, openings in WALLS:
        for k, (centre, size) in enumerate(layout.wall_boxes(axis, line, start, end, openings)):
            b = pieces.setdefault(f"{name} {k}", Builder(mirror, centre))
            along_i = 2 if axis == "z" else 0
            a0, a1 = centre[along_i] - size[along_i] / 2, centre[along_i] + size[along_i] / 2
            y0, y1 = centre[1] - size[1] / 2, centre[1] + size[1] / 2
            cuts = [a0] + [c for c in _breaks(axis) if a0 < c < a1] + [a1]
            main = None
            for side in (-1, 1):
                n = _normal(axis, side)
                for s0, s1 in zip(cuts, cuts[1:]):
                    room = _facing_room(axis, line, (s0 + s1) / 2, side)
                    mat = mats["plaster"] if room in ("Hall", None) else mats["wallpaper"]
                    d = side * T / 2
                    quad = [_point(axis, line, s0, y0, d), _point(axis, line, s1, y0, d),
                            _point(axis, line, s1, y1, d), _point(axis, line, s0, y1, d)]
                    b.quad(quad, n, mat, 1.0 if mat is mats["wallpaper"] else 2.0, hidden=room is None)
                    main = main or (mat if room is not None else None)
                    if y0 == 0.0 and room is not None:
                        _box_on_wall(trim, axis, line, s0, s1, 0.0, SKIRTING_H, d, d + side * SKIRTING_D,
                                     mats["paint"], skip=("-y",))
            ends = ("+z", "-z") if axis == "z" else ("+x", "-x")
            skip = ("+x", "-x") if axis == "z" else ("+z", "-z")
            # Ends (buried in the next wall or lined by a door frame), top and, but for a lintel's, bottom.
            # The rest of the box in the piece's own surface, so a piece is one or two draws.
            b.box(centre, size, main or mats["plaster"], 2.0, skip=skip,
                  hidden=ends + ("+y",) + (() if y0 > 0.0 else ("-y",)))
        for centre, width, height in openings:
            door_frame(trim, axis, line, centre, width, height, mats["paint"])


def door_frame(b, axis, line, centre, width, height, mat):
    """Architraves both sides and the lining through the wall, round one opening."""
    a, c = centre - width / 2, centre + width / 2
    d0, d1 = -T / 2 - FRAME_PROUD, T / 2 + FRAME_PROUD
    _box_on_wall(b, axis, line, a - FRAME_W, a + 0.005, 0.0, height + FRAME_W, d0, d1, mat, skip=("-y",))
    _box_on_wall(b, axis, line, c - 0.005, c + FRAME_W, 0.0, height + FRAME_W, d0, d1, mat, skip=("-y",))
    _box_on_wall(b, axis, line, a + 0.005, c - 0.005, height - 0.005, height + FRAME_W, d0, d1, mat)


def floors_and_ceilings(pieces, mats, mirror):
    """A floor and a ceiling slab per room, 0.1 m thick as their colliders, only the room side shown."""
    for room, (x0, x1, z0, z1) in ROOMS.items():
        cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
        floor = pieces.setdefault(f"{room} Floor", Builder(mirror, [cx, -0.05, cz]))
        floor.box([cx, -0.05, cz], [sx, 0.1, sz], mats["floorboards"], 2.0, hidden=("-y", "+x", "-x", "+z", "-z"))
        ceiling = pieces.setdefault(f"{room} Ceiling", Builder(mirror, [cx, H + 0.05, cz]))
        ceiling.box([cx, H + 0.05, cz], [sx, 0.1, sz], mats["ceiling"], 2.0, hidden=("+y", "+x", "-x", "+z", "-z"))


def windows(trim, dressing, mats):
    """Windows as dressing on an outer wall's inner face: frame, night glass, then boards or curtains."""
    for room, axis, line, centre, width, sill, top, kind in WINDOWS:
        rx0, rx1, rz0, rz1 = ROOMS[room]
        inside = (rx0 + rx1) / 2 if axis == "z" else (rz0 + rz1) / 2
        side = 1 if inside > line else -1
        face = side * T / 2
        a, c = centre - width / 2, centre + width / 2
        out = face + side * 0.045
        for box in ((a - FRAME_W, a, sill - FRAME_W, top + FRAME_W), (c, c + FRAME_W, sill - FRAME_W, top + FRAME_W),
                    (a, c, top, top + FRAME_W), (a, c, sill - FRAME_W, sill)):
            _box_on_wall(trim, axis, line, box[0], box[1], box[2], box[3], face, out, mats["paint"])
        # sill board, glazing bars
        _box_on_wall(trim, axis, line, a - 0.1, c + 0.1, sill - FRAME_W - 0.03, sill - FRAME_W, face,
                     face + side * 0.12, mats["paint"])
        mid = (a + c) / 2
        _box_on_wall(trim, axis, line, mid - 0.02, mid + 0.02, sill, top, face, face + side * 0.03, mats["paint"])
        _box_on_wall(trim, axis, line, a, c, (sill + top) / 2 - 0.02, (sill + top) / 2 + 0.02, face,
                     face + side * 0.03, mats["paint"])
        glass = face + side * 0.005
        dressing.quad([_point(axis, line, a, sill, glass), _point(axis, line, c, sill, glass),
                       _point(axis, line, c, top, glass), _point(axis, line, a, top, glass)],
                      _normal(axis, side), mats["glass"])
        if kind == "boards":
            boards(dressing, axis, line, side, face, a, c, sill, top, mats["boards"])
        else:
            curtains(dressing, axis, line, side, face, a, c, top, mats["curtain"])


def boards(b, axis, line, side, face, a, c, sill, top, mat):
    """Planks nailed across the frame, uneven in height and length."""
    span = top - sill
    for i, (f, h, l0, l1) in enumerate(((0.12, 0.14, -0.12, 0.1), (0.38, 0.16, -0.06, 0.14),
                                         (0.63, 0.13, -0.14, 0.05), (0.86, 0.15, -0.08, 0.12))):
        y = sill + f * span
        d0 = face + side * (0.05 + 0.004 * i)
        _box_on_wall(b, axis, line, a + l0, c + l1, y - h / 2, y + h / 2, d0, d0 + side * 0.025, mat, 2.0)


def curtains(b, axis, line, side, face, a, c, top, mat):
    """Two heavy curtains in soft folds from a rail, drawn most of the way across."""
    rail_y, hem = top + 0.12, 0.15
    out = face + side * 0.1
    width = c - a
    for lo, hi in ((a - 0.2, a + width * 0.42), (c - width * 0.42, c + 0.2)):
        folds, steps = 7, 28
        for i in range(steps):
            t0, t1 = i / steps, (i + 1) / steps
            p0, p1 = lo + (hi - lo) * t0, lo + (hi - lo) * t1
            w0 = out + side * 0.04 * math.sin(t0 * folds * 2 * math.pi)
            w1 = out + side * 0.04 * math.sin(t1 * folds * 2 * math.pi)
            quad = [_point(axis, line, p0, hem, w0), _point(axis, line, p1, hem, w1),
                    _point(axis, line, p1, rail_y, w1), _point(axis, line, p0, rail_y, w0)]
            uv = [(t0 * 2, hem), (t1 * 2, hem), (t1 * 2, rail_y), (t0 * 2, rail_y)]
            b.quad(quad, _normal(axis, side), mat, uv=uv)
            b.quad(quad[::-1], _normal(axis, -side), mat, uv=uv[::-1])
    _box_on_wall(b, axis, line, a - 0.3, c + 0.3, rail_y, rail_y + 0.03, face, face + side * 0.13, mat)


def lamps(b, mats):
    """Ceiling roses with a cord and an open drum shade over each room's middle."""
    for x, z in CEILING_LAMPS:
        b.box([x, H - 0.015, z], [0.16, 0.03, 0.16], mats["paint"], skip=("+y",))
        b.box([x, H - 0.17, z], [0.012, 0.28, 0.012], mats["paint"], skip=("+y",))
        sides, r_top, r_bottom, y_top, y_bottom = 10, 0.12, 0.2, H - 0.3, H - 0.5
        for i in range(sides):
            t0, t1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            ring = [[x + r_bottom * math.cos(t0), y_bottom, z + r_bottom * math.sin(t0)],
                    [x + r_bottom * math.cos(t1), y_bottom, z + r_bottom * math.sin(t1)],
                    [x + r_top * math.cos(t1), y_top, z + r_top * math.sin(t1)],
                    [x + r_top * math.cos(t0), y_top, z + r_top * math.sin(t0)]]
            mid = (t0 + t1) / 2
            n = [math.cos(mid), 0.4, math.sin(mid)]
            uv = [(i / sides, 0), ((i + 1) / sides, 0), ((i + 1) / sides, 1), (i / sides, 1)]
            b.quad(ring, n, mats["shade"], uv=uv)
            b.quad(ring[::-1], [-n[0], -n[1], -n[2]], mats["shade"], uv=uv[::-1])


def pictures(b, world, mats):
    """Framed pictures; in the mirror world some hang turned to the wall, their backs showing."""
    for room, axis, line, along, y, w, h, side, turned in PICTURES:
        face = side * T / 2
        a, c = along - w / 2, along + w / 2
        frame = 0.045
        out = face + side * 0.03
        for box in ((a - frame, a, y - h / 2 - frame, y + h / 2 + frame), (c, c + frame, y - h / 2 - frame, y + h / 2 + frame),
                    (a, c, y + h / 2, y + h / 2 + frame), (a, c, y - h / 2 - frame, y - h / 2)):
            _box_on_wall(b, axis, line, box[0], box[1], box[2], box[3], face, out, mats["frame"])
        canvas = face + side * (0.012 if turned != world else 0.022)
        quad = [_point(axis, line, a, y - h / 2, canvas), _point(axis, line, c, y - h / 2, canvas),
                _point(axis, line, c, y + h / 2, canvas), _point(axis, line, a, y + h / 2, canvas)]
        if turned == world:
            b.quad(quad, _normal(axis, side), mats["frame"], 0.5)
            _box_on_wall(b, axis, line, a, c, y - 0.02, y + 0.02, canvas, canvas + side * 0.015, mats["frame"], 0.5)
        else:
            flip = side * (1 if axis == "x" else -1) < 0
            uv = [(1, 0), (0, 0), (0, 1), (1, 1)] if flip else [(0, 0), (1, 0), (1, 1), (0, 1)]
            b.quad(quad, _normal(axis, side), mats["painting"], uv=uv)


def build(world, mats):
    """The shell's objects: (structure pieces by the scene's names, dressing by part name)."""
    mirror = world == "mirror"
    pieces = {}
    dressing = {name: Builder(mirror) for name in ("Trim", "Windows", "Lamps", "Pictures")}
    walls(pieces, dressing["Trim"], mats, mirror)
    floors_and_ceilings(pieces, mats, mirror)
    windows(dressing["Trim"], dressing["Windows"], mats)
    lamps(dressing["Lamps"], mats)
    pictures(dressing["Pictures"], world, mats)
    bevels = {"Trim": 0.006, "Pictures": 0.004}
    structure = {name: b.build(name) for name, b in pieces.items()}
    return structure, {name: b.build(name, bevels.get(name, 0.0)) for name, b in dressing.items() if not b.empty()}
