"""The cage of the mirror world's living room and the lock of three rings on its front.

"Cage" is built in the frame of the house generator's "Cage": the floor centre of its 1.4 m square at the
origin, its front (with the lock) towards -Y. "CageDoor" is the door's hinge on the +X side, at the front
corner; it swings about Z.

"DialLock" is built in the frame of "Dial Lock": the plate's centre at the origin, its face towards -Y.
"Ring 1" (the largest, nearest the plate) to "Ring 3" are their own nodes with the pivot at the centre; each
ring's mark points up (+Z) as the ring stands when it reads upright; the game turns them about Y."""
import math

from . import kit

RING_RADII = [0.17, 0.12, 0.07]
RING_COLORS = ["#8E1B1B", "#1E3F8E", "#B8962A"]  # the paints whose cloths tell how each ring stands


def ring_drawing(k, radius, inner):
    d = kit.Drawing(f"Ring {k + 1}")
    u = 1.0 / (2 * radius)
    d.disc(0, 0, (radius - 0.008) * u, RING_COLORS[k])
    d.ring(0, 0, (radius - 0.008) * u, (radius - 0.011) * u, "#2A2018")
    if inner:
        d.ring(0, 0, (inner + 0.004) * u, (inner + 0.001) * u, "#2A2018")
    for i in range(24):
        a = math.radians(i * 15)
        r = (radius - 0.016) * u
        d.rect(math.sin(a) * r, math.cos(a) * r, 0.0025 * u, (0.008 if i % 6 else 0.012) * u, "#D8C088",
               angle=-i * 15)
    # The mark that reads "upright": a bone arrow pointing at the top.
    top = (radius - 0.006) * u
    d.polygon([(0, top), (-0.013 * u, top - 0.02 * u), (0.013 * u, top - 0.02 * u)], kit.PAPER)
    d.rect(0, top - 0.02 * u, 0.008 * u, 0.022 * u, kit.PAPER, pivot=(0.5, 1.0))
    return d.render(512)


def build_dial_lock(rng):
    root = kit.empty("DialLock")
    plate = kit.metal("Dial Plate", "#3A342C", rough=0.55, grime=0.8)
    kit.box("Dial Plate", (0.44, 0.03, 0.44), (0, 0.025, 0), plate, root, bevel=0.008, segments=2)
    brass = kit.brass("Dial Brass", grime=0.7)
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        kit.sphere(f"Rivet {i}", 0.012, (x * 0.19, 0.008, z * 0.19), brass, root, segments=8, rings=4,
                   scale=(1, 0.5, 1))
    kit.lathe("Bezel", [(0.172, 0.0), (0.19, 0.0), (0.196, 0.006), (0.188, 0.012), (0.176, 0.01)], brass, root,
              steps=48, loc=(0, 0.008, 0), rot=(90, 0, 0))
    for k, r in enumerate(RING_RADII):
        pivot = kit.empty(f"Ring {k + 1}", root, loc=(0, -0.012 * (k + 1), 0))
        inner = RING_RADII[k + 1] if k + 1 < len(RING_RADII) else 0.0
        m = kit.material(f"Ring {k + 1}", kit.BRASS, kit.BRASS_DARK, scale=30.0, rough=0.4, metal=0.5, grime=0.4,
                         dust=0.0, decal=(ring_drawing(k, r, inner), (0, 0, 0), 2 * r, "XY"))
        kit.lathe(f"Ring {k + 1} Disc", [(0, 0.004), (r - 0.006, 0.004), (r - 0.001, 0.002), (r, -0.002),
                                          (r - 0.002, -0.005), (0, -0.005)], m, pivot, steps=48 - 8 * k,
                  rot=(90, 0, 0))
    kit.cylinder("Spindle", 0.012, 0.05, (0, -0.03, 0), brass, root, verts=12, rot=(90, 0, 0))
    del rng
    return root


def bar(name, x, y, iron, parent, z0=0.1, z1=1.92, radius=0.0175):
    return kit.cylinder(name, radius, z1 - z0, (x, y, (z0 + z1) / 2), iron, parent, verts=8)


def build_cage(rng):
    root = kit.empty("Cage")
    iron = kit.metal("Cage Iron", "#4E4A44", rough=0.65, metal=0.5, grime=0.6, dust=0.2)
    kit.box("Cage Base", (1.4, 1.4, 0.1), (0, 0, 0.05), kit.dark_wood("Cage Base", grime=0.7), root, bevel=0.01)
    kit.box("Base Band", (1.42, 1.42, 0.03), (0, 0, 0.085), iron, root, bevel=0.004)
    kit.box("Cage Roof", (1.4, 1.4, 0.06), (0, 0, 1.95), iron, root, bevel=0.008)
    for z in (0.55, 1.45):  # the cross rails that hold the bars
        for name, size, centre in (("S", (1.3, 0.03, 0.04), (0, -0.65, z)), ("N", (1.3, 0.03, 0.04), (0, 0.65, z)),
                                   ("W", (0.03, 1.3, 0.04), (-0.65, 0, z))):
            kit.box(f"Rail {name} {z:.2f}", size, centre, iron, root, bevel=0.004)
    for i in range(6):
        x = -0.6 + 0.24 * i
        for y in (-0.65, 0.65):
            bar(f"Bar {i} {'S' if y < 0 else 'N'}", x + rng.uniform(-0.004, 0.004), y, iron, root)
    for j in range(5):
        bar(f"Bar W {j}", -0.65, -0.45 + 0.225 * j, iron, root)
    for z in (0.3, 1.7):
        kit.cylinder(f"Hinge {z:.1f}", 0.026, 0.1, (0.65, -0.65, z), iron, root, verts=10)
    door = kit.empty("CageDoor", root, loc=(0.65, -0.65, 0))
    for j in range(5):
        bar(f"Door Bar {j}", 0, 0.2 + 0.225 * j, iron, door)
    for z in (0.12, 0.55, 1.45, 1.9):
        kit.box(f"Door Rail {z:.2f}", (0.03, 1.1, 0.04), (0, 0.68, z), iron, door, bevel=0.004)
    # Spikes along the roof's edge.
    for i in range(7):
        kit.cylinder(f"Finial {i}", 0.018, 0.09, (-0.6 + 0.2 * i, -0.68, 2.02), iron, root, verts=6,
                     radius2=0.002, smooth=False)
    return root
