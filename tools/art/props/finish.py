"""Turns a built piece into what the game loads: modifiers applied, a texture atlas baked from its procedural
materials on UV0, a light-map UV set (UV1), and one exported material per kind of surface."""
import math
import os
import subprocess

import bpy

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


def _edit_all(objs, fn):
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    fn()
    bpy.ops.object.mode_set(mode="OBJECT")


def unwrap(root):
    objs = meshes(root)
    for o in objs:
        uv = o.data.uv_layers
        while len(uv):
            uv.remove(uv[0])
        uv.new(name=ATLAS_UV)
        uv.new(name=LIGHTMAP_UV)
        uv.active = uv[ATLAS_UV]

    def atlas():
        bpy.ops.uv.smart_project(angle_limit=math.radians(60), island_margin=0.0, scale_to_bounds=False)
        bpy.ops.uv.average_islands_scale()
        bpy.ops.uv.pack_islands(rotate=True, margin=0.012)
    _edit_all(objs, atlas)
    # The light map keeps the atlas's islands (so its seams split no more vertices than the atlas's do;
    # lightmap_pack would give every face its own island and double the vertices), packed again without
    # turning them and with wider gaps, since a light map is sampled coarser than the atlas.
    for o in objs:
        uv = o.data.uv_layers
        src, dst = uv[ATLAS_UV].data, uv[LIGHTMAP_UV].data
        for i in range(len(src)):
            dst[i].uv = src[i].uv
        uv.active = uv[LIGHTMAP_UV]
    _edit_all(objs, lambda: bpy.ops.uv.pack_islands(rotate=False, margin=0.03))
    for o in objs:
        o.data.uv_layers.active = o.data.uv_layers[ATLAS_UV]
        o.data.uv_layers[ATLAS_UV].active_render = True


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
    sc.render.engine = "CYCLES"
    sc.cycles.device = "CPU"
    sc.cycles.samples = samples
    sc.cycles.use_denoising = False  # Debian's Blender has no denoiser: left on, a bake comes out black
    sc.cycles.seed = 0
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


def save_png(img, path):
    """Writes the atlas as an 8-bit PNG, reduced to a palette (pngquant) where that keeps it faithful."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.filepath_raw = path
    img.file_format = "PNG"
    bpy.context.scene.render.image_settings.compression = 100
    img.save()
    subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "70-95", "--speed", "1",
                    "--strip", "--output", path, path], check=False)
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


def finish(root, name, px, png_path):
    apply_modifiers(root)
    unwrap(root)
    baked = bake_atlas(root, name, px)
    atlas = save_png(baked, png_path)
    atlas.name = name
    final_materials(root, name, atlas)
    return atlas
