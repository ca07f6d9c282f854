"""The house's surface pictures, made from seeded noise (numpy) and sized for phones.

Each function returns a kit.Texture. Both worlds share them (the mirror world's materials tint them cold),
so the house file holds each picture once. Seeds are fixed per picture, so the same code gives the same
pixels.
"""
import numpy as np

from kit import Texture, blend, fbm, hex_color, tile_noise

SIZE = 256

PALETTE = {"paper": "#7A6450", "paperInk": "#5A4536", "stain": "#4A3A22", "plaster": "#8C857A",
           "plasterDark": "#6A645A", "board": "#5A4029", "boardDark": "#36261A", "paint": "#C8C0AE",
           "paintDark": "#8E8676", "damp": 0.6, "seed": 11}


def _rng(salt):
    return np.random.RandomState(PALETTE["seed"] * 1000 + salt)


def _damp(rng, size=SIZE):
    """Damp stains: soft blotches with a darker tide line at their edge; 0 clean .. 1 stained."""
    amount = PALETTE["damp"]
    n = fbm(size, 2, 4, rng)
    level = 1.0 - 0.35 * amount
    blot = np.clip((n - level) / 0.12, 0, 1)
    edge = np.clip(1 - np.abs(n - level) / 0.015, 0, 1) * (n > level - 0.02)
    return np.clip(blot * 0.55 + edge * 0.5, 0, 1)


def wallpaper():
    """Striped damask wallpaper, faded, with damp stains and grime; one tile covers 1 m."""
    pal = PALETTE
    rng = _rng(1)
    y, x = np.mgrid[0:SIZE, 0:SIZE] / SIZE
    stripes = (np.abs(np.sin(x * np.pi * 8)) > 0.92).astype(float) * 0.6
    # A lozenge motif twice per tile across and four times down.
    mx, my = (x * 4) % 1 - 0.5, (y * 4) % 1 - 0.5
    lozenge = np.clip(1 - (np.abs(mx) * 1.3 + np.abs(my)) / 0.32, 0, 1)
    lozenge = (lozenge > 0.05) * (lozenge < 0.45) * 0.8 + (lozenge > 0.7) * 0.5
    ink = np.clip(stripes + lozenge * ((x * 4 % 1 > 0.25) & (x * 4 % 1 < 0.75)), 0, 1)
    fade = fbm(SIZE, 4, 4, rng)
    ink *= 0.6 + 0.4 * fade
    base = blend(hex_color(pal["paper"]), hex_color(pal["paperInk"]), ink * 0.8)
    base *= (0.88 + 0.24 * fbm(SIZE, 16, 3, rng))[..., None]
    stain = _damp(rng)
    img = blend(base, hex_color(pal["stain"]), stain * 0.7)
    return Texture("wallpaper", np.clip(img, 0, 1), 1.0)


def plaster():
    """Lime plaster: mottled, with hairline cracks and a little damp; one tile covers 2 m."""
    pal = PALETTE
    rng = _rng(2)
    mottle = fbm(SIZE, 4, 5, rng)
    crack_field = fbm(SIZE, 3, 3, rng)
    cracks = np.clip(1 - np.abs(crack_field - 0.5) / 0.004, 0, 1) * (fbm(SIZE, 2, 2, rng) > 0.62)
    base = blend(hex_color(pal["plaster"]), hex_color(pal["plasterDark"]), np.clip(mottle * 1.4 - 0.4, 0, 1) * 0.6)
    base = blend(base, hex_color(pal["plasterDark"]) * 0.8, cracks * 0.35)
    stain = _damp(rng) * 0.6
    img = blend(base, hex_color(pal["stain"]), stain * 0.6)
    return Texture("plaster", np.clip(img, 0, 1), 2.0)


