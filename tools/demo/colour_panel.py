#!/usr/bin/env python3
"""Writes the colour-effect panel's scene, content/demo/ColourEffectPanel.json.

    python3 tools/demo/colour_panel.py

A small lit still life of coloured blocks seen through a camera with a colour effect, and on the right the
panel (`DemoClass`) that drives it: the arrows step through greyscale, sepia and negative, "Original" and
"Effect" switch it off and on, three sliders set strength, contrast and brightness, and a toggle sets the
effect's on flag. Open it with `vitrak_desktop --scene demo/ColourEffectPanel` (web: `?scene=...`).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "house"))
from scenekit import Comp, Emitter, Obj, call, ref, registered_types, write_json  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
UI = 5
TEXT = "#E8E2D6"


def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return Comp("RectTransform", {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
                                  "anchoredPosition": list(pos), "sizeDelta": list(size)})


def fill_rect():
    return Comp("RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                  "anchoredPosition": [0, 0], "sizeDelta": [0, 0]})


def text(name, words, pos, size, font_size=40, anchor=(0.5, 0.5), align="MiddleCenter"):
    return Obj(name, layer=UI, comps=[rect(anchor, pos, size), Comp("Text", {
        "text": words, "font": "ui", "fontSize": font_size, "color": TEXT, "alignment": align,
        "raycastTarget": False})])


def button(name, label, pos, size, panel, method):
    b = Obj(name, layer=UI, comps=[rect((0.5, 0.5), pos, size),
                                   Comp("Image", {"color": "#5A2424", "raycastTarget": True, "sprite": "Rounded"})])
    b.add(Comp("Button", {"onClick": [call(panel, "DemoClass", method)]}))
    b.child(Obj("Label", layer=UI, comps=[fill_rect(), Comp("Text", {
        "text": label, "font": "ui", "fontSize": 40, "color": TEXT, "alignment": "MiddleCenter",
        "raycastTarget": False})]))
    return b


def slider(name, pos, lo, hi, value, panel, method):
    s = Obj(name, layer=UI, comps=[rect((0.5, 0.5), pos, (560, 44)),
                                   Comp("Image", {"color": "#2A2A33", "raycastTarget": True, "sprite": "Rounded"})])
    area = s.child(Obj("Fill Area", layer=UI, comps=[fill_rect()]))
    fill = area.child(Obj("Fill", layer=UI, comps=[fill_rect(), Comp("Image", {"color": "#8E1B1B",
                                                                               "raycastTarget": False})]))
    handle = s.child(Obj("Handle", layer=UI, comps=[rect((0, 0.5), (0, 0), (44, 64)),
                                                    Comp("Image", {"color": TEXT, "raycastTarget": False,
                                                                   "sprite": "Rounded"})]))
    s.add(Comp("Slider", {"fillRect": ref(fill, "RectTransform"), "handleRect": ref(handle, "RectTransform"),
                          "minValue": lo, "maxValue": hi, "value": value,
                          "onValueChanged": [call(panel, "DemoClass", method)]}))
    return s


def toggle(name, pos, panel):
    t = Obj(name, layer=UI, comps=[rect((0.5, 0.5), pos, (64, 64)),
                                   Comp("Image", {"color": "#2A2A33", "raycastTarget": True, "sprite": "Rounded"})])
    check = t.child(Obj("Checkmark", layer=UI, comps=[rect((0.5, 0.5), (0, 0), (40, 40)),
                                                      Comp("Image", {"color": "#8E1B1B", "raycastTarget": False})]))
    t.add(Comp("Toggle", {"graphic": ref(check, "Image"), "onValueChanged": [call(panel, "DemoClass", "ToggleOn")]}))
    return t


def still_life():
    """Blocks of strong colour under a warm key light, so each effect shows plainly."""
    def block(name, pos, size, colour, mesh="Cube"):
        return Obj(name, pos=pos, scale=size, comps=[Comp("MeshRenderer", {"mesh": mesh, "material": {"color": colour}})])
    room = Obj("Still Life")
    room.child(block("Floor", [0, -0.05, 2], [8, 0.1, 8], "#5A4A3A"))
    room.child(block("Back Wall", [0, 1.5, 4.5], [8, 3, 0.1], "#3A4A5A"))
    for i, (colour, mesh) in enumerate((("#C8201E", "Cube"), ("#1E9E3A", "Sphere"), ("#2040C8", "Cylinder"),
                                        ("#E0B020", "Cube"), ("#C040B0", "Sphere"))):
        room.child(block(f"Block {i + 1}", [-1.6 + 0.8 * i, 0.35, 2.2 + 0.3 * (i % 2)], [0.55, 0.7, 0.55], colour, mesh))
    return room


def scene():
    cam = Obj("Main Camera", tag="MainCamera", pos=[0.9, 1.4, -1.4], rot=[14, 0, 0])
    cam.add(Comp("Camera", {"fieldOfView": 55, "nearClipPlane": 0.05, "farClipPlane": 30, "backgroundColor": [0, 0, 0, 1]}))
    effect = Comp("ColorEffect", {"effect": "Greyscale", "strength": 1.0}, enabled=False)
    cam.add(effect)

    canvas = Obj("Panel Canvas", layer=UI, comps=[
        Comp("RectTransform"), Comp("Canvas", {"sortingOrder": 10}),
        Comp("CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                              "matchWidthOrHeight": 1})])
    panel = canvas.child(Obj("Panel", layer=UI, comps=[rect((1, 0.5), (-40, 0), (700, 960), pivot=(1, 0.5)),
                                                       Comp("Image", {"color": "#16161DE6", "raycastTarget": True,
                                                                      "sprite": "Rounded"})]))
    labels = {
        "fxName": text("Effect Name", "Greyscale", (0, 360), (360, 70), 48),
        "str": text("Strength Label", "Strength : 100", (0, 230), (600, 56)),
        "contStr": text("Contrast Label", "Contrast : 0.00", (0, 80), (600, 56)),
        "brtStr": text("Brightness Label", "Brightness : 0.00", (0, -70), (600, 56)),
    }
    for label in labels.values():
        panel.child(label)
    panel.child(text("Title", "Colour effect", (0, 440), (600, 60), 44))
    demo = Comp("DemoClass")
    panel.add(demo)
    panel.child(button("Left", "<", (-250, 360), (120, 120), panel, "Left"))
    panel.child(button("Right", ">", (250, 360), (120, 120), panel, "Right"))
    sliders = {
        "strength": slider("Strength", (0, 170), 0, 1, 1, panel, "ValueChange"),
        "contrast": slider("Contrast", (0, 20), -1, 1, 0, panel, "Contrast"),
        "bright": slider("Bright", (0, -130), -1, 1, 0, panel, "Bright"),
    }
    for s in sliders.values():
        panel.child(s)
    on = toggle("On", (-200, -250), panel)
    panel.child(on)
    panel.child(text("On Label", "On", (-100, -250), (140, 60)))
    panel.child(button("Original", "Original", (-150, -390), (260, 120), panel, "Original"))
    panel.child(button("Effect", "Effect", (150, -390), (260, 120), panel, "Effect"))
    fields = {k: ref(v, "Text") for k, v in labels.items()}
    fields.update({k: ref(v, "Slider") for k, v in sliders.items()})
    fields["on"] = ref(on, "Toggle")
    fields["fx"] = ref(effect)
    demo.fields.update(fields)

    return [
        cam,
        still_life(),
        Obj("Key Light", pos=[1.5, 2.6, 0.8], comps=[Comp("Light", {"type": "Point", "color": [1, 0.9, 0.75, 1],
                                                                    "intensity": 2.2, "range": 8})]),
        Obj("Fill Light", pos=[-2.5, 1.8, 0.5], comps=[Comp("Light", {"type": "Point", "color": [0.6, 0.7, 1, 1],
                                                                     "intensity": 0.8, "range": 7})]),
        Obj("Environment", comps=[Comp("RenderEnvironment", {"ambientColor": "#30303A"})]),
        canvas,
        Obj("EventSystem", comps=[Comp("EventSystem")]),
    ]


def main():
    notes = []
    doc = Emitter(registered_types(ROOT), os.path.join(ROOT, "content"), notes=notes).document(scene())
    changed = write_json(os.path.join(ROOT, "content", "demo", "ColourEffectPanel.json"), doc)
    for n in sorted(set(notes)):
        print("note:", n)
    print("changed: ColourEffectPanel" if changed else "changed: nothing")


if __name__ == "__main__":
    main()
