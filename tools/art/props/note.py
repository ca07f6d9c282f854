"""The note in the bedside drawer, in the frame of the house generator's "Note": a sheet of 0.17 x 0.22 m
lying face up, its top (where the clock is drawn, twelve uppermost) towards -Y, the drawer's back.

The drawing is the note's close-up on paper: the clock face with its twelve numerals and its hands at three
o'clock, and the grandmother's line under it."""
import math

import bmesh
import bpy

from . import kit

WIDTH, LENGTH = 0.17, 0.22
PAPER, INK = "#E9E0C9", "#1C2340"  # the close-up's paper and its fountain-pen ink
# The close-up's layout (tools/house/puzzles.py, canvas units; the paper is 1010 high).
UNITS = 1010.0
FACE_CENTRE, FACE_RADIUS, NUMERAL_RADIUS, NUMERAL_SIZE = 140, 250, 162, 58
HOUR_ANGLE, MINUTE_ANGLE = -90.0, 0.0  # three o'clock: the short hand on 3, the long one on 12
WRITING = "Set the old clock to\nthree o'clock, and the\nmirror will let you\nthrough.      Gran"


def drawing():
    d = kit.Drawing("Note")
    u = 1.0 / UNITS
    cy = FACE_CENTRE * u
    d.ring(0, cy, FACE_RADIUS * u, (FACE_RADIUS - 12) * u, INK)
    for h in range(1, 13):
        a = math.radians(h * 30)
        r = NUMERAL_RADIUS * u
        d.text(math.sin(a) * r, cy + math.cos(a) * r, str(h), NUMERAL_SIZE * u * 1.15, INK)
    d.rect(0, cy, 30 * u, 115 * u, INK, angle=HOUR_ANGLE, pivot=(0.5, 0.12))
    d.rect(0, cy, 18 * u, 140 * u, INK, angle=MINUTE_ANGLE, pivot=(0.5, 0.1))
    d.disc(0, cy, 22 * u, INK)
    d.text(0, -300 * u, WRITING, 52 * u, INK, angle=1.5)
    return d.render(1024)


def sheet(name, material, parent):
    """The paper, a little curled at its long edges and creased where it was folded in two."""
    bm = bmesh.new()
    bmesh.ops.create_grid(bm, x_segments=6, y_segments=8, size=0.5)
    for v in bm.verts:
        x, y = v.co.x * WIDTH, v.co.y * LENGTH
        curl = 0.004 * (2 * x / WIDTH) ** 2
        crease = 0.0012 * (1 - min(1.0, abs(y) / 0.03))
        v.co = (x, y, 0.0008 + curl + crease)
    obj = kit.mesh_obj(name, bm, material, parent, smooth=True)
    kit.solidify(obj, 0.0006)
    return obj


def build_note(rng):
    root = kit.empty("Note")
    paper = kit.material("Note Paper", PAPER, "#C4B490", pattern="stain", scale=14.0, rough=0.9, grime=0.0,
                         dust=0.0, decal=(drawing(), (0, 0, 0), LENGTH, "-X-Y"))
    sheet("Paper", paper, root)
    del rng
    return root
