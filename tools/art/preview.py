"""Pictures of the committed art as the engine will draw it (albedo x light map, nothing else), from the
files themselves: imports a house .glb, shades each material as base colour x its node's light map x scale,
and renders with Cycles from engine-space viewpoints.

    blender -b --factory-startup --python tools/art/preview.py -- content/art/house.glb OUT_DIR real|mirror
"""
import math
import os
import sys

import bpy
import numpy as np

np.bool = bool  # Blender 3.4's glTF importer still names it; numpy 1.24 dropped it
from mathutils import Euler


VIEWS = {  # name: engine position, yaw (0 = +z, 90 = +x), pitch (down +)
    "hall": ((-1.5, 1.63, 5.0), 270, 5),
    "mainroom": ((-5.0, 1.63, 5.0), 270, 8),
    "mainroom_back": ((-12.5, 1.63, 8.5), 120, 10),
    "bedroom": ((1.0, 1.63, 6.0), 45, 8),
    "tvroom": ((1.0, 1.63, 4.0), 140, 10),
}


def lightmapped(mat, lightmap, scale):
    nt = mat.node_tree
    bsdf = next(n for n in nt.nodes if n.type == "BSDF_PRINCIPLED")
    out = next(n for n in nt.nodes if n.type == "OUTPUT_MATERIAL")
    base = bsdf.inputs["Base Color"]
    uv = nt.nodes.new("ShaderNodeUVMap")
    uv.uv_map = "UVMap.001"
    tex = nt.nodes.new("ShaderNodeTexImage")
    tex.image = lightmap
    nt.links.new(uv.outputs["UV"], tex.inputs["Vector"])
    mul = nt.nodes.new("ShaderNodeMixRGB")
    mul.blend_type = "MULTIPLY"
    mul.inputs["Fac"].default_value = 1.0
    if base.is_linked:
        nt.links.new(base.links[0].from_socket, mul.inputs["Color1"])
    else:
        mul.inputs["Color1"].default_value = base.default_value
    nt.links.new(tex.outputs["Color"], mul.inputs["Color2"])
    emit = nt.nodes.new("ShaderNodeEmission")
    emit.inputs["Strength"].default_value = scale
    nt.links.new(mul.outputs["Color"], emit.inputs["Color"])
    nt.links.new(emit.outputs["Emission"], out.inputs["Surface"])


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    glb, out, world = os.path.abspath(args[0]), os.path.abspath(args[1]), args[2]
    root_name = {"real": "HouseReal", "mirror": "HouseMirror"}[world]
    os.makedirs(out, exist_ok=True)
    content = os.path.dirname(os.path.dirname(glb))  # light maps are named from the content root
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=glb)
    done = set()
    for obj in bpy.context.scene.objects:
        top = obj
        while top.parent is not None:
            top = top.parent
        if top.name != root_name:
            obj.hide_render = True
            continue
        if obj.type != "MESH" or "lightmap" not in obj:
            continue
        uvs = obj.data.uv_layers
        if len(uvs) > 1:
            uvs[1].name = "UVMap.001"
        lm = bpy.data.images.load(os.path.join(content, obj["lightmap"]), check_existing=True)
        for mat in obj.data.materials:
            if mat.name not in done:
                lightmapped(mat, lm, float(obj.get("lightmapScale", 1.0)))
                done.add(mat.name)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 4
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = 844, 390
    scene.view_settings.view_transform = "Standard"
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    cam.data.sensor_fit = "VERTICAL"
    cam.data.angle = math.radians(62)
    scene.collection.objects.link(cam)
    scene.camera = cam
    mirror = world == "mirror"
    for name, ((x, y, z), yaw, pitch) in VIEWS.items():
        if mirror:
            x, yaw = -x, -yaw
        cam.location = (x, z, y)
        # Blender's camera looks down -Z; engine yaw turns from +z (Blender +y) toward +x.
        cam.rotation_euler = Euler((math.radians(90 - pitch), 0, math.radians(-yaw)), "XYZ")
        scene.render.filepath = os.path.join(out, f"{world}_{name}.png")
        bpy.ops.render.render(write_still=True)


if __name__ == "__main__":
    main()
