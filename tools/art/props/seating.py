"""The sofa and the rug of the living room, the armchair of the TV room. Each is built with the floor centre
of its footprint at the origin, in the house's own axes (no turn: the house generator places them as boxes
in the room's coordinates).

- "Sofa": at the house's (-8.5, 0, 0.975); its seat faces +Y (into the room), 2.5 x 0.95 m, 1.05 m tall.
- "Armchair": at (4.0, 0, 2.62); its seat faces -Y (the TV), 0.9 x 0.94 m, 1.15 m tall.
- "Rug": at (-8.5, 0, 2.6); 3.2 x 2.4 m with fringes on its short sides."""
import math

from . import kit


def upholstery(name):
    return kit.material(name, kit.FABRIC, kit.FABRIC_DARK, pattern="fabric", scale=6.0, rough=0.95, grime=0.7,
                        dust=0.35)


def cushion(name, size, centre, material, parent, sag=0.02, rng=None):
    """A soft block: bevelled, subdivided once, its top sagging in the middle."""
    obj = kit.box(name, size, centre, material, parent, bevel=min(size) * 0.2, segments=1)
    kit.subdivide(obj, 1)
    kit.bake_modifiers(obj)
    sx, sy, sz = size
    tilt = rng.uniform(-0.006, 0.006) if rng else 0.0

    def dent(v):
        if v.z > 0:
            u = 1 - (2 * v.x / sx) ** 2
            w = 1 - (2 * v.y / sy) ** 2
            v.z -= sag * max(0.0, u) * max(0.0, w) - tilt * v.x / sx
        return v
    kit.deform(obj, dent)
    return obj


def legs(name, xs, ys, height, material, parent, radius=0.03):
    for i, x in enumerate(xs):
        for j, y in enumerate(ys):
            kit.lathe(f"{name} {i}{j}", [(0, 0), (radius * 0.6, 0), (radius, height * 0.6), (radius * 0.8, height),
                                         (0, height)], material, parent, steps=8, loc=(x, y, 0))


def build_sofa(rng):
    root = kit.empty("Sofa")
    fabric = upholstery("Sofa Fabric")
    wood = kit.dark_wood("Sofa Wood")
    legs("Foot", (-1.15, 1.15), (-0.4, 0.4), 0.1, wood, root)
    kit.box("Base", (2.3, 0.9, 0.2), (0, 0.0, 0.2), fabric, root, bevel=0.03, segments=2)
    kit.box("Back Frame", (2.3, 0.22, 0.75), (0, -0.365, 0.675), fabric, root, bevel=0.05, segments=2)
    for i in range(3):
        x = -0.7 + 0.7 * i
        cushion(f"Seat Cushion {i}", (0.69, 0.72, 0.2), (x, 0.09, 0.4), fabric, root, sag=0.035, rng=rng)
        back = cushion(f"Back Cushion {i}", (0.68, 0.2, 0.5), (x, -0.2, 0.75), fabric, root, sag=0.0, rng=rng)
        back.rotation_euler.x = math.radians(-8)
    for side in (-1, 1):
        kit.box(f"Arm {side:+d}", (0.2, 0.9, 0.48), (side * 1.15, 0.02, 0.34), fabric, root, bevel=0.04, segments=2)
        kit.cylinder(f"Arm Roll {side:+d}", 0.11, 0.92, (side * 1.16, 0.02, 0.6), fabric, root, verts=12,
                     rot=(90, 0, 0))
    return root


def build_armchair(rng):
    root = kit.empty("Armchair")
    fabric = upholstery("Armchair Fabric")
    wood = kit.dark_wood("Armchair Wood")
    legs("Foot", (-0.38, 0.38), (-0.38, 0.38), 0.1, wood, root)
    kit.box("Base", (0.9, 0.9, 0.22), (0, -0.02, 0.21), fabric, root, bevel=0.03, segments=2)
    cushion("Seat Cushion", (0.64, 0.7, 0.18), (0, -0.08, 0.41), fabric, root, sag=0.04, rng=rng)
    back = kit.box("Back", (0.9, 0.2, 0.85), (0, 0.37, 0.72), fabric, root, bevel=0.06, segments=2)
    kit.subdivide(back, 1)
    kit.box("Wing Top", (0.92, 0.22, 0.1), (0, 0.37, 1.1), fabric, root, bevel=0.045, segments=2)
    for side in (-1, 1):
        kit.box(f"Arm {side:+d}", (0.13, 0.78, 0.42), (side * 0.385, -0.05, 0.4), fabric, root, bevel=0.035,
                segments=2)
        kit.cylinder(f"Arm Roll {side:+d}", 0.075, 0.8, (side * 0.39, -0.06, 0.62), fabric, root, verts=10,
                     rot=(90, 0, 0))
    return root


def rug_drawing(rng):
    d = kit.Drawing("Rug")
    red, dark, gold, blue = "#6A2420", "#2E1410", "#8A6A38", "#2A3040"
    d.rect(0, 0, 1.0, 0.75, dark)
    d.rect(0, 0, 0.94, 0.69, gold)
    d.rect(0, 0, 0.9, 0.65, red)
    d.rect(0, 0, 0.78, 0.53, dark)
    d.rect(0, 0, 0.76, 0.51, red)
    for i in range(24):  # the border's little lozenges
        x = -0.42 + i * (0.84 / 23)
        for y in (-0.295, 0.295):
            d.polygon([(x, y - 0.02), (x + 0.015, y), (x, y + 0.02), (x - 0.015, y)], gold)
    d.polygon([(0, -0.2), (0.24, 0), (0, 0.2), (-0.24, 0)], dark)
    d.polygon([(0, -0.16), (0.19, 0), (0, 0.16), (-0.19, 0)], blue)
    d.polygon([(0, -0.08), (0.1, 0), (0, 0.08), (-0.1, 0)], gold)
    for x, y in ((-0.3, -0.18), (0.3, -0.18), (0.3, 0.18), (-0.3, 0.18)):
        d.disc(x, y, 0.04, blue)
    del rng
    return d.render(512)


def build_rug(rng):
    root = kit.empty("Rug")
    m = kit.material("Rug", "#FFFFFF", "#9A9080", pattern="fabric", scale=3.0, rough=1.0, grime=0.0, dust=0.5,
                     decal=(rug_drawing(rng), (0, 0, 0), 3.2, "XY"))
    # Worn: grime and dust over the drawn pattern.
    kit.box("Rug", (3.2, 2.4, 0.01), (0, 0, 0.005), m, root, bevel=0.003)
    # The fringes: a strip on each short side, its threads drawn.
    threads = kit.Drawing("Rug Fringe")
    for i in range(120):  # across the strip: each thread runs out from the rug's edge (along X)
        threads.rect(0, -0.5 + (i + 0.5) / 120, 1.0, 0.5 / 120, "#B0A488" if i % 3 else "#8A806A")
    fringe = kit.material("Rug Fringe", "#4A4234", rough=1.0, grime=0.2, dust=0.2,
                          decal=(threads.render(512), (0, 0, 0), 2.36, "XY"))
    for side in (-1, 1):
        kit.box(f"Fringe {side:+d}", (0.06, 2.36, 0.004), (side * 1.63, 0, 0.003), fringe, root, bevel=0,
                rot=(0, 0, 0))
    return root
