"""Turns a built piece into what the game loads: modifiers applied, a texture atlas baked from its procedural
materials on UV0, a light-map UV set (UV1), and one exported material per kind of surface."""
import os
import subprocess

import bpy

from . import kit

ATLAS_UV, LIGHTMAP_UV = "UVMap", "Lightmap"


def hierarchy(root):
    out = [root]
    for child in sorted(root.children, key=lambda o: o.name):
        out += hierarchy(child)
    return out


def meshes(root):
    return [o for o in hierarchy(root) if o.type == "MESH"]


def triangles(root):
    return sum(len(p.vertices) - 2 for o in meshes(root) for p in o.data.polygons)


def apply_modifiers(root):
    dg = bpy.context.evaluated_depsgraph_get()
    for o in meshes(root):
        if not o.modifiers:
            continue
        me = bpy.data.meshes.new_from_object(o.evaluated_get(dg))
        old = o.data
        o.modifiers.clear()
        o.data = me
        me.name = old.name
        bpy.data.meshes.remove(old)


def pin_normals(root):
    """Gives every mesh explicit corner normals (what it shades with now). Joined with a mesh whose bevels
    carry custom normals, a mesh without them would get undefined ones, different from run to run."""
    for o in meshes(root):
        me = o.data
        if me.has_custom_normals:
            continue
        if not me.use_auto_smooth:
            me.use_auto_smooth = True  # at 180 degrees: smooth faces stay smooth, flat ones flat
            me.auto_smooth_angle = 3.14159
        me.calc_normals_split()
        me.normals_split_custom_set([tuple(loop.normal) for loop in me.loops])


def join_static(root):
    """Joins the meshes that move together (the direct mesh children of the root or of one pivot) into one
    mesh each, so a piece costs a draw per part that moves and per kind of surface, not per box. A mesh
    whose "keep" property is set (a part the game switches or tints on its own) stays apart."""
    for group in [o for o in hierarchy(root) if o.type == "EMPTY"]:
        parts = [o for o in sorted(group.children, key=lambda o: o.name)
                 if o.type == "MESH" and not o.get("keep") and not o.children]
        if len(parts) < 2:
            continue
        bpy.ops.object.select_all(action="DESELECT")
        for o in parts:
            o.select_set(True)
        bpy.context.view_layer.objects.active = parts[0]
        bpy.ops.object.join()
        joined = bpy.context.view_layer.objects.active
        joined.name = group.name + " Mesh" if group is not root else root.name + " Body"
        joined.data.name = joined.name


def _islands(me):
    """Faces grouped by the axis their normal leans to most (six ways), and then by what touches across
    an edge: each group is flattened onto that axis's plane. Returns [(faces, axis)]."""
    axis_of = []
    for p in me.polygons:
        n = p.normal
        k = max(range(3), key=lambda i: (abs(n[i]), -i))
        axis_of.append(k * 2 + (0 if n[k] >= 0 else 1))
    parent = list(range(len(me.polygons)))

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i
    by_edge = {}
    for p in me.polygons:
        for key in p.edge_keys:
            by_edge.setdefault(key, []).append(p.index)
    for faces in by_edge.values():
        for f in faces[1:]:
            if axis_of[f] == axis_of[faces[0]]:
                a, b = find(f), find(faces[0])
                if a != b:
                    parent[max(a, b)] = min(a, b)
    groups = {}
    for p in me.polygons:
        groups.setdefault(find(p.index), []).append(p.index)
    return [(faces, axis_of[faces[0]]) for _, faces in sorted(groups.items())]


PLANE = {0: (1, 2), 1: (1, 2), 2: (0, 2), 3: (0, 2), 4: (0, 1), 5: (0, 1)}


def _flatten(objs):
    """Every island of every mesh flattened in metres: [(obj, faces, {loop: (u, v)}, width, height)]."""
    out = []
    for o in objs:
        me = o.data
        for faces, axis in _islands(me):
            a, b = PLANE[axis]
            flat = {}
            for f in faces:
                for li in me.polygons[f].loop_indices:
                    co = me.vertices[me.loops[li].vertex_index].co
                    flat[li] = (co[a], co[b])
            us, vs = [uv[0] for uv in flat.values()], [uv[1] for uv in flat.values()]
            u0, v0 = min(us), min(vs)
            flat = {li: (u - u0, v - v0) for li, (u, v) in flat.items()}
            out.append((o, faces, flat, max(us) - u0, max(vs) - v0))
    return out


