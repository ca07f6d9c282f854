"""The bed of the bedroom, at the house's (5.5, 0, 10.4): the floor centre of its 1.6 x 2.2 m frame at the
origin, its headboard towards +Y (the north wall); a thin mattress under a blanket that hangs over the sides,
a sheet turned down over it, a flattened pillow."""
import math

import bmesh

from . import kit


def blanket(name, material, parent, rng, width, y0, y1, top, drop):
    """A cover lying on a mattress `width` wide from its foot edge y0 to y1 at height `top`, hanging `drop`
    down the sides and over the foot."""
    bm = bmesh.new()
    bmesh.ops.create_grid(bm, x_segments=22, y_segments=18, size=0.5)
    ph = [rng.uniform(0, 6.3) for _ in range(2)]
    half = width / 2
    for v in bm.verts:
        u = v.co.x * (width + 2 * drop)
        w = y0 - drop + (v.co.y + 0.5) * (y1 - y0 + drop)
        x, y, z = u, w, top
        over_x = max(0.0, abs(u) - half)
        over_y = max(0.0, y0 - w)
        if over_x > 0:
            x = math.copysign(half + 0.012 + 0.012 * math.sin(9 * w + ph[0]) * min(1.0, over_x * 8), u)
        if over_y > 0:
            y = y0 - 0.012 - 0.012 * math.sin(9 * u + ph[1]) * min(1.0, over_y * 8)
        z -= max(over_x, over_y)
        z += 0.01 * math.sin(6 * u + ph[0]) * math.sin(4 * w + ph[1]) * (1 if over_x == over_y == 0 else 0.3)
        v.co = (x, y, z)
    obj = kit.mesh_obj(name, bm, material, parent, smooth=True)
    return obj


def build_bed(rng):
    root = kit.empty("Bed")
    wood = kit.dark_wood("Bed Wood", grime=0.7, dust=0.35)
    carved = kit.dark_wood("Bed Carving", along="woodz", grime=0.8)
    for x in (-0.78, 0.78):
        kit.box(f"Foot Post {x:+.2f}", (0.07, 0.07, 0.6), (x, -1.07, 0.3), wood, root, bevel=0.01)
        kit.box(f"Head Post {x:+.2f}", (0.08, 0.08, 1.2), (x, 1.15, 0.6), wood, root, bevel=0.012)
        kit.sphere(f"Finial {x:+.2f}", 0.05, (x, 1.15, 1.24), carved, root, segments=8, rings=5)
        kit.box(f"Side Rail {x:+.2f}", (0.04, 2.1, 0.2), (x, 0.02, 0.3), wood, root, bevel=0.006)
    kit.box("Foot Board", (1.5, 0.04, 0.35), (0, -1.07, 0.38), wood, root, bevel=0.008)
    kit.box("Slats", (1.5, 2.1, 0.04), (0, 0.02, 0.42), wood, root, bevel=0.0)
    kit.box("Headboard", (1.5, 0.08, 0.8), (0, 1.15, 0.72), wood, root, bevel=0.01, segments=2)
    for i in range(5):
        kit.box(f"Head Panel {i}", (0.22, 0.02, 0.5), (-0.56 + 0.28 * i, 1.105, 0.74), carved, root, bevel=0.01,
                segments=2)
    kit.box("Head Rail", (1.72, 0.08, 0.08), (0, 1.15, 1.14), carved, root, bevel=0.015, segments=2)
    ticking = kit.material("Mattress", "#9A9280", "#6E6656", pattern="fabric", scale=10.0, rough=1.0, grime=0.8,
                           dust=0.2)
    kit.box("Mattress", (1.5, 2.1, 0.16), (0, 0.0, 0.52), ticking, root, bevel=0.04, segments=2)
    cover = kit.material("Blanket", "#5A4A44", "#2E2420", pattern="fabric", scale=5.0, rough=1.0, grime=0.6, dust=0.5)
    blanket("Blanket", cover, root, rng, 1.5, -1.05, 0.62, 0.605, 0.26)
    sheet = kit.material("Sheet", "#B8B0A0", "#8A8272", pattern="stain", scale=6.0, rough=1.0, grime=0.5, dust=0.3)
    kit.box("Sheet Turn", (1.56, 0.3, 0.02), (0, 0.5, 0.62), sheet, root, bevel=0.008, segments=2)
    pillow = kit.box("Pillow", (0.85, 0.36, 0.12), (0.02, 0.85, 0.66), sheet, root, bevel=0.05, segments=2)
    kit.subdivide(pillow, 1)
    pillow.rotation_euler = (math.radians(-12), 0, math.radians(rng.uniform(-4, 4)))
    return root
