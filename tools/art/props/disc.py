"""The disc lock on the mirror world's living-room cabinet door, in the frame of the house generator's
"Disc Lock": the plate's centre at the origin, its face towards +Y (the room; the viewer's right is -X).

"Disc" (pivot at its centre, its arrow pointing to the viewer's right, at the slot, as it stands when
solved; the game turns it about Y), "PinSlot" (the slot the arrow points at) and "Pin" (the pin the finger
drags, standing upright) are their own nodes where the house generator has them."""
import math

from . import kit

DISC_AT, SLOT_AT, PIN_AT = (0.06, 0.016, 0.02), (-0.12, 0.03, 0.02), (0.14, 0.03, -0.085)


def disc_drawing():
    d = kit.Drawing("Disc")
    d.ring(0, 0, 0.47, 0.44, "#2A2018")
    for i in range(8):
        a = math.radians(i * 45)
        d.rect(math.sin(a) * 0.4, math.cos(a) * 0.4, 0.025, 0.06, "#2A2018", angle=-i * 45)
    # The arrow, pointing to the drawing's right (the viewer's right).
    gold = "#E8C050"
    d.rect(-0.05, 0, 0.5, 0.09, gold, pivot=(0.5, 0.5))
    d.polygon([(0.38, 0), (0.2, 0.15), (0.2, -0.15)], gold)
    d.disc(-0.3, 0, 0.06, gold)
    return d.render(512)


def build_disc_lock(rng):
    root = kit.empty("DiscLock")
    iron = kit.metal("Lock Plate", "#3A3630", rough=0.55, grime=0.8)
    kit.box("Lock Plate", (0.4, 0.008, 0.26), (0, 0.004, 0), iron, root, bevel=0.003)
    brass = kit.brass("Lock Brass", grime=0.6)
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        kit.sphere(f"Screw {i}", 0.008, (x * 0.18, 0.009, z * 0.11), brass, root, segments=8, rings=4,
                   scale=(1, 0.5, 1))
    kit.lathe("Disc Seat", [(0.078, 0.0), (0.09, 0.0), (0.092, 0.004), (0.082, 0.006)], brass, root, steps=32,
              loc=(0, 0.008, DISC_AT[2]), rot=(-90, 0, 0))
    disc = kit.empty("Disc", root, loc=(DISC_AT[0], DISC_AT[1], DISC_AT[2]))
    face = kit.material("Disc Face", kit.BRASS, kit.BRASS_DARK, scale=28.0, rough=0.35, metal=0.6, grime=0.5,
                        dust=0.0, decal=(disc_drawing(), (0, 0, 0), 0.15, "-X-Y"))
    kit.lathe("Disc Body", [(0, 0.006), (0.07, 0.006), (0.075, 0.003), (0.075, -0.006), (0, -0.006)], face, disc,
              steps=32, rot=(-90, 0, 0))
    kit.cylinder("Disc Knob", 0.012, 0.01, (0, 0.01, 0), brass, disc, verts=12, rot=(-90, 0, 0))
    slot = kit.empty("PinSlot", root, loc=SLOT_AT)
    kit.box("Slot Rim", (0.045, 0.004, 0.07), (0, -0.018, 0), brass, slot, bevel=0.002)
    kit.box("Slot Hole", (0.03, 0.002, 0.055), (0, -0.0155, 0), kit.material("Slot Hole", "#050505", grime=0,
                                                                              dust=0), slot, bevel=0)
    pin = kit.empty("Pin", root, loc=PIN_AT)
    pin_brass = kit.material("Pin", "#B8962A", "#6A5418", scale=40.0, rough=0.3, metal=1.0, grime=0.3, dust=0)
    kit.lathe("Pin Body", [(0, -0.03), (0.009, -0.03), (0.01, -0.026), (0.01, 0.026), (0.006, 0.029), (0, 0.029)],
              pin_brass, pin, steps=12)
    kit.lathe("Pin Head", [(0, 0.029), (0.017, 0.029), (0.017, 0.034), (0.012, 0.037), (0, 0.037)], pin_brass, pin,
              steps=16)
    del rng
    return root
