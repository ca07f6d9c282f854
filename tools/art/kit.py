"""The art scripts' shared kit, run inside Blender: meshes from boxes and quads, materials, textures, export.

Coordinates: everything here is given in engine coordinates (left-handed, Y up, +Z forward, metres), the
ones the scene files and tools/house use. Blender's exporter writes +Y up and the engine's reader negates
z, so engine (x, y, z) is Blender (x, z, y); `Builder` makes that swap, and the mirror world's x -> -x, as
it lays down vertices, and winds every face to its outward normal afterwards.
"""
import math
import struct
import subprocess
import zlib

import bmesh
import bpy
import numpy as np


def to_blender(p, mirror=False):
    return (-p[0] if mirror else p[0], p[2], p[1])


def srgb_encode(linear):
    linear = np.clip(linear, 0.0, 1.0)
    return np.where(linear <= 0.0031308, linear * 12.92, 1.055 * np.power(linear, 1 / 2.4) - 0.055)


def srgb_decode(srgb):
    return np.where(srgb <= 0.04045, srgb / 12.92, np.power((srgb + 0.055) / 1.055, 2.4))


def _png_rows(img):
    """Each row PNG-filtered the way that leaves the least to compress (sum of absolute residuals)."""
    h, w, c = img.shape
    x = img.astype(np.int16)
    left = np.zeros_like(x)
    left[:, 1:] = x[:, :-1]
    up = np.zeros_like(x)
    up[1:] = x[:-1]
    upleft = np.zeros_like(x)
    upleft[1:, 1:] = x[:-1, :-1]
    p = left + up - upleft
    pa, pb, pc = np.abs(p - left), np.abs(p - up), np.abs(p - upleft)
    paeth = np.where((pa <= pb) & (pa <= pc), left, np.where(pb <= pc, up, upleft))
    candidates = [x, x - left, x - up, x - (left + up) // 2, x - paeth]
    residuals = [((r % 256).astype(np.uint8)) for r in candidates]
    cost = np.stack([np.abs(r.astype(np.int8).astype(np.int32)).reshape(h, -1).sum(1) for r in residuals])
    best = cost.argmin(0)
    return b"".join(bytes([int(f)]) + residuals[f][y].tobytes() for y, f in enumerate(best))


def quantize_png(path, quality="70-95"):
    """Reduces a PNG to a palette in place (pngquant, deterministic), unless that would lose more than
    `quality` allows or gain nothing. A light map's smooth gradients keep their look at a third of the bytes."""
    subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", quality, "--speed", "1", "--strip",
                    "--output", path, path], check=False)


def write_png(path, rgb8):
    """An 8-bit RGB PNG, byte for byte the same for the same pixels (rows top first)."""
    h, w, _ = rgb8.shape
    raw = _png_rows(rgb8.astype(np.uint8))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- textures

class Texture:
    """A tiling surface picture: sRGB pixels (h, w, 3) in 0..1, top row first, and the metres one tile
    covers on the surface."""

    def __init__(self, name, pixels, metres):
        self.name, self.pixels, self.metres = name, pixels, metres

    def linear_albedo(self):
        return srgb_decode(self.pixels)

    def blender_image(self):
        img = bpy.data.images.get(self.name)
        if img is None:
            h, w, _ = self.pixels.shape
            img = bpy.data.images.new(self.name, w, h, alpha=False)
            rgba = np.ones((h, w, 4), dtype=np.float32)
            rgba[..., :3] = np.round(self.pixels[::-1] * 255) / 255  # Blender's rows run bottom first
            img.pixels.foreach_set(rgba.ravel())
            img.file_format = "PNG"
            img.pack()
        return img


def tile_noise(size, cells, rng):
    """Smooth value noise that tiles: a random lattice of cells x cells, smoothstepped between points."""
    lattice = rng.random_sample((cells, cells))
    t = np.arange(size) * cells / size
    i0 = np.floor(t).astype(int)
    f = t - i0
    f = f * f * (3 - 2 * f)
    i1 = (i0 + 1) % cells
    rows = lattice[i0][:, i0] * (1 - f)[None, :] + lattice[i0][:, i1] * f[None, :]
    rows1 = lattice[i1][:, i0] * (1 - f)[None, :] + lattice[i1][:, i1] * f[None, :]
    return rows * (1 - f)[:, None] + rows1 * f[:, None]


def fbm(size, base_cells, octaves, rng, falloff=0.5):
    total, amp, norm = np.zeros((size, size)), 1.0, 0.0
    for o in range(octaves):
        total += amp * tile_noise(size, base_cells * 2 ** o, rng)
        norm += amp
        amp *= falloff
    return total / norm


def hex_color(h):
    h = h.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)])


def blend(a, b, t):
    return a * (1 - t[..., None]) + b * t[..., None] if np.ndim(t) else a * (1 - t) + b * t


# --- materials

