"""The torch, in the frame of the house generator's item: its middle at the origin, its lens towards +Y
(the beam's way), 0.27 m long. "Lens" is its own node (it glows while the torch is lit)."""
from . import kit


def build_torch(rng):
    root = kit.empty("Torch")
    body = kit.metal("Torch Body", "#5A5E58", rough=0.4, grime=0.7, dust=0.2)
    kit.lathe("Body", [(0, -0.135), (0.014, -0.135), (0.016, -0.13), (0.016, -0.11), (0.015, -0.105),
                       (0.016, -0.1), (0.015, -0.095), (0.016, -0.09), (0.015, -0.085), (0.016, -0.08),
                       (0.015, 0.04), (0.017, 0.05), (0.027, 0.09), (0.03, 0.1), (0.03, 0.126), (0.027, 0.13),
                       (0.024, 0.13)], body, root, steps=16, rot=(-90, 0, 0))
    chrome = kit.metal("Torch Bezel", "#B8B4AA", rough=0.25, grime=0.4, dust=0.0)
    kit.lathe("Bezel", [(0.023, 0.124), (0.035, 0.124), (0.035, 0.136), (0.023, 0.136)], chrome, root, steps=16,
              rot=(-90, 0, 0), smooth=False)
    kit.box("Switch", (0.012, 0.03, 0.008), (0, 0.02, 0.017), kit.material("Torch Switch", "#1A1A1A", rough=0.6,
                                                                         grime=0.2, dust=0), root, bevel=0.003)
    kit.torus("Lanyard Ring", 0.008, 0.0015, chrome, root, loc=(0, -0.14, 0), rot=(0, 90, 0), segments=10, sides=4)
    lens = kit.material("Torch Lens", "#FFF4D8", "#E8D8A8", rough=0.1, grime=0.0, dust=0.0, emit=(1.0, 0.91, 0.69))
    kit.keep(kit.cylinder("Lens", 0.024, 0.003, (0, 0.133, 0), lens, root, verts=16, rot=(-90, 0, 0), smooth=False))
    del rng
    return root
