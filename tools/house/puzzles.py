"""The four puzzle steps of the house, the hint list and the step lists, for house.py.

Step 0 (the clock) is played in the real world, steps 1 to 3 (shadow, disc, dial) in the mirror world.
Each world's scene holds what the state after its own earlier steps needs by default: the real world is
built as it stands once the clock is solved (cloth off the mirror, the clock at three o'clock) and step 0's
lists put the unsolved clock and the cloth in place. The mirror world is built for step 1; steps 2 and 3
put the solved shadow puzzle back when the scene starts later.

Touchable puzzle pieces sit on their own layer, which the close-up cameras see and touch and the
scanner's rays never strike; the puzzles' entry objects (the clock, the small mirror, the dial lock) sit
on the Interactable layer, which close-up cameras do not touch, so a finger in a close-up reaches the
piece behind the entry's box.

Pieces only the mirror world holds (the disc lock, the dial) are written so that they read the same as
designed once the mirror flips them: the disc's arrow points to the slot, the rings turn as a finger does.

`house` below is the House being built (house.py); `house.kit` is the house module with its building
blocks (box, visual, mat, ui_canvas, ...).
"""
import math

from scenekit import Comp, Obj, TextComp, call, keep_insides, ref

PUZZLE_PIECE = 11  # content/build.json: touchable pieces of the close-ups
CLOSEUP_MASK = [0, 1, PUZZLE_PIECE]  # what a close-up camera draws and a finger in it can touch
PLAYER_VIEW_MASK = [0, 1, 2, 4, 8, 9, 10, PUZZLE_PIECE]  # the player camera's mask, again after the mirror opens
MIRROR_EFFECT_MASK = [0, 8]
CLOSEUP_DEPTH = 5  # above the player camera, the intro's and the fail cinematic's

INK = "#161616"
BONE = "#E8E2D6"
WARN = "#8E1B1B"

# One entry per puzzle step: the instruction, then the hint lines the hint button reveals.
HINTS = [
    ("Find out what time the clock must show.",
     ["Someone kept a note in the bedroom.", "The bedside drawer opens: tap the note to read it.",
      "The note shows three o'clock: the short hand on 3, the long hand on 12."]),
    ("Light the room beyond the mirror.",
     ["A torch hides in the TV cabinet.", "Place the torch on the lamp stand in the bedroom.",
      "Turn the small mirror until its shadow falls on the wall."]),
    ("Open the living-room cabinet.",
     ["Its lock is a disc with a pin.", "Spin the disc until the arrow points right.", "Drag the pin into the slot."]),
    ("Free your brother.",
     ["The cage has a lock of rings.", "Paint the mirrors with the red circle, the blue triangle and the yellow square to read the rings.", "Turn the first two rings upright."]),
]

# The clock: quarter turns of each hand, clockwise from twelve, where it starts and where the note
# says it must stand (three o'clock). A tap turns a hand a quarter clockwise.
HOUR_START, HOUR_TAPS = 3, 2  # from nine o'clock, two quarters to three
MINUTE_START, MINUTE_TAPS = 1, 3  # from a quarter past, three quarters to the hour
HOUR_SOLVED = (HOUR_START + HOUR_TAPS) % 4
MINUTE_SOLVED = (MINUTE_START + MINUTE_TAPS) % 4

SHADOW_TAPS = 3  # of 30 degrees each: the mirror stands upright after the third
DISC_START = 90  # three quarter spins of +90 short of standing right (0)
RING_STARTS = [90, 180, 270]
RING_RADII = [0.17, 0.12, 0.07]
RING_COLORS = ["#8E1B1B", "#1E3F8E", "#B8962A"]
RING_PAINTS = ["RedPaint", "BluePaint", "YellowPaint"]  # whose cloth tells how each ring stands


# --- interface pieces of the close-ups

def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return Comp("RectTransform", {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
                                  "anchoredPosition": list(pos), "sizeDelta": list(size)})


