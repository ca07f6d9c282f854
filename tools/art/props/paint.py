"""The paint cans, in the frame of the house generator's items: the can's centre at the origin (it stands
from z = -0.07 to 0.07, 0.11 m across), its label towards +Y. The label names the paint in its colour; a
blank square on the label at the viewer's left (0.028 m square, centred at x = 0.027, z = -0.012 on the can's
front, where y = 0.048) is where a shape can be marked."""
import math

from . import kit

RADIUS, HALF = 0.055, 0.07
WORDS = {"Red": "RED", "Blue": "BLUE", "Yellow": "YELLOW"}


def label_drawing(kind):
    """The label as seen on the can's front: the drawing's square is 0.14 m (the can's height)."""
    color = kit.PAINT[kind]
    d = kit.Drawing(kind + " Label")
    d.rect(0, -0.02, 1.2, 0.62, "#D8CDB0")
    d.rect(0, 0.25, 1.2, 0.04, color)
    d.rect(0, -0.3, 1.2, 0.04, color)
    d.text(0.0, 0.13, WORDS[kind], 0.2 if len(WORDS[kind]) < 5 else 0.15, color, bold=True)
    d.text(0.1, -0.03, "ENAMEL PAINT", 0.06, "#2A2420")
    d.rect(0.13, -0.16, 0.18, 0.1, color)
    d.text(0.13, -0.23, "1 PINT", 0.045, "#2A2420")
    # The blank square for a shape mark, at the viewer's left.
    d.rect(-0.19, -0.085, 0.2, 0.2, "#2A2420")
    d.rect(-0.19, -0.085, 0.18, 0.18, "#EDE6D2")
    # Drips of paint from the lid.
    for x, length in ((0.32, 0.3), (-0.05, 0.18), (-0.38, 0.24)):
        d.rect(x, 0.5, 0.035, length, color, pivot=(0.5, 1.0))
        d.disc(x, 0.5 - length, 0.025, color)
    return d.render(512)


def build_can(kind):
    def build(rng):
        root = kit.empty(kind + "Paint")
        tin = kit.material(kind + " Tin", "#9A948A", kit.RUST, pattern="rust", scale=30.0, rough=0.4, metal=0.8,
                           grime=0.7, dust=0.3, decal=(label_drawing(kind), (0, 0, 0), 2 * HALF, "-XZ", True))
        kit.lathe("Can", [(0, -HALF), (RADIUS - 0.003, -HALF), (RADIUS, -HALF + 0.004), (RADIUS - 0.001, -HALF + 0.008),
                          (RADIUS, -HALF + 0.012), (RADIUS, HALF - 0.012), (RADIUS - 0.001, HALF - 0.008),
                          (RADIUS, HALF - 0.004), (RADIUS - 0.004, HALF), (RADIUS - 0.006, HALF - 0.003),
                          (0, HALF - 0.003)], tin, root, steps=24)
        lid = kit.material(kind + " Lid", kit.PAINT[kind], "#202020", scale=25.0, rough=0.3, metal=0.2, grime=0.6,
                           dust=0.2)
        kit.lathe("Lid", [(0, HALF - 0.002), (RADIUS - 0.012, HALF - 0.002), (RADIUS - 0.01, HALF + 0.001),
                          (RADIUS - 0.007, HALF), (RADIUS - 0.007, HALF - 0.003)], lid, root, steps=24)
        wire = kit.metal(kind + " Handle", "#6A645A", rough=0.5)
        kit.torus("Handle", RADIUS - 0.002, 0.0015, wire, root, loc=(0, 0, HALF - 0.01), rot=(90, -10, 0), arc=180,
                  segments=12, sides=5)
        for side in (-1, 1):
            kit.sphere(f"Ear {side:+d}", 0.006, (side * RADIUS, 0, HALF - 0.012), wire, root, segments=6, rings=4,
                       scale=(0.5, 1, 1))
        del rng
        return root
    return build
