"""Baked light for one world, inside Blender: the scene's lights into Cycles, a light map over every static
mesh (diffuse direct + indirect, no albedo, no denoiser), and a grid of light probes ray-cast against the
baked house.

Units. A light map texel holds the light a white diffuse surface there sends out: the engine draws
albedo x light map. A scene light of colour c and intensity i lights a white surface d metres away with
4 c i / d^2 in the engine, which is a Cycles point light of 16 pi^2 c i watts. The world's fill
(lighting.py's ambient colour) is added to every texel and probe, as the engine adds it to unlit surfaces.
"""
import json
import math

import bpy
import numpy as np
from mathutils import Vector
from mathutils.bvhtree import BVHTree

import kit

SAMPLES = 192
LIGHT_RADIUS = 0.06
PROBE_RAYS = 256

# The probe grid in the real world's coordinates (the mirror world's is flipped): points sit off the
# walls' lines.
PROBE_ORIGIN = (-13.75, 0.4, -2.75)
PROBE_SPACING = (1.5, 1.0, 1.5)
PROBE_COUNTS = (15, 3, 11)


# --- the scene's lights

def _euler_matrix(deg):
    """The engine's rotation order: z, then x, then y (a Unity-style euler)."""
    x, y, z = (math.radians(a) for a in deg)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = np.array([[1, 0, 0], [0, cx, -sx], [0, sx, cx]])
    ry = np.array([[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]])
    rz = np.array([[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]])
    return ry @ rx @ rz


def scene_lights(scene_path):
    """The lights a world bakes: the point lights under the scene's Environment that do not flicker
    (tools/house/lighting.py switches them off in play, as the light maps carry them), in world
    coordinates: dicts with name, type, position and linear colour x intensity."""
    with open(scene_path) as f:
        doc = json.load(f)
    out = []

    def walk(obj, rot, pos):
        if obj.get("active", True) is False:
            return
        tr = obj.get("transform", {})
        wpos = pos + rot @ np.array(tr.get("position", [0, 0, 0]), dtype=float)
        wrot = rot @ _euler_matrix(tr.get("rotation", [0, 0, 0]))
        for comp in obj.get("components", []):
            f = comp.get("fields", {})
            if comp.get("type") != "Light" or f.get("type", "Point") != "Point" or f.get("flicker"):
                continue
            colour = kit.srgb_decode(np.array(f.get("color", [1, 1, 1, 1])[:3], dtype=float))
            out.append({"name": obj.get("name", ""), "type": "Point", "position": wpos.tolist(),
                        "power": (colour * f.get("intensity", 1.0)).tolist()})
        for child in obj.get("children", []):
            walk(child, wrot, wpos)

    for root in doc.get("objects", []):
        if root.get("name") == "Environment":
            walk(root, np.eye(3), np.zeros(3))
    return out


def add_lights(lights):
    """The lights as Cycles point lights; returns their objects."""
    made = []
    for i, l in enumerate(lights):
        power = np.array(l["power"]) * 16 * math.pi ** 2
        strength = float(power.max())
        if strength <= 0:
            continue
        data = bpy.data.lights.new(f"{i:02d} {l['name']}", "POINT")
        data.energy = strength
        data.color = tuple(float(c) for c in power / strength)
        data.shadow_soft_size = LIGHT_RADIUS
        obj = bpy.data.objects.new(data.name, data)
        obj.location = kit.to_blender(l["position"])
        bpy.context.scene.collection.objects.link(obj)
        made.append(obj)
    return made


# --- the light map

def setup_cycles(threads):
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = SAMPLES
    scene.cycles.use_denoising = False  # Debian's Blender has no denoiser: left on, bakes come out black
    scene.cycles.seed = 0
    scene.cycles.max_bounces = 4
    scene.cycles.diffuse_bounces = 3
    scene.render.threads_mode = "FIXED"
    scene.render.threads = threads
    world = bpy.data.worlds.new("Night")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0, 0, 0, 1)
    scene.world = world


