"""The lamp stand by the bedroom window, in the frame of the house generator's "Lamp Stand": the floor
centre at the origin, 1.14 m tall to its square top (0.3 m), on three feet. The torch is placed on its top."""
import math

from . import kit


def build_lamp_stand(rng):
    root = kit.empty("LampStand")
    wood = kit.dark_wood("Stand Wood", along="woodz", grime=0.6, dust=0.35)
    kit.lathe("Stand Pole", [(0, 0.06), (0.045, 0.06), (0.05, 0.09), (0.03, 0.12), (0.028, 0.3), (0.034, 0.34),
                             (0.026, 0.38), (0.024, 0.85), (0.032, 0.9), (0.026, 0.95), (0.026, 1.06), (0.04, 1.08),
                             (0.04, 1.1), (0, 1.1)], wood, root, steps=12)
    for i in range(3):
        a = math.radians(90 + 120 * i)
        foot = kit.box(f"Foot {i}", (0.26, 0.035, 0.05), (math.cos(a) * 0.13, math.sin(a) * 0.13, 0.025), wood, root,
                       bevel=0.01, segments=2, rot=(0, 0, math.degrees(a)))
    top = kit.wood("Stand Top", grime=0.6, dust=0.45)
    kit.box("Stand Top", (0.3, 0.3, 0.04), (0, 0, 1.12), top, root, bevel=0.008, segments=2)
    kit.box("Stand Apron", (0.22, 0.22, 0.05), (0, 0, 1.085), wood, root, bevel=0.004)
    del rng
    return root
