"""The standing lamp of the living room, at the house's (-6.0, 0, 1.0): the floor centre of its round foot at
the origin, 1.7 m tall; its "Shade" glows (the lamp's light is the scene's)."""
import math

from . import kit


def build_standing_lamp(rng):
    root = kit.empty("StandingLamp")
    brass = kit.brass("Lamp Brass", rough=0.45, grime=0.8, dust=0.4)
    kit.lathe("Foot", [(0, 0), (0.16, 0), (0.165, 0.012), (0.15, 0.03), (0.06, 0.05), (0.03, 0.09), (0.018, 0.1),
                       (0, 0.1)], brass, root, steps=20)
    kit.lathe("Pole", [(0, 0.1), (0.014, 0.1), (0.012, 0.7), (0.02, 0.72), (0.012, 0.74), (0.011, 1.42),
                       (0.022, 1.44), (0.022, 1.47), (0, 1.47)], brass, root, steps=10)
    bulb = kit.material("Lamp Bulb", "#FFF0C8", rough=0.2, grime=0, dust=0, emit=(1.0, 0.8, 0.5))
    kit.sphere("Bulb", 0.03, (0, 0, 1.51), bulb, root, segments=10, rings=6, scale=(1, 1, 1.3))
    shade = kit.material("Lamp Shade", "#D8C8A0", "#8A7650", pattern="stain", scale=8.0, rough=0.9, grime=0.3,
                         dust=0.5, emit=(0.42, 0.32, 0.19))
    s = kit.keep(kit.lathe("Shade", [(0.225, 1.4), (0.2, 1.5), (0.16, 1.62), (0.135, 1.7)], shade, root, steps=24))
    kit.solidify(s, 0.004, offset=0)
    fringe = kit.material("Lamp Fringe", "#8A6A3A", "#4A3418", scale=50.0, rough=0.9, grime=0.2, dust=0.2)
    kit.lathe("Shade Trim", [(0.228, 1.395), (0.23, 1.41), (0.226, 1.42)], fringe, root, steps=24)
    for i in range(3):  # the wire spider that holds the shade
        a = math.radians(120 * i)
        kit.box(f"Spider {i}", (0.2, 0.004, 0.004), (math.cos(a) * 0.1, math.sin(a) * 0.1, 1.47), brass, root,
                bevel=0, rot=(0, 0, 120 * i))
    del rng
    return root