CHART_PAD = 1  # texels round each chart, for the bake's margin and bilinear filtering


def _charts(mesh):
    """Faces grouped into charts: grown over shared edges from a seed face while a face's normal stays
    within 50 degrees of the seed's (a bevel strip joins the face it rounds, a corner splits)."""
    hidden = _hidden(mesh)
    edge_faces = {}
    for poly in mesh.polygons:
        for key in poly.edge_keys:
            edge_faces.setdefault(key, []).append(poly.index)
    chart_of = [-1] * len(mesh.polygons)
    charts = []
    for seed in mesh.polygons:
        if chart_of[seed.index] >= 0 or hidden[seed.index]:
            continue
        members, todo = [], [seed.index]
        chart_of[seed.index] = len(charts)
        while todo:
            f = todo.pop()
            members.append(f)
            for key in mesh.polygons[f].edge_keys:
                for g in edge_faces[key]:
                    if chart_of[g] < 0 and not hidden[g] and mesh.polygons[g].normal.dot(seed.normal) > 0.64:
                        chart_of[g] = len(charts)
                        todo.append(g)
        charts.append((seed.normal.copy(), sorted(members)))
    return charts


def _hidden(mesh):
    attr = mesh.attributes.get("hidden")
    if attr is None:
        return [0] * len(mesh.polygons)
    return [d.value for d in attr.data]


def _plane_axes(n):
    a = max(range(3), key=lambda i: abs(n[i]))
    return {2: ((1, 0, 0), (0, 1, 0)), 0: ((0, 1, 0), (0, 0, 1)), 1: ((1, 0, 0), (0, 0, 1))}[a]


