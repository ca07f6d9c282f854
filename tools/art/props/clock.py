"""The wall clock of the living room, in the frame of the house generator's "Wall Clock": the case centred
at the origin (0.56 m square, 0.12 m deep), its face towards +Y (the room). The face is drawn as the close-up
shows it: twelve marks, the quarters longer, a red dot under twelve, numerals, a chapter ring.

"Hour Hand" and "Minute Hand" are their own nodes with their pivot at the face's centre, pointing at twelve
(+Z); the game turns them about Y."""
import math

from . import kit

RADIUS = 0.23  # the face, as tools/house/puzzles.py draws its marks
HAND_DEPTH = {"Hour Hand": 0.08, "Minute Hand": 0.086}


def face_drawing():
    """The dial in the face's own units: the drawing's square is the face's diameter."""
    d = kit.Drawing("Clock Face")
    unit = 1.0 / (2 * RADIUS)  # drawing units per metre
    for i in range(12):
        a = math.radians(i * 30)
        quarter = i % 3 == 0
        length = 0.05 if quarter else 0.025
        r = RADIUS - length / 2 - 0.012
        d.rect(math.sin(a) * r * unit, math.cos(a) * r * unit, 0.012 * (1.6 if quarter else 1) * unit,
               length * unit, kit.INK, angle=-i * 30)
    d.ring(0, 0, (RADIUS - 0.006) * unit, (RADIUS - 0.009) * unit, kit.INK)
    d.ring(0, 0, 0.135 * unit, 0.133 * unit, "#3A3028")
    for h in range(1, 13):
        a = math.radians(h * 30)
        r = 0.153 * unit
        d.text(math.sin(a) * r, math.cos(a) * r, str(h), 0.036 * unit, "#201A16")
    d.disc(0, 0.105 * unit, 0.012 * unit, kit.WARN)
    d.text(0, -0.07 * unit, "W. HALE  -  1911", 0.014 * unit, "#3A3028")
    return d.render(1024)


def hand_outline(kind):
    if kind == "Hour Hand":  # a spade near the tip
        return [(-0.005, -0.03), (0.005, -0.03), (0.0045, 0.06), (0.012, 0.085), (0.006, 0.105), (0.0, 0.125),
                (-0.006, 0.105), (-0.012, 0.085), (-0.0045, 0.06)]
    return [(-0.007, -0.04), (0.007, -0.04), (0.003, -0.012), (0.0035, 0.12), (0.0, 0.185), (-0.0035, 0.12),
            (-0.003, -0.012)]


def build_wall_clock(rng):
    root = kit.empty("WallClock")
    case = kit.dark_wood("Clock Case", along="woodz", grime=0.7)
    kit.box("Case", (0.56, 0.1, 0.56), (0, -0.01, 0), case, root, bevel=0.02, segments=2)
    # A raised moulding around the front, then the brass bezel that holds the face.
    kit.box("Moulding", (0.52, 0.02, 0.52), (0, 0.045, 0), case, root, bevel=0.008, segments=2)
    brass = kit.brass("Clock Brass", grime=0.6)
    kit.lathe("Bezel", [(0.218, 0.052), (0.236, 0.054), (0.252, 0.062), (0.248, 0.07), (0.232, 0.068),
                        (0.222, 0.064)], brass, root, steps=48, rot=(-90, 0, 0))
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        kit.sphere(f"Spandrel {i}", 0.022, (x * 0.215, 0.056, z * 0.215), brass, root, segments=10, rings=5,
                   scale=(1, 0.35, 1))
    face = kit.material("Clock Face", "#D9CCAE", "#A8946C", pattern="stain", scale=9.0, rough=0.8, grime=0.3,
                        dust=0.0, decal=(face_drawing(), (0, 0, 0), 2 * RADIUS, "-X-Y"))
    kit.cylinder("Face", RADIUS + 0.002, 0.004, (0, 0.062, 0), face, root, verts=48, rot=(-90, 0, 0), smooth=False)
    kit.cylinder("Centre Cap", 0.014, 0.008, (0, 0.092, 0), brass, root, verts=12, rot=(-90, 0, 0))
    ink = kit.material("Clock Hands", "#141210", "#2A2420", scale=40.0, rough=0.4, metal=0.6, grime=0, dust=0)
    for name, depth in HAND_DEPTH.items():
        pivot = kit.empty(name, root, loc=(0, depth, 0))
        kit.extrude_outline(name + " Blade", hand_outline(name), 0.003, ink, pivot, loc=(0, 0.0015, 0))
    kit.box("Hanger", (0.06, 0.01, 0.03), (0, -0.058, 0.24), kit.metal("Clock Hanger"), root, bevel=0.002)
    del rng
    return root