def stretch():
    return Comp("RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                  "anchoredPosition": [0, 0], "sizeDelta": [0, 0]})


def label(name, text, font_size, color=BONE, alignment="MiddleCenter"):
    return Obj(name, layer=5, comps=[stretch(), TextComp({
        "text": text, "fontSize": font_size, "color": color, "alignment": alignment, "raycastTarget": False})])


def button(name, text, anchor, pos, size, on_click=(), color=WARN, font_size=40):
    b = Obj(name, layer=5, comps=[
        rect(anchor, pos, size),
        Comp("Image", {"sprite": "Rounded", "color": "#FFFFFF", "raycastTarget": True}),
        Comp("Button", {"colors": {"normalColor": color + "E6", "highlightedColor": color + "E6",
                                   "pressedColor": "#B32424", "selectedColor": color + "E6",
                                   "disabledColor": "#4A4A4A"},
                        "onClick": list(on_click)}),
    ])
    b.child(label("Label", text, font_size))
    return b


def instruction(text):
    """The close-up's instruction along the top, between the pause button and the coins (the bottom is
    the subtitle strip's, where a close-up's spoken line shows), on a dark band so it reads over any scene."""
    band = Obj("Instruction", layer=5, comps=[
        rect([0.5, 1], [0, -95], [1180, 130]),
        Comp("Image", {"sprite": "Rounded", "color": "#000000B4", "raycastTarget": False})])
    band.child(Obj("Text", layer=5, comps=[
        Comp("RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                               "anchoredPosition": [0, 0], "sizeDelta": [-60, -20]}),
        TextComp({"text": text, "fontSize": 44, "color": BONE, "alignment": "MiddleCenter",
                      "raycastTarget": False})]))
    return band


def closeup_canvas(kit, text, close_calls=(), extra=()):
    """Instruction first (the first text of the close-up), then the close button (its first button)."""
    canvas = kit.ui_canvas("Close-up Canvas", 25)
    safe = canvas.child(Obj("SafeArea", layer=5, comps=[stretch(), Comp("SafeArea")]))
    safe.child(instruction(text))
    safe.child(button("Close Puzzle", "CLOSE", [1, 0], [-190, 150], [260, 150], close_calls))
    for e in extra:
        safe.child(e)
    return canvas


def closeup_camera(name, fov=42.0, orthographic=False):
    return Obj(name, tag="PuzzleCam", comps=[Comp("Camera", {
        "fieldOfView": fov, "nearClipPlane": 0.02, "farClipPlane": 8, "depth": CLOSEUP_DEPTH,
        "orthographic": orthographic, "cullingMask": CLOSEUP_MASK, "backgroundColor": [0, 0, 0, 1]})])


def closeup_rig(kit, text):
    """The camera close-up a puzzle handler places at its view for every opening (a template)."""
    rig = Obj("Puzzle Close-up", active=False)
    rig.child(closeup_camera("Puzzle Camera"))
    rig.child(closeup_canvas(kit, text))
    return rig


# --- the hint panel

def hint_manager(house, steps_here):
    """The hint list; its panel and entry template live in the gameplay interface."""
    n = house.named
    gi = n["ui"]
    hints = [{"Instruction": i, "Hint": list(h)} for i, h in HINTS]
    del steps_here
    return Obj("HintManager", comps=[Comp("HintManager", {
        "hintsList": hints,
        "ContentHolder": ref(gi.handle("SafeArea/HintPanel/Content", None)),
        "HintPrefab": ref(gi.handle("SafeArea/HintPanel/HintEntry", None)),
        "visibleLines": 3,
    })])


# --- step 0: the clock, the note, the cloth

def clock_face(kit, p, radius, depth, tick_scale=1.0):
    """A face with twelve marks (the quarters longer, a red dot at twelve) in its own xy plane, seen
    from +z: local -x is the viewer's right."""
    face = Obj("Face Marks")
    for i in range(12):
        a = math.radians(i * 30)
        quarter = i % 3 == 0
        length = (0.05 if quarter else 0.025) * tick_scale * radius / 0.23
        r = radius - length / 2 - 0.012 * radius / 0.23
        face.child(kit.visual(f"Mark {i}", [-math.sin(a) * r, math.cos(a) * r, depth],
                              [0.012 * tick_scale * radius / 0.23 * (1.6 if quarter else 1), length, 0.003],
                              kit.mat(INK), rot=[0, 0, i * 30], static=True))
    face.child(kit.visual("Twelve Dot", [0, radius * 0.62, depth], [radius * 0.12, 0.003, radius * 0.12],
                          kit.mat(WARN), mesh="Cylinder", rot=[90, 0, 0], static=True))
    return face


def hand(kit, name, quarter, length, width, depth):
    h = Obj(name, pos=[0, 0, depth], rot=[0, 0, quarter * 90])
    h.child(kit.visual("Hand", [0, length / 2 - 0.015, 0], [width, length, 0.006], kit.mat(INK)))
    return h


def needle(kit, name, quarter, taps, length, width, depth, clock, cloth_calls):
    """A hand the player taps: its pivot turns, the hand carries the touch box."""
    pivot = Obj(name.replace("Needle", " Pivot"), pos=[0, 0, depth], rot=[0, 0, quarter * 90])
    n = pivot.child(Obj(name, pos=[0, length / 2 - 0.015, 0], layer=PUZZLE_PIECE))
    n.add(Comp("BoxCollider", {"size": [max(width, 0.05), length, 0.02]}))
    n.child(kit.visual("Hand", [0, 0, 0], [width, length, 0.006], kit.mat(INK)))
    n.add(Comp("ClockPuzzle", {
        "layerMask": MIRROR_EFFECT_MASK, "playerLayerMask": PLAYER_VIEW_MASK, "puzzleParent": ref(clock),
        "needleParent": ref(pivot), "totalRotations": taps, "rotTime": 1.0, "PuzzleCompleteEvent": cloth_calls}))
    return pivot


def clock(house):
    """The clock on the living-room wall. `Clock` (its puzzle handler) is a box in front of it, apart from
    what stays visible once the mirror-opening hides it."""
    kit, p = house.kit, house.p
    g = Obj("Clock Corner")
    wall = g.child(Obj("Wall Clock", pos=[-9, 1.8, 9.86], rot=[0, 180, 0]))
    wall.child(kit.visual("Case", [0, 0, 0], [0.56, 0.56, 0.12], p["darkWood"], static=True))
    wall.child(kit.visual("Face", [0, 0, 0.062], [0.46, 0.01, 0.46], p["paper"], mesh="Cylinder", rot=[90, 0, 0],
                          static=True))
    wall.child(clock_face(kit, p, 0.23, 0.075))
    solved = wall.child(Obj("Solved Hands"))
    solved.child(hand(kit, "Hour Hand", HOUR_SOLVED, 0.14, 0.028, 0.08))
    solved.child(hand(kit, "Minute Hand", MINUTE_SOLVED, 0.2, 0.017, 0.086))
    wall.child(kit.visual("Centre Cap", [0, 0, 0.092], [0.03, 0.006, 0.03], p["metal"], mesh="Cylinder",
                          rot=[90, 0, 0]))
    if house.mirror:
        return g
    handler = g.child(Obj("Clock", pos=[-9, 1.8, 9.75], layer=kit.INTERACTABLE, active=False))
    handler.add(Comp("BoxCollider", {"size": [0.6, 0.6, 0.06]}))
    view = g.child(Obj("Clock View", pos=[-9, 1.8, 8.95]))
    handler.add(Comp("PuzzleHandler", {"CameraView": ref(view), "CameraPrefab": ref(house.named["closeupRig"])}))
    handler.add(Comp("Puzzle", {"puzzleSelect": "Clock"}))
    cloth_calls = [call(house.named["MirrorCloth"], "GameObject", "SetActive", False),
                   call(house.named["FallingCloth"], "GameObject", "SetActive", True)]
    hands = wall.child(Obj("Clock Hands", active=False))
    hands.child(needle(kit, "HourNeedle", HOUR_START, HOUR_TAPS, 0.14, 0.028, 0.08, handler, cloth_calls))
    hands.child(needle(kit, "MinuteNeedle", MINUTE_START, MINUTE_TAPS, 0.2, 0.017, 0.086, handler, cloth_calls))
    house.named["Clock"] = handler
    house.named["ClockHands"] = hands
    house.named["SolvedHands"] = solved
    return g


def note(house):
    """The note in the bedside drawer: a clock face drawn on paper, showing the time to set. It lies face
    up, twelve away from whoever opens the drawer. In the real world the scanner reads it (READ) and its
    close-up shows the paper full screen, the right way up."""
    kit, p = house.kit, house.p
    n = Obj("Note", pos=[-0.085, -0.057, 0.02], rot=[0, 8, 0])
    n.child(kit.visual("Paper", [0, 0, 0], [0.17, 0.004, 0.22], p["paper"]))
    # Drawn in the paper's plane: turned so that its +z looks up, with twelve towards the drawer's back.
    drawing = n.child(Obj("Drawing", pos=[0, 0.0025, 0.012], rot=[-90, 180, 0]))
    drawing.child(kit.visual("Ring", [0, 0, 0], [0.14, 0.001, 0.14], kit.mat(INK), mesh="Cylinder", rot=[90, 0, 0]))
    drawing.child(kit.visual("Dial", [0, 0, 0.0008], [0.128, 0.001, 0.128], p["paper"], mesh="Cylinder",
                             rot=[90, 0, 0]))
    drawing.child(clock_face(kit, p, 0.064, 0.0032, tick_scale=1.3))
    drawing.child(hand(kit, "Hour Hand", HOUR_SOLVED, 0.042, 0.01, 0.0045))
    drawing.child(hand(kit, "Minute Hand", MINUTE_SOLVED, 0.06, 0.006, 0.0052))
    if not house.mirror:
        n.layer = kit.INTERACTABLE
        n.add(Comp("BoxCollider", {"size": [0.17, 0.02, 0.22]}))
        n.add(Comp("NoteCloseUp", {"closeUp": ref(house.add(note_closeup(kit)))}))
    return n


# The note's close-up, in canvas units (1080 high): the paper, the clock drawn on it and the line under it.
NOTE_PAPER = "#E9E0C9"
NOTE_INK = "#1C2340"  # the blue-black of a fountain pen
NOTE_FACE_RADIUS = 250
NOTE_HANDWRITING = "Set the old clock to three o'clock, and the mirror will let you through. Gran"


def hand_angles(hour_quarter, minute_quarter):
    """The interface's roll (counter-clockwise on screen) of an hour and a minute hand that stand at these
    quarters of the dial, clockwise from twelve."""
    minutes = minute_quarter * 15
    hour = hour_quarter * 3 + minutes / 60.0
    return -hour * 30.0, -minutes * 6.0


def ui_image(name, pos, size, color, sprite="Rounded", pivot=(0.5, 0.5), rot=None):
    return Obj(name, layer=5, rot=rot, comps=[
        rect([0.5, 0.5], pos, size, pivot),
        Comp("Image", {"sprite": sprite, "color": color, "raycastTarget": False})])


def ui_words(name, text, pos, size, font_size, color, rot=None):
    return Obj(name, layer=5, rot=rot, comps=[
        rect([0.5, 0.5], pos, size),
        TextComp({"text": text, "fontSize": font_size, "color": color, "alignment": "MiddleCenter",
                      "raycastTarget": False})])


def note_closeup(kit):
    """The paper of the note, full screen and the right way up: a clock face with its twelve numerals and
    its hands at the time the clock must show, and a line of handwriting. A dark backdrop takes every touch
    but the close button's."""
    canvas = kit.ui_canvas("Note Close-up", 25)
    canvas.active = False
    canvas.child(Obj("Backdrop", layer=5, comps=[
        stretch(), Comp("Image", {"color": "#050505F0", "raycastTarget": True})]))
    safe = canvas.child(Obj("SafeArea", layer=5, comps=[stretch(), Comp("SafeArea")]))
    paper = safe.child(ui_image("Paper", [0, 0], [900, 1010], NOTE_PAPER))
    face = paper.child(Obj("Clock Drawing", layer=5, comps=[
        rect([0.5, 0.5], [0, 140], [2 * NOTE_FACE_RADIUS, 2 * NOTE_FACE_RADIUS])]))
    face.child(ui_image("Face Ring", [0, 0], [2 * NOTE_FACE_RADIUS, 2 * NOTE_FACE_RADIUS], NOTE_INK, sprite="Ring"))
    for h in range(1, 13):
        a = math.radians(h * 30)
        r = NOTE_FACE_RADIUS - 88
        face.child(ui_words(f"Numeral {h}", str(h), [math.sin(a) * r, math.cos(a) * r], [110, 80], 58, NOTE_INK))
    hour, minute = hand_angles(HOUR_SOLVED, MINUTE_SOLVED)
    face.child(ui_image("Note Hour Hand", [0, 0], [30, 115], NOTE_INK, pivot=(0.5, 0.12), rot=[0, 0, hour]))
    face.child(ui_image("Note Minute Hand", [0, 0], [18, 140], NOTE_INK, pivot=(0.5, 0.1), rot=[0, 0, minute]))
    face.child(ui_image("Centre", [0, 0], [44, 44], NOTE_INK, sprite="Circle"))
    paper.child(ui_words("Handwriting", NOTE_HANDWRITING, [0, -320], [820, 260], 50, NOTE_INK, rot=[0, 0, 1.5]))
    safe.child(button("Close Puzzle", "CLOSE", [1, 0], [-190, 150], [260, 150]))
    return canvas


def mirror_cloth(house, holder):
    """The cloth over the real mirror (its collider keeps the view ray off the glass) and the cloth that
    falls when the clock is solved."""
    kit, p = house.kit, house.p
    cloth = holder.child(kit.box("MirrorCloth", [0, 0.02, -0.06], [1.3, 2.1, 0.04], p["cloth"], static=False))
    cloth.active = False
    # A sheet thrown over the frame: soft folds of the same cloth catch the light, it lies over the
    # frame's top edge and bunches at the hem.
    for i, (x, w) in enumerate(((-0.36, 0.07), (-0.12, 0.05), (0.1, 0.08), (0.33, 0.06))):
        cloth.child(kit.visual(f"Fold {i}", [x, -0.02, -0.7], [w, 0.96, 0.6], p["cloth"]))
    cloth.child(kit.visual("Drape", [0, 0.5, 0.4], [1.03, 0.035, 3.2], p["cloth"]))
    cloth.child(kit.visual("Hem", [0, -0.49, -0.9], [1.05, 0.03, 1.0], p["cloth"]))
    falling = holder.child(Obj("Falling Cloth", active=False, comps=[
        Comp("Animator", {"controller": "resources/Animations/MirrorClothFall.json"})]))
    falling.child(kit.visual("Cloth", [0, 0.02, -0.06], [1.3, 2.1, 0.04], p["cloth"]))
    house.named["MirrorCloth"] = cloth
    house.named["FallingCloth"] = falling


def cloth_fall_animation():
    return {
        "parameters": [],
        "clips": {"Fall": {"length": 1.4, "tracks": [
            {"path": "Cloth", "property": "position", "interpolation": "smooth",
             "keys": [{"time": 0, "value": [0, 0.02, -0.06]}, {"time": 0.5, "value": [0, -0.2, -0.1]},
                      {"time": 1.2, "value": [0, -1.15, -0.3]}]},
            {"path": "Cloth", "property": "scale", "interpolation": "smooth",
             "keys": [{"time": 0, "value": [1.3, 2.1, 0.04]}, {"time": 1.2, "value": [1.4, 0.25, 0.3]}]},
            {"path": "Cloth", "property": "active", "keys": [{"time": 0, "value": True}, {"time": 1.4, "value": False}]},
        ]}},
        "states": [{"name": "Fall", "clip": "Fall"}],
        "entry": "Fall",
        "transitions": [],
    }


# --- step 1: the torch and the shadow mirror (mirror world)

def shadow_puzzle(house):
    """A small mirror lying on a table by the bedroom wall. Turned upright (three taps of 30 degrees) in the
    torch's beam it throws a key's shadow on the wall. It is out of reach until the torch stands on its
    lamp stand, whose placer brings it."""
    kit, p = house.kit, house.p
    g = Obj("Shadow Puzzle Corner")
    g.child(kit.box("Shadow Table", [7.5, 0.4, 7.5], [0.45, 0.8, 0.45], p["darkWood"]))
    shadow = g.child(Obj("Key Shadow", pos=[7.915, 1.42, 7.5], rot=[0, 90, 0], active=False))
    shadow.child(kit.visual("Light Patch", [0, 0, 0], [0.9, 0.6, 1], kit.mat("#6A5A3A", emission="#4A3C20"),
                            mesh="Quad"))
    dark = kit.mat("#050505", unlit=True)
    shadow.child(kit.visual("Key Bow", [0.22, 0, -0.004], [0.13, 0.002, 0.13], dark, mesh="Cylinder", rot=[90, 0, 0]))
    shadow.child(kit.visual("Key Bow Hole", [0.22, 0, -0.009], [0.055, 0.002, 0.055], kit.mat("#6A5A3A",
                            emission="#4A3C20"), mesh="Cylinder", rot=[90, 0, 0]))
    shadow.child(kit.visual("Key Shaft", [0.0, 0, -0.004], [0.34, 0.035, 0.002], dark))
    for i, (x, h) in enumerate(((-0.14, 0.07), (-0.09, 0.05), (-0.04, 0.08))):
        shadow.child(kit.visual(f"Key Tooth {i}", [x, -0.015 - h / 2, -0.004], [0.03, h, 0.002], dark))
    handler = g.child(Obj("ShadowPuzzle", pos=[7.5, 0.82, 7.5], rot=[0, 90, 0], layer=kit.INTERACTABLE,
                          active=False))
    handler.add(Comp("BoxCollider", {"center": [0, 0.15, 0], "size": [0.4, 0.34, 0.4]}))
    view = g.child(Obj("Shadow View", pos=[6.4, 1.35, 7.5], rot=[10, 90, 0]))
    handler.add(Comp("PuzzleHandler", {"CameraView": ref(view), "CameraPrefab": ref(house.named["closeupRig"])}))
    handler.add(Comp("ShadowPuzzle"))
    handler.add(Comp("Puzzle", {"puzzleSelect": "Shadow"}))
    handler.child(kit.visual("Stand Foot", [0, 0.01, 0], [0.3, 0.02, 0.2], p["metal"]))
    for side in (-0.14, 0.14):
        handler.child(kit.visual(f"Stand Post {side:+.2f}", [side, 0.1, 0], [0.02, 0.2, 0.02], p["metal"]))
    # Lying face up at first; upright (facing the wall) once turned 90 degrees about its x axis.
    mount = handler.child(Obj("Shadow Mount", pos=[0, 0.17, 0], rot=[-90, 0, 0]))
    m = mount.child(Obj("Shadow Mirror", layer=PUZZLE_PIECE))
    m.add(Comp("BoxCollider", {"size": [0.26, 0.3, 0.04]}))
    m.child(kit.visual("Frame", [0, 0, 0], [0.26, 0.3, 0.02], p["darkWood"]))
    m.child(kit.visual("Glass", [0, 0, -0.012], [0.22, 0.26, 1], mat_glass(kit, p), mesh="Quad", rot=[0, 180, 0]))
    m.child(kit.visual("Glass Back", [0, 0, 0.012], [0.22, 0.26, 1], mat_glass(kit, p), mesh="Quad"))
    for i, (x, y, sx, sy) in enumerate(((0.05, 0, 0.05, 0.05), (-0.02, 0, 0.1, 0.015))):
        m.child(kit.visual(f"Key Mark {i}", [x, y, 0.014], [sx, sy, 0.002], kit.mat(BONE)))
    m.add(Comp("ClockPuzzle", {
        "isShadowPuzzle": True, "needleParent": ref(m), "puzzleParent": ref(handler), "parentDoor": ref(shadow),
        "totalRotations": SHADOW_TAPS, "rotTime": 1.0,
        "PuzzleCompleteEvent": [call(shadow, "GameObject", "SetActive", True)]}))
    house.named["ShadowPuzzle"] = handler
    house.named["KeyShadow"] = shadow
    return g


def mat_glass(kit, p):
    return kit.mat("#9AB0C8", smooth=0.95, emission="#1A2430")


# --- step 2: the disc lock of the living-room cabinet (mirror world)

def disc_lock(house, cabinet, hinge, door):
    """The disc lock on the cabinet door, seen square-on by the view that its handler opens: spin the disc
    until the arrow points at the slot to its right, then drag the pin from below into the slot."""
    kit, p = house.kit, house.p
    lock = hinge.child(Obj("Disc Lock", pos=[0.48, 0.78, 0.02]))
    lock.child(kit.visual("Lock Plate", [0, 0, 0.004], [0.4, 0.26, 0.008], kit.mat("#3A3630", "Metal", "#24211E", 4.0)))
    # The view looks at the plate from the room: its right is the plate's -x.
    disc = lock.child(Obj("Disc", pos=[0.06, 0.02, 0.016], rot=[0, 0, DISC_START]))
    # A cylinder is two units tall: this disc is 12 mm thick.
    disc.child(kit.visual("Disc Body", [0, 0, 0], [0.15, 0.006, 0.15], p["metal"], mesh="Cylinder", rot=[90, 0, 0]))
    arrow = kit.mat("#E8C050", emission="#5A4010")
    disc.child(kit.visual("Arrow Shaft", [-0.03, 0, 0.009], [0.07, 0.014, 0.004], arrow))
    disc.child(kit.visual("Arrow Head", [-0.066, 0, 0.009], [0.03, 0.03, 0.004], arrow, rot=[0, 0, 45]))
    slot = lock.child(Obj("PinSlot", pos=[-0.12, 0.02, 0.03], layer=kit.IGNORE_RAYCAST))
    slot.add(Comp("BoxCollider", {"isTrigger": True, "size": [0.045, 0.07, 0.12]}))
    slot.add(Comp("PinTrigger"))
    slot.child(kit.visual("Slot Hole", [0, 0, -0.016], [0.03, 0.055, 0.004], kit.mat("#050505", unlit=True)))
    slot.child(kit.visual("Slot Rim", [0, 0, -0.018], [0.045, 0.07, 0.002], kit.mat("#8C7A50")))
    pin = lock.child(Obj("Pin", pos=[0.14, -0.085, 0.03], layer=PUZZLE_PIECE))
    pin.add(Comp("Rigidbody", {"isKinematic": True, "useGravity": False}))
    pin.add(Comp("BoxCollider", {"size": [0.045, 0.075, 0.03]}))
    pin.child(kit.visual("Pin Body", [0, 0, 0], [0.02, 0.03, 0.02], kit.mat("#B8962A", "Metal", "#6A5418", 6.0),
                         mesh="Cylinder"))
    pin.child(kit.visual("Pin Head", [0, 0.033, 0], [0.034, 0.008, 0.034], kit.mat("#B8962A"), mesh="Cylinder"))
    spot = lock.child(Obj("Disc View Spot", pos=[0, 0, 0.45], rot=[0, 180, 0]))
    keep_insides(lock)
    view = house.add(disc_view(house))
    handler = cabinet.add(Comp("DiscPuzzleHandler", {
        "door": ref(door), "puzzleSpawnPos": ref(spot), "puzzleObject": ref(view), "discObject": ref(disc),
        "rotationTime": 1.0, "pinToDrag": ref(pin, "Drag")}))
    pin.add(Comp("Drag", {"puzzleHandler": ref(handler), "target": ref(slot)}))
    door.fields["puzzleHandler"] = ref(handler)
    house.named["Disc"] = disc


def disc_view(house):
    """The disc's close-up (a template): its camera looks at the lock, its buttons spin and go back."""
    kit = house.kit
    view = Obj("Disc View", active=False)
    ui = view.add(Comp("DiscPuzzleUIHandler", {"isDiscPuzzle": True}))
    view.child(closeup_camera("Disc Camera", orthographic=True))
    spin = button("Spin", "SPIN", [1, 0], [-190, 360], [260, 170], [call(view, "DiscPuzzleUIHandler", "Rotate")],
                  color="#1E3F8E", font_size=48)
    view.child(closeup_canvas(kit, "Spin the disc until its arrow points at the slot, then drag the pin in.",
                              [call(view, "DiscPuzzleUIHandler", "BackButton")], [spin]))
    ui.fields["spinButton"] = ref(spin)
    return view


# --- step 3: the cage and its dial (mirror world)

def cage(house):
    """The cage in the living room that holds the brother behind a lock of three rings. The dial lock's
    handler opens the dial panel: its camera looks at the rings, which the finger turns."""
    kit, p = house.kit, house.p
    cage = Obj("Cage", pos=[-7.0, 0, 8.4])
    cage.child(kit.box("Cage Base", [0, 0.05, 0], [1.4, 0.1, 1.4], p["metal"]))
    cage.child(kit.box("Cage Roof", [0, 1.95, 0], [1.4, 0.06, 1.4], p["metal"]))
    for i in range(6):
        x = -0.6 + 0.24 * i
        for z in (-0.65, 0.65):
            cage.child(kit.box(f"Bar {i} {'S' if z < 0 else 'N'}", [x, 1.0, z], [0.035, 0.95, 0.035], p["metal"],
                               mesh="Cylinder"))
    for j in range(5):
        cage.child(kit.box(f"Bar W {j}", [-0.65, 1.0, -0.45 + 0.225 * j], [0.035, 0.95, 0.035], p["metal"],
                           mesh="Cylinder"))
    door = cage.child(Obj("CageDoor", pos=[0.65, 0, -0.65]))
    for j in range(5):
        door.child(kit.box(f"Door Bar {j}", [0, 1.0, 0.2 + 0.225 * j], [0.035, 0.95, 0.035], p["metal"],
                           mesh="Cylinder", static=False))
    door.add(Comp("Animator", {"controller": "resources/Animations/CageDoor.json"}, enabled=False))
    door.add(Comp("AudioSource", {"clip": "generated/CabinateSound", "spatialBlend": 1, "minDistance": 1,
                                  "maxDistance": 10}, enabled=False))
    cage.child(kit.visual("Brother", [0, 0.6, 0.1], [0.35, 0.5, 0.35], kit.mat("#6A5A4A"), mesh="Capsule"))
    cage.child(kit.visual("Brother Head", [0, 1.05, 0.1], [0.22, 0.22, 0.22], kit.mat("#8A7060"), mesh="Sphere"))

    dial = cage.child(Obj("Dial Lock", pos=[0.3, 1.15, -0.7], layer=kit.INTERACTABLE))
    dial.add(Comp("BoxCollider", {"size": [0.44, 0.44, 0.08]}))
    dial.child(kit.visual("Dial Plate", [0, 0, 0.02], [0.44, 0.44, 0.02], kit.mat("#2A2622", "Metal", "#161412", 4.0)))
    rings = dial.child(Obj("Dial Rings"))
    panel = Obj("DialerPuzzle", active=False)
    controller = panel.add(Comp("DialerPuzzleController"))
    cam = panel.child(closeup_camera("Dial Camera", fov=38))
    ring_objs = []
    for k, (r, start, color) in enumerate(zip(RING_RADII, RING_STARTS, RING_COLORS)):
        ring = rings.child(Obj(f"Ring {k + 1}", pos=[0, 0, -0.012 * (k + 1)], rot=[0, 0, start], layer=PUZZLE_PIECE))
        ring.add(Comp("BoxCollider", {"size": [2 * r, 2 * r, 0.01]}))
        ring.add(Comp("Image", {"raycastTarget": True}))
        ring.add(Comp("RotatingCirclesBehaviour", {"minigameController": ref(controller), "cam": ref(cam, "Camera"),
                                                    "circleIndex": k}))
        ring.child(kit.visual("Disc", [0, 0, 0], [2 * r, 0.002, 2 * r], kit.mat(color, "Metal", "#202020", 6.0),
                              mesh="Cylinder", rot=[90, 0, 0]))
        # The mark that reads "upright" when it points to the top.
        ring.child(kit.visual("Mark", [0, r - 0.022, -0.004], [0.016, 0.036, 0.003], kit.mat(BONE, emission="#404040")))
        # Its paint's shape on the ring's visible band, opposite the mark: the cloth that shows how this
        # ring must stand carries the same shape.
        inner = RING_RADII[k + 1] if k + 1 < len(RING_RADII) else 0.0
        ring.child(kit.shape_mark(RING_PAINTS[k], [0, -(r + inner) / 2, -0.004], (r - inner) * 0.6, 0.003,
                                  kit.mat(BONE, emission="#404040")))
        ring_objs.append(ring)
    glow = dial.child(kit.point_light("Dial Solved Light", [0, 0, -0.3], (0.6, 1.0, 0.6), 0.8, 2.0))
    glow.active = False
    controller.fields.update({
        "puzzle": ref(rings), "gameCamera": ref(cam, "Camera"), "circles": [ref(x, "Image") for x in ring_objs],
        "onComplete": [call(glow, "GameObject", "SetActive", True)]})
    panel.child(closeup_canvas(kit, "Turn the rings with a finger until the first two stand upright."))
    keep_insides(rings)
    # The panel's camera stands in front of the lock, in the room's coordinates.
    cam.pos, cam.rot = [-6.7, 1.15, 7.05], [0, 0, 0]
    dial.add(Comp("PuzzleHandler", {"DialerPuzzle": ref(panel)}))
    dial.add(Comp("Puzzle", {"puzzleSelect": "Rescue"}))
    house.add(panel)
    cam_obj = house.add(Obj("CageCam", pos=[-7.0, 1.5, 6.2], rot=[12, 0, 0], active=False, comps=[
        Comp("Camera", {"fieldOfView": 50, "nearClipPlane": 0.05, "farClipPlane": 20, "depth": 4})]))
    house.add(cage)
    return {"door": door, "cam": cam_obj}


# --- the step lists

def puzzles_manager(house):
    """Entries 0 to 3. Step 0 belongs to the real world, steps 1 to 3 to the mirror world."""
    n = house.named
    empty = {"puzzleItemEnable": [], "puzzleItemDisable": [], "puzzleColliderEnable": [], "puzzleColliderDisable": []}
    if not house.mirror:
        steps = [dict(empty, puzzleItemEnable=[ref(n["Clock"]), ref(n["ClockHands"]), ref(n["MirrorCloth"])],
                      puzzleItemDisable=[ref(n["SolvedHands"]), ref(n["FallingCloth"])], IsRealWorld=True)]
        steps += [dict(empty, IsRealWorld=False) for _ in range(3)]
    else:
        torch = house.items["Torch"]
        # Back at a later step, the torch stands on its stand and the shadow lies on the wall.
        solved_shadow = dict(empty, puzzleItemEnable=[ref(n["PlacedTorch"]), ref(n["KeyShadow"])],
                             puzzleItemDisable=[ref(torch), ref(n["TorchPlacer"]), ref(n["ShadowPuzzle"])],
                             IsRealWorld=False)
        steps = [dict(empty, IsRealWorld=True),
                 dict(empty, puzzleItemEnable=[ref(torch)], IsRealWorld=False),
                 solved_shadow, dict(solved_shadow)]
    return Obj("PuzzlesManager", comps=[Comp("PuzzlesManager", {"puzzlesData": steps})])


def tutorial():
    return Obj("TutorialScript", comps=[Comp("TutorialScript")])


def guidance(house):
    """What every world scene holds for the puzzles: the step lists, the hints, the tutorial."""
    for o in (puzzles_manager(house), hint_manager(house, None), tutorial()):
        house.add(o)
    house.named["hintManager"] = house.roots[-2]