def _shelf_pack(sizes, side):
    """Places (w, h) rectangles tallest first in rows across a side x side square; None if they overflow."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    x = y = row = 0
    spots = [None] * len(sizes)
    for i in order:
        w, h = sizes[i]
        if x + w > side:
            x, y, row = 0, y + row, 0
        if w > side or y + h > side:
            return None
        spots[i] = (x, y)
        x += w
        row = max(row, h)
    return spots


def lightmap_uvs(objects, size):
    """A second UV set on every mesh: each chart flattened onto its seed's plane and all charts of the
    world packed into one square, at the highest texel density that fits (our own packer, so the same
    meshes always pack the same)."""
    charts = []
    for obj in objects:
        mesh = obj.data
        for normal, faces in _charts(mesh):
            tu, tv = _plane_axes(normal)
            pts = {li: (sum(mesh.vertices[mesh.loops[li].vertex_index].co[k] * tu[k] for k in range(3)),
                        sum(mesh.vertices[mesh.loops[li].vertex_index].co[k] * tv[k] for k in range(3)))
                   for f in faces for li in mesh.polygons[f].loop_indices}
            us, vs = [p[0] for p in pts.values()], [p[1] for p in pts.values()]
            co = mesh.vertices[mesh.loops[next(iter(pts))].vertex_index].co
            charts.append((obj, pts, min(us), min(vs), max(us) - min(us), max(vs) - min(vs), (tu, tv, normal, co)))

    def sizes(density):
        # The first spot is the one texel every hidden face shares.
        return [(1 + 2 * CHART_PAD, 1 + 2 * CHART_PAD)] + [(int(math.ceil(w * density)) + 1 + 2 * CHART_PAD, int(math.ceil(h * density)) + 1 + 2 * CHART_PAD)
                for _o, _p, _u, _v, w, h, _plane in charts]

    lo, hi = 1.0, 4096.0
    for _ in range(30):
        mid = (lo + hi) / 2
        if _shelf_pack(sizes(mid), size) is None:
            hi = mid
        else:
            lo = mid
    density = lo
    spots = _shelf_pack(sizes(density), size)
    hx, hy = spots[0]
    for obj in objects:
        layer = obj.data.uv_layers.new(name="Lightmap").data
        for poly, flag in zip(obj.data.polygons, _hidden(obj.data)):
            if flag:
                for li in poly.loop_indices:
                    layer[li].uv = ((hx + CHART_PAD + 0.5) / size, (hy + CHART_PAD + 0.5) / size)
    where = np.zeros((size, size, 3))
    walls = np.zeros((size, size), dtype=bool)
    for (obj, pts, u0, v0, _w, _h, plane), (x, y), (cw, ch) in zip(charts, spots[1:], sizes(density)[1:]):
        _texel_places(where, walls, obj, plane, u0, v0, x, y, cw, ch, density, size)
        layer = obj.data.uv_layers["Lightmap"].data
        for li, (u, v) in pts.items():
            layer[li].uv = ((x + CHART_PAD + 0.5 + (u - u0) * density) / size,
                            (y + CHART_PAD + 0.5 + (v - v0) * density) / size)
    for obj in objects:
        obj.data.uv_layers.active = obj.data.uv_layers["Lightmap"]
        obj.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    return density, where, walls


def _texel_places(where, walls, obj, plane, u0, v0, x, y, cw, ch, density, size):
    """Fills in where each texel of a chart lies (Blender world space) and whether it is on a wall piece
    or ceiling (for the mirror world's damp)."""
    tu, tv, normal, co = plane
    a = max(range(3), key=lambda i: abs(normal[i]))
    tx, ty = np.meshgrid(np.arange(cw), np.arange(ch))
    u = u0 + (tx - CHART_PAD) / density
    v = v0 + (ty - CHART_PAD) / density
    p = np.zeros((ch, cw, 3))
    for k in range(3):
        p[..., k] = u * tu[k] + v * tv[k] + obj.location[k]
    p[..., a] = co[a] + obj.location[a]
    rows = size - 1 - (y + np.arange(ch))
    where[rows[:, None], (x + np.arange(cw))[None, :]] = p
    walls[rows[:, None], (x + np.arange(cw))[None, :]] = " Wall " in obj.name or obj.name.endswith("Ceiling")


def bake_lightmap(objects, size):
    """Bakes the light arriving at every texel; returns it (size, size, 3) linear, rows top first, and the
    texels the bake covered."""
    img = bpy.data.images.new("Lightmap", size, size, alpha=True, float_buffer=True)
    img.generated_color = (0, 0, 0, 0)
    added = []
    for obj in objects:
        for mat in obj.data.materials:
            node = mat.node_tree.nodes.new("ShaderNodeTexImage")
            node.image = img
            mat.node_tree.nodes.active = node
            added.append((mat, node))
    bpy.ops.object.bake(type="DIFFUSE", pass_filter={"DIRECT", "INDIRECT"}, margin=CHART_PAD, use_clear=True,
                        target="IMAGE_TEXTURES")
    px = np.empty(size * size * 4, dtype=np.float32)
    img.pixels.foreach_get(px)
    px = px.reshape(size, size, 4)[::-1]
    for mat, node in added:
        mat.node_tree.nodes.remove(node)
    for obj in objects:
        obj.data.uv_layers.active = obj.data.uv_layers["UVMap"]
    return px[..., :3].astype(np.float64), px[..., 3] > 0.5


def smooth(light, covered, passes=3):
    """Our own light denoise: a 3x3 box blur over covered texels only (no light runs in from the
    unused space between charts), then the edge grown outward so filtering never fetches black."""
    out = light * covered[..., None]
    weight = covered.astype(np.float64)
    for _ in range(passes):
        acc = np.zeros_like(out)
        wacc = np.zeros_like(weight)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                acc += np.roll(np.roll(out * weight[..., None], dy, 0), dx, 1)
                wacc += np.roll(np.roll(weight, dy, 0), dx, 1)
        out = np.where(weight[..., None] > 0, acc / np.maximum(wacc, 1e-9)[..., None], 0)
    return out


def encode_lightmap(light):
    """The light map as an sRGB PNG image and its scale (the engine multiplies the decoded texel by it),
    the scale chosen so the brightest 2 % of texels (the hot spots right by a bulb) clip."""
    peak = float(np.percentile(light.max(axis=2), 98))
    scale = max(1.0, math.ceil(peak * 4) / 4)
    # A texel past the top keeps its hue: the whole colour comes down, not just its brightest channel.
    over = np.maximum(1.0, light.max(axis=2, keepdims=True) / scale)
    rgb8 = np.round(kit.srgb_encode(light / scale / over) * 255).astype(np.uint8)
    return rgb8, scale


# --- the probes

class SurfaceLookup:
    """The baked house for ray casts: per triangle its material's albedo texture, both UV sets and
    emission, so a ray's hit gives the light the surface sends back."""

    def __init__(self, objects, textures, light):
        verts, tris, uv0, uv1, mat_ids = [], [], [], [], []
        self.materials = []
        for obj in objects:
            mesh = obj.data
            mesh.calc_loop_triangles()
            base = len(verts)
            verts += [tuple(obj.matrix_world @ v.co) for v in mesh.vertices]
            l0, l1 = mesh.uv_layers["UVMap"].data, mesh.uv_layers["Lightmap"].data
            for tri in mesh.loop_triangles:
                tris.append(tuple(base + i for i in tri.vertices))
                uv0.append([tuple(l0[i].uv) for i in tri.loops])
                uv1.append([tuple(l1[i].uv) for i in tri.loops])
                mat = mesh.materials[tri.material_index]
                if mat.name not in [m.name for m in self.materials]:
                    self.materials.append(mat)
                mat_ids.append([m.name for m in self.materials].index(mat.name))
        self.verts = np.array(verts)
        self.tris = np.array(tris)
        self.uv0, self.uv1, self.mat_ids = np.array(uv0), np.array(uv1), np.array(mat_ids)
        self.bvh = BVHTree.FromPolygons(verts, tris)
        self.light = light
        self.albedo = []
        for mat in self.materials:
            tex = textures.get(mat.get("albedo", ""))
            tint = np.array(list(mat["tint"]))
            bsdf = mat.node_tree.nodes["Principled BSDF"]
            emit = np.array(bsdf.inputs["Emission"].default_value[:3]) * bsdf.inputs["Emission Strength"].default_value
            self.albedo.append((tex.linear_albedo() if tex is not None else None, tint, emit))

    def radiance(self, tri, location):
        a, b, c = self.verts[self.tris[tri]]
        v0, v1, v2 = b - a, c - a, np.asarray(location) - a
        d00, d01, d11, d20, d21 = v0 @ v0, v0 @ v1, v1 @ v1, v2 @ v0, v2 @ v1
        den = d00 * d11 - d01 * d01
        v = (d11 * d20 - d01 * d21) / den if den else 0.0
        w = (d00 * d21 - d01 * d20) / den if den else 0.0
        bary = np.array([1 - v - w, v, w])
        tex, tint, emit = self.albedo[self.mat_ids[tri]]
        albedo = tint
        if tex is not None:
            u = bary @ self.uv0[tri]
            h, wd, _ = tex.shape
            albedo = tex[int((1 - u[1] % 1.0) * h) % h, int(u[0] % 1.0 * wd) % wd] * tint
        u = bary @ self.uv1[tri]
        size = self.light.shape[0]
        lm = self.light[min(size - 1, max(0, int((1 - u[1]) * size))), min(size - 1, max(0, int(u[0] * size)))]
        return albedo * lm + emit


def sh9(d):
    """The real L2 spherical harmonics at unit direction d = (x, y, z), engine axes, standard order."""
    x, y, z = d
    return np.array([0.282095, 0.488603 * y, 0.488603 * z, 0.488603 * x, 1.092548 * x * y, 1.092548 * y * z,
                     0.315392 * (3 * z * z - 1), 1.092548 * x * z, 0.546274 * (x * x - y * y)])


def probe_grid(mirror):
    ox = PROBE_ORIGIN[0]
    if mirror:
        ox = -(PROBE_ORIGIN[0] + PROBE_SPACING[0] * (PROBE_COUNTS[0] - 1))
    return (ox, PROBE_ORIGIN[1], PROBE_ORIGIN[2]), PROBE_SPACING, PROBE_COUNTS


def bake_probes(surfaces, lights, ambient, mirror):
    """Each probe's incoming radiance as L2 SH (not convolved): surfaces seen along PROBE_RAYS fixed
    directions, plus each unblocked light as a point of light, plus the fill. Probes inside a wall or
    outside the house take their neighbours' mean."""
    origin, spacing, counts = probe_grid(mirror)
    dirs = kit.fibonacci_sphere(PROBE_RAYS)
    basis = np.array([sh9(d) for d in dirs])
    ambient_sh = np.zeros(9)
    ambient_sh[0] = 0.282095 * 4 * math.pi
    probes, valid = [], []
    for k in range(counts[2]):
        for j in range(counts[1]):
            for i in range(counts[0]):
                p = np.array([origin[0] + i * spacing[0], origin[1] + j * spacing[1], origin[2] + k * spacing[2]])
                pb = Vector(kit.to_blender(p))
                rad = np.zeros((PROBE_RAYS, 3))
                bad = 0
                for r, d in enumerate(dirs):
                    db = Vector(kit.to_blender(d))
                    loc, normal, index, dist = surfaces.bvh.ray_cast(pb, db)
                    if index is None:
                        bad += 1
                        continue
                    if normal.dot(db) > 0:  # a back face: we are inside something, or outside the house
                        bad += 1
                    rad[r] = surfaces.radiance(index, np.array(loc))
                coeffs = (4 * math.pi / PROBE_RAYS) * (basis.T @ rad)  # (9, 3)
                for l in lights:
                    to = np.array(l["position"]) - p
                    dist = float(np.linalg.norm(to))
                    lb = Vector(kit.to_blender(to / dist))
                    hit = surfaces.bvh.ray_cast(pb, lb, dist - 0.05)
                    if hit[2] is not None:
                        continue
                    irradiance = 4 * math.pi * np.array(l["power"]) / max(dist * dist, 0.05)
                    coeffs += np.outer(sh9(to / dist), irradiance)
                coeffs += np.outer(ambient_sh, ambient)
                probes.append(coeffs)
                valid.append(bad < PROBE_RAYS * 0.05)
    probes, valid = np.array(probes), np.array(valid)
    fill_invalid(probes, valid, counts)
    return {"origin": [round(v, 4) for v in origin], "spacing": list(spacing), "counts": list(counts),
            "probes": [[round(float(c), 5) for c in np.concatenate([p[:, 0], p[:, 1], p[:, 2]])] for p in probes]}


def fill_invalid(probes, valid, counts):
    """Invalid probes take the mean of their valid neighbours, ring by ring outward."""
    nx, ny, nz = counts
    idx = lambda i, j, k: i + nx * (j + ny * k)  # noqa: E731
    while not valid.all():
        grown = valid.copy()
        for k in range(nz):
            for j in range(ny):
                for i in range(nx):
                    n = idx(i, j, k)
                    if valid[n]:
                        continue
                    near = [idx(a, b, c) for a, b, c in ((i - 1, j, k), (i + 1, j, k), (i, j - 1, k), (i, j + 1, k),
                                                         (i, j, k - 1), (i, j, k + 1))
                            if 0 <= a < nx and 0 <= b < ny and 0 <= c < nz and valid[idx(a, b, c)]]
                    if near:
                        probes[n] = np.mean([probes[m] for m in near], axis=0)
                        grown[n] = True
        if (grown == valid).all():
            break
        valid[:] = grown