def floorboards():
    """Floorboards along x, 0.125 m wide, butt joints staggered, grain and wear; one tile covers 2 m."""
    pal = PALETTE
    rng = _rng(4)
    y, x = np.mgrid[0:SIZE, 0:SIZE] / SIZE
    boards = 16
    row = np.floor(y * boards).astype(int)
    offsets = rng.random_sample(boards)
    shade = rng.random_sample(boards)
    along = (x + offsets[row]) % 1.0
    joint = (np.abs((y * boards) % 1 - 0.5) > 0.46).astype(float)
    butt = (np.abs(along - 0.5) > 0.497).astype(float)
    grain_noise = tile_noise(SIZE, 8, rng)
    grain = np.abs(np.sin((y * boards * 6 + grain_noise * 3 + row * 1.7) * np.pi)) ** 6
    tone = 0.35 * shade[row] + 0.35 * grain + 0.3 * fbm(SIZE, 8, 3, rng)
    base = blend(hex_color(pal["board"]), hex_color(pal["boardDark"]), np.clip(tone, 0, 1))
    wear = fbm(SIZE, 3, 3, rng)
    base *= (0.85 + 0.3 * wear)[..., None]
    img = blend(base, hex_color(pal["boardDark"]) * 0.4, np.clip(joint + butt, 0, 1))
    return Texture("floorboards", np.clip(img, 0, 1), 2.0)


def painted_wood():
    """Old gloss paint on wood (skirting, door frames, window frames): brush streaks, chips, grime; one
    tile covers 1 m."""
    pal = PALETTE
    rng = _rng(5)
    y, x = np.mgrid[0:SIZE, 0:SIZE] / SIZE
    streaks = tile_noise(SIZE, 64, rng)[:, :1].repeat(SIZE, 1) * 0.5 + 0.5 * fbm(SIZE, 8, 2, rng)
    base = blend(hex_color(pal["paint"]), hex_color(pal["paintDark"]), np.clip(streaks * 0.6, 0, 1))
    chips = (fbm(SIZE, 8, 3, rng) > 0.76).astype(float)
    base = blend(base, hex_color(pal["boardDark"]), chips * 0.45)
    grime = fbm(SIZE, 2, 3, rng)
    base *= (0.8 + 0.25 * grime)[..., None]
    return Texture("paint", np.clip(base, 0, 1), 1.0)


def all_textures():
    return {"wallpaper": wallpaper(), "plaster": plaster(), "floorboards": floorboards(), "paint": painted_wood()}


def value_noise_3d(p, cell, seed):
    """Smooth value noise at points p (..., 3), lattice spacing cell metres; 0..1."""
    rng = np.random.RandomState(seed)
    table = rng.random_sample(4096)
    q = p / cell
    i0 = np.floor(q).astype(np.int64)
    f = q - i0
    f = f * f * (3 - 2 * f)

    def corner(dx, dy, dz):
        h = ((i0[..., 0] + dx) * 73856093) ^ ((i0[..., 1] + dy) * 19349663) ^ ((i0[..., 2] + dz) * 83492791)
        return table[h % 4096]

    out = 0
    for dx in (0, 1):
        for dy in (0, 1):
            for dz in (0, 1):
                w = (f[..., 0] if dx else 1 - f[..., 0]) * (f[..., 1] if dy else 1 - f[..., 1]) * \
                    (f[..., 2] if dz else 1 - f[..., 2])
                out = out + w * corner(dx, dy, dz)
    return out


def damp(where, height):
    """The mirror world's damp, laid into its light map over walls and ceilings: stains rising from the
    skirting with a dark tide line, and patches spreading from the ceiling. where: world points (..., 3)
    in Blender axes (z up); height: the ceiling's. Returns the factor the light is multiplied by (..., 3)."""
    n = 0.6 * value_noise_3d(where, 0.9, 71) + 0.4 * value_noise_3d(where, 0.3, 72)
    z = where[..., 2]
    rise = 0.55 + 0.6 * n  # how high the rising damp climbs here
    below = np.clip((rise - z) / 0.25, 0, 1)
    tide = np.clip(1 - np.abs(z - rise) / 0.04, 0, 1)
    top = np.clip((z - (height - 0.9 * n - 0.2)) / 0.4, 0, 1) * (n > 0.45)
    stain = np.clip(0.45 * below + 0.5 * tide + 0.5 * top, 0, 0.8)
    tint = np.array([0.78, 0.84, 0.7])  # greenish brown: what is left of the light on a wet wall
    return 1 - stain[..., None] * (1 - tint * 0.55)