def _shelf_pack(sizes, scale, margin):
    """Places rectangles (metres x scale) in rows across the unit square, tallest first; returns each
    one's corner, or None when they do not fit."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    at = [None] * len(sizes)
    x, y, row = margin, margin, 0.0
    for i in order:
        w, h = sizes[i][0] * scale, sizes[i][1] * scale
        if x + w + margin > 1.0:
            x, y, row = margin, y + row + margin, 0.0
        if x + w + margin > 1.0 or y + h + margin > 1.0:
            return None
        at[i] = (x, y)
        x += w + margin
        row = max(row, h)
    return at


def _pack_into(layer_name, islands, margin):
    sizes = [(w, h) for _, _, _, w, h in islands]
    lo, hi = 0.0, 1.0 / max(1e-6, max(max(w, h) for w, h in sizes))
    for _ in range(40):  # the largest scale at which every island fits
        mid = (lo + hi) / 2
        if _shelf_pack(sizes, mid, margin) is None:
            hi = mid
        else:
            lo = mid
    at = _shelf_pack(sizes, lo, margin)
    for (o, _, flat, _, _), (x, y) in zip(islands, at):
        data = o.data.uv_layers[layer_name].data
        for li, (u, v) in flat.items():
            data[li].uv = (x + u * lo, y + v * lo)


def unwrap(root):
    """UV0 for the atlas and UV1 for a light map: the same islands (so the seams split no more vertices
    than one set would), the light map's packed with wider gaps since it is sampled coarser. Written here
    rather than with Blender's unwrap operators, whose islands come out differently from run to run."""
    objs = meshes(root)
    for o in objs:
        uv = o.data.uv_layers
        while len(uv):
            uv.remove(uv[0])
        uv.new(name=ATLAS_UV)
        uv.new(name=LIGHTMAP_UV)
        uv.active = uv[ATLAS_UV]
        uv[ATLAS_UV].active_render = True
    islands = _flatten(objs)
    _pack_into(ATLAS_UV, islands, 0.008)
    _pack_into(LIGHTMAP_UV, islands, 0.02)


def _materials(root):
    seen = []
    for o in meshes(root):
        for slot in o.material_slots:
            if slot.material is not None and slot.material not in seen:
                seen.append(slot.material)
    return seen


def bake_atlas(root, name, px, samples=24):
    """Bakes every material's albedo (its colour with grime and dust) into one px x px image on UV0."""
    sc = bpy.context.scene
    kit.plain_render_settings(sc)  # the denoiser off above all: left on, a bake comes out black here
    sc.cycles.samples = samples
    img = bpy.data.images.new(name + " atlas", px, px, alpha=False)
    for m in _materials(root):
        nt = m.node_tree
        em = nt.nodes.new("ShaderNodeEmission")
        nt.links.new(nt.nodes["Albedo"].outputs[0], em.inputs["Color"])
        nt.links.new(em.outputs[0], nt.nodes["Material Output"].inputs["Surface"])
        tex = nt.nodes.new("ShaderNodeTexImage")
        tex.image = img
        nt.nodes.active = tex
    objs = meshes(root)
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    bpy.ops.object.bake(type="EMIT", margin=max(2, px // 128), uv_layer=ATLAS_UV, use_clear=True)
    return img


def quantize_png(path, quality="70-95"):
    """Reduces a PNG to a palette in place (pngquant), unless that would lose more than `quality` allows or
    gain nothing."""
    subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", quality, "--speed", "1", "--strip",
                    "--output", path, path], check=False)


def save_png(img, path, quality):
    """Writes the atlas as an 8-bit PNG, reduced to a palette (pngquant) where that keeps it faithful."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.filepath_raw = path
    img.file_format = "PNG"
    bpy.context.scene.render.image_settings.compression = 100
    img.save()
    quantize_png(path, quality)
    out = bpy.data.images.load(path)
    out.pack()
    return out


def final_materials(root, name, atlas):
    """One exported material per (roughness, metalness, emission) of the piece's surfaces, all reading the
    atlas through UV0."""
    made = {}
    for o in meshes(root):
        for slot in o.material_slots:
            src = slot.material
            key = (round(float(src.get("rough", 0.7)), 2), round(float(src.get("metal", 0.0)), 2),
                   tuple(round(c, 3) for c in src.get("emit", ())))
            if key not in made:
                made[key] = _final(f"{name} {len(made)}" if made else name, atlas, *key)
            slot.material = made[key]


def _final(name, atlas, rough, metal, emit):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    bsdf = nt.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    bsdf.inputs["Specular"].default_value = 0.25
    uv = nt.nodes.new("ShaderNodeUVMap")
    uv.uv_map = ATLAS_UV
    tex = nt.nodes.new("ShaderNodeTexImage")
    tex.image = atlas
    nt.links.new(uv.outputs["UV"], tex.inputs["Vector"])
    nt.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    if emit:
        bsdf.inputs["Emission"].default_value = (*emit, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return m


def finish(root, name, px, png_path, quality):
    apply_modifiers(root)
    unwrap(root)
    # Baked before the join: the materials' drawings are placed in each part's own space.
    baked = bake_atlas(root, name, px)
    pin_normals(root)
    join_static(root)
    atlas = save_png(baked, png_path, quality)
    atlas.name = name
    final_materials(root, name, atlas)
    return atlas
