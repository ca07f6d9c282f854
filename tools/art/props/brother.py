"""The brother: a boy of about eight, standing hunched in the cage, low-poly and unrigged. The floor between
his feet is the origin; he faces -Y (the cage's front). He fits the house generator's placeholder: 1.16 m
tall, 0.35 m across the shoulders' box."""
import math

from . import kit


def limb(name, top, bottom, r_top, r_bottom, material, parent):
    """A tapered round limb from `top` to `bottom` (points), its ends rounded."""
    t, b = [float(c) for c in top], [float(c) for c in bottom]
    vx, vy, vz = (t[0] - b[0], t[1] - b[1], t[2] - b[2])  # the lathe's +Z turned to point at the top
    length = math.sqrt(vx * vx + vy * vy + vz * vz)
    centre = ((t[0] + b[0]) / 2, (t[1] + b[1]) / 2, (t[2] + b[2]) / 2)
    tilt_x = math.degrees(math.atan2(-vy, math.sqrt(vx * vx + vz * vz)))
    tilt_y = math.degrees(math.atan2(vx, vz))
    obj = kit.lathe(name, [(0, -length / 2 - r_bottom * 0.6), (r_bottom * 0.8, -length / 2 - r_bottom * 0.3),
                           (r_bottom, -length / 2), (r_top, length / 2), (r_top * 0.8, length / 2 + r_top * 0.3),
                           (0, length / 2 + r_top * 0.6)], material, parent, steps=8, loc=centre,
                    rot=(tilt_x, tilt_y, 0))
    return obj


def build_brother(rng):
    root = kit.empty("Brother")
    skin = kit.material("Brother Skin", "#B8A08A", "#8A6E5E", scale=12.0, rough=0.7, grime=0.6, dust=0.2)
    jumper = kit.material("Brother Jumper", "#3C4A3A", "#222A20", pattern="fabric", scale=9.0, rough=0.95, grime=0.7,
                          dust=0.3)
    trousers = kit.material("Brother Trousers", "#4A3C30", "#2A2018", pattern="fabric", scale=9.0, rough=0.95,
                            grime=0.7, dust=0.35)
    shoes = kit.material("Brother Shoes", "#1E1A18", "#0E0C0A", scale=20.0, rough=0.6, grime=0.4)
    hair = kit.material("Brother Hair", "#2A1C12", "#140C08", pattern="woodz", scale=30.0, rough=0.8, grime=0.3,
                        dust=0.1)
    for side in (-1, 1):
        x = side * 0.07
        limb(f"Leg {side:+d}", (x, 0, 0.6), (x * 0.9, 0.01, 0.08), 0.055, 0.04, trousers, root)
        kit.box(f"Shoe {side:+d}", (0.08, 0.16, 0.06), (x * 0.9, -0.03, 0.03), shoes, root, bevel=0.02, segments=2)
    body = kit.box("Body", (0.27, 0.16, 0.36), (0, 0.01, 0.78), jumper, root, bevel=0.06, segments=2)
    kit.subdivide(body, 1)
    kit.bake_modifiers(body)
    kit.deform(body, lambda v: type(v)((v.x * (1 - 0.15 * max(0.0, -v.z / 0.18)), v.y, v.z)))
    body.rotation_euler.x = math.radians(-8)  # hunched forward
    kit.box("Hips", (0.24, 0.15, 0.12), (0, 0.0, 0.6), trousers, root, bevel=0.04, segments=2)
    for side in (-1, 1):
        sx = side * 0.16
        # Arms drawn in, hands clasped in front.
        limb(f"Upper Arm {side:+d}", (sx, 0.0, 0.93), (side * 0.15, -0.05, 0.72), 0.04, 0.035, jumper, root)
        limb(f"Forearm {side:+d}", (side * 0.15, -0.05, 0.72), (side * 0.05, -0.13, 0.7), 0.033, 0.028, jumper, root)
        kit.sphere(f"Hand {side:+d}", 0.032, (side * 0.03, -0.15, 0.7), skin, root, segments=8, rings=5)
    kit.cylinder("Neck", 0.035, 0.06, (0, -0.01, 0.97), skin, root, verts=8)
    head = kit.empty("Head", root, loc=(0, -0.03, 1.06), rot=(12, 0, rng.uniform(-8, 8)))
    kit.sphere("Face", 0.09, (0, 0, 0), skin, head, segments=12, rings=8, scale=(0.9, 1.0, 1.1))
    kit.sphere("Hair", 0.095, (0, 0.012, 0.02), hair, head, segments=12, rings=8, scale=(0.95, 1.0, 1.05))
    eyes = kit.material("Brother Eyes", "#0A0808", rough=0.3, grime=0, dust=0)
    for side in (-1, 1):
        kit.sphere(f"Eye {side:+d}", 0.012, (side * 0.03, -0.083, 0.0), eyes, head, segments=6, rings=4)
        kit.sphere(f"Ear {side:+d}", 0.02, (side * 0.082, 0.0, 0.0), skin, head, segments=6, rings=4,
                   scale=(0.4, 0.8, 1.2))
    return root