def material(name, texture=None, color=(1, 1, 1), roughness=0.85, emission=None):
    """A Principled material: base colour = texture (through the first UV set) x colour."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Specular"].default_value = 0.2
    if texture is not None:
        uv = nodes.new("ShaderNodeUVMap")
        uv.uv_map = "UVMap"
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = texture.blender_image()
        links.new(uv.outputs["UV"], tex.inputs["Vector"])
        if tuple(color) != (1, 1, 1):
            # A multiply by a constant right before the socket: the exporter writes it as the factor.
            mix = nodes.new("ShaderNodeMix")
            mix.data_type = "RGBA"
            mix.blend_type = "MULTIPLY"
            mix.inputs[0].default_value = 1.0
            mix.inputs[7].default_value = (*color, 1)
            links.new(tex.outputs["Color"], mix.inputs[6])
            links.new(mix.outputs[2], bsdf.inputs["Base Color"])
        else:
            links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    else:
        bsdf.inputs["Base Color"].default_value = (*color, 1)
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission, 1)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    mat["albedo"] = texture.name if texture is not None else ""
    mat["tint"] = list(color)
    return mat


# --- meshes

AXES = {"+x": (0, 1), "-x": (0, -1), "+y": (1, 1), "-y": (1, -1), "+z": (2, 1), "-z": (2, -1)}


class Builder:
    """Collects quads for one mesh object, per material, with a texture UV set laid from world position
    (walls by their run and height, floors and ceilings by plan position) in metres over the tile size."""

    def __init__(self, mirror=False, origin=(0, 0, 0)):
        self.mirror, self.origin = mirror, origin
        self.verts, self.faces, self.mats, self.uvs, self.hidden = [], [], [], [], []
        self.materials = []

    def _mat_index(self, mat):
        if mat not in self.materials:
            self.materials.append(mat)
        return self.materials.index(mat)

    def quad(self, corners, normal, mat, tile=1.0, uv=None, hidden=False):
        """corners: four engine-space points in order round the face; normal: its engine-space outward
        normal. uv: explicit texture coordinates per corner, else world-planar ones. A hidden face (one no
        player sees: a wall's outside, a floor's underside) is there for the mesh's extent and takes no
        room in the light map."""
        axis = max(range(3), key=lambda i: abs(normal[i]))
        if uv is None:
            plane = {0: (2, 1), 1: (0, 2), 2: (0, 1)}[axis]
            uv = [(c[plane[0]] / tile, c[plane[1]] / tile) for c in corners]
        bl = [to_blender([c[i] - self.origin[i] for i in range(3)], self.mirror) for c in corners]
        n = to_blender(normal, self.mirror)
        e1 = [bl[1][i] - bl[0][i] for i in range(3)]
        e2 = [bl[2][i] - bl[0][i] for i in range(3)]
        cross = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
        order = [0, 1, 2, 3]
        if sum(cross[i] * n[i] for i in range(3)) < 0:
            order = [0, 3, 2, 1]
        base = len(self.verts)
        self.verts += [bl[i] for i in order]
        self.uvs += [uv[i] for i in order]
        self.faces.append([base, base + 1, base + 2, base + 3])
        self.mats.append(self._mat_index(mat))
        self.hidden.append(1 if hidden else 0)

    def box(self, centre, size, mat, tile=1.0, skip=(), faces=None, hidden=()):
        """An axis-aligned box; skip names faces to leave out ("+x", "-y", ...), hidden those no one sees;
        faces maps a face to its own material."""
        c, h = centre, [s / 2 for s in size]
        for name, (axis, sign) in AXES.items():
            if name in skip:
                continue
            u, v = [i for i in range(3) if i != axis]
            pts = []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = list(c)
                p[axis] += sign * h[axis]
                p[u] += du * h[u]
                p[v] += dv * h[v]
                pts.append(p)
            normal = [0, 0, 0]
            normal[axis] = sign
            self.quad(pts, normal, (faces or {}).get(name, mat), tile, hidden=name in hidden)

    def empty(self):
        return not self.faces

    def build(self, name, bevel=0.0, tiles=None):
        """The Blender object; bevel rounds its edges (a modifier, applied)."""
        mesh = bpy.data.meshes.new(name)
        mesh.from_pydata(self.verts, [], self.faces)
        mesh.polygons.foreach_set("material_index", self.mats)
        hidden = mesh.attributes.new("hidden", "INT", "FACE")
        hidden.data.foreach_set("value", self.hidden)
        layer = mesh.uv_layers.new(name="UVMap")
        for loop in mesh.loops:
            layer.data[loop.index].uv = self.uvs[loop.vertex_index]
        for m in self.materials:
            mesh.materials.append(m)
        mesh.update()
        obj = bpy.data.objects.new(name, mesh)
        obj.location = to_blender(self.origin, self.mirror)
        bpy.context.scene.collection.objects.link(obj)
        if bevel > 0:
            bm = bmesh.new()
            bm.from_mesh(mesh)
            bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
            bm.to_mesh(mesh)
            bm.free()
            mod = obj.modifiers.new("Bevel", "BEVEL")
            mod.width = bevel
            mod.segments = 1
            mod.limit_method = "ANGLE"
            mod.harden_normals = False
            apply_modifiers(obj)
            obj.data.name = name
        for poly in obj.data.polygons:
            poly.use_smooth = False
        return obj


def apply_modifiers(obj):
    deps = bpy.context.evaluated_depsgraph_get()
    mesh = bpy.data.meshes.new_from_object(obj.evaluated_get(deps))
    old = obj.data
    obj.modifiers.clear()
    obj.data = mesh
    bpy.data.meshes.remove(old)


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def export_glb(path):
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_extras=True, export_yup=True,
                              export_apply=True, export_texcoords=True, export_normals=True,
                              export_tangents=False, export_colors=False, export_cameras=False,
                              export_lights=False, export_animations=False, export_skins=False,
                              export_morph=False, export_image_format="AUTO", use_selection=False)


def fibonacci_sphere(n):
    """n directions spread evenly over the sphere (engine space)."""
    out = []
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        y = 1 - 2 * (i + 0.5) / n
        r = math.sqrt(max(0.0, 1 - y * y))
        out.append((math.cos(golden * i) * r, y, math.sin(golden * i) * r))
    return np.array(out)
