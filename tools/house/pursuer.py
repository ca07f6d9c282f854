"""The mirror world's pursuer in the house scenes: room volumes and puzzle-spot volumes, the registered
Vitrak, the detection effect on the player camera, and the fail cinematic that ends a caught run.

house.py calls in here at a few points: `camera_components` for the player rig's camera, `room_comps` and
`spot_comps` for the volumes it places, `scene_objects` for the mirror world's own objects, and
`fail_cinematic` for both worlds, handing it the house's building blocks. Nothing here imports house.py:
the dependency runs one way. `animations` adds the controllers these objects play.

While a countdown runs the player hears it coming (`approach`): steps, breath and a scrape along a wall
beyond the doorway of the player's room, louder and quicker as the countdown runs down. Once per
playthrough the hall shows it far off (`sighting`): at the hall's dark end it turns away and is gone.

The catch shows FailEndCinematic: the view cuts to black and goes silent, a red glow flickers up, the
Vitrak creeps out of the dark and lunges with a scream. The call that ends the run sits on `FailEnd`, an
object of its own that the cinematic switches on: CallEnd copies the cinematic, and a copy switching on
an object that is already on starts nothing, so the run ends once.
"""
from scenekit import Comp, Obj, call, ref

ROOM_TYPES = ("MainRoom", "BedRoom", "TvRoom")  # the RoomType values 0, 1, 2
SPOT_ROOMS = {"Puzzle Spot Shadow": "BedRoom", "Puzzle Spot Disc": "MainRoom", "Puzzle Spot Dial": "MainRoom"}

# The detection effect: a random walk of Strength x ShakeTime metres a second for Duration seconds.
SHAKE = {"Strength": 1.0, "ShakeTime": 0.8, "Duration": 6.0}
# Vibration (milliseconds on, off, on): a heartbeat's double knock with each second of the detection, one
# long shudder at the catch.
PULSE_VIBRATION, PULSE_SECONDS = [45, 110, 30], 1.0
CATCH_VIBRATION = [900]
# What the playthrough's first detection says (a named sound of the first scene, voiced and subtitled).
FIRST_DETECTION_LINE = "Detective get out"
# The colour effect the detection turns on: the room's own light gone the colour of old blood.
# Tinted, not darkened: the room stays as readable as without it (tests/look has detection viewpoints).
DETECTION_COLOUR = {"effect": "Sepia", "strength": 1.0, "contrast": -0.05, "brightness": 0.025, "tint": [1.0, 0.45, 0.36, 1],
                    # a close-up drawn over the player's view shows the warning too
                    "carryToViewsAbove": True}

# The cinematic's stage, far below the house where nothing else is lit.
STAGE = [0, -40, 0]
CINEMATIC_SECONDS = 3.6
LUNGE = 1.45  # seconds into the cinematic: the Vitrak reaches the face and screams
FAIL_POPUP_WAIT = CINEMATIC_SECONDS  # CallEnd's wait: the failed popup comes as the cinematic ends


# The doorways the approach is heard beyond: (room, position, yaw). Each marker's forward axis points out
# of its room into the hall; its right axis runs along the hall.
DOORWAYS = [("MainRoom", [-4, 1.3, 5], 90), ("BedRoom", [0, 1.3, 7.5], 270), ("TvRoom", [0, 1.3, 2.5], 270)]
# The approach's sounds: (object, clip, fields). `from`: the share of the countdown gone when it joins;
# far/near: metres beyond the doorway when it joins and at the last tick; sweep: metres along the hall it
# starts from the doorway, reaching it at the last tick; volume and pitch grow from quiet/slow to loud/fast.
APPROACH = [
    ("Vitrak Steps", "vitrak_steps", {"from": 0.0, "farDistance": 1.6, "nearDistance": 0.6, "sweep": 2.5,
                                      "quietVolume": 0.2, "loudVolume": 0.9, "slowPitch": 0.8, "fastPitch": 1.4}),
    ("Vitrak Scrape", "vitrak_scrape", {"from": 0.45, "farDistance": 1.9, "nearDistance": 1.0, "sweep": -2.0,
                                        "quietVolume": 0.15, "loudVolume": 0.7, "slowPitch": 0.9, "fastPitch": 1.15}),
    ("Vitrak Breath", "vitrak_breath", {"from": 0.65, "farDistance": 1.2, "nearDistance": 0.3, "sweep": 0.0,
                                        "quietVolume": 0.2, "loudVolume": 1.0, "slowPitch": 0.9, "fastPitch": 1.2}),
]
# The first sighting: the hall's dark north end, seen from the hall's middle within 28 degrees of the look.
SIGHTING_AT = [-1.6, 0, 9.3]
SIGHTING_VOLUME = ([-2, 1.0, 5.0], [3.6, 2.0, 6.0])
SIGHTING_LOOK = 28
SIGHTING_SECONDS = 2.6
# The modelled creature (tools/art/creatures), its front towards -Z like the stand-in's.
VITRAK_MODEL = "art/creatures/Vitrak.glb"


def camera_components(camera):
    """The detection effect and its shake animator next to the camera's colour effect."""
    camera.add(Comp("ColorEffect", DETECTION_COLOUR, enabled=False))
    shake = Comp("Animator", {"controller": "resources/Animations/CameraShake.json"})
    camera.add(shake)
    camera.add(Comp("EnemySpawnEffects", dict(SHAKE, shake=ref(shake), firstDetectionLine=FIRST_DETECTION_LINE,
                                                pulseVibration=PULSE_VIBRATION, pulseSeconds=PULSE_SECONDS),
                    enabled=False))


def room_comps(room):
    return [Comp("RoomsManager", {"roomType": room})]


def spot_comps(spot):
    return [Comp("PlayerInMirrorRoom", {"roomType": SPOT_ROOMS[spot]})]


def scene_objects(roots, fail):
    """The registered pursuer and the fail cinematic's run-ending call, once the controller exists."""
    controller = next(o for o in roots if getattr(o, "name", None) == "GameManager")
    hud = next(o for o in roots if getattr(o, "name", None) == "HUD")
    # A named sound, so the sound setting silences it like the rest.
    scream = Obj("Scream", active=False, comps=[Comp("NamedSoundOnEnable", {"soundName": "VitrakScream"})])
    fail_end = Obj("FailEnd", active=False, children=[scream], comps=[
        Comp("EventOnEnable", {"delay": 0, "eventsOnEnable": [
            call(controller, "GameManager", "CallEnd", FAIL_POPUP_WAIT),
            call(hud.handle("", "HUD"), "HUD", "disableHUD")]}),
        Comp("EnableDisableObject", {"objectsToEnable": [ref(scream)], "objectsEnableTime": [LUNGE],
                                     "objectsToDisable": [], "objectsDisableTime": []})])
    fail.add(Comp("EnableDisableObject", {"objectsToEnable": [ref(fail_end)], "objectsEnableTime": [0],
                                          "objectsToDisable": [], "objectsDisableTime": []}))
    return [Obj("Pursuer", comps=[Comp("VitrakAi", {"catchVibration": CATCH_VIBRATION})]), fail_end]


def approach(listener):
    """The approach's doorway markers and its looping positioned sources, heard from `listener`."""
    group = Obj("Pursuer Approach")
    doorways = []
    for room, pos, yaw in DOORWAYS:
        marker = group.child(Obj(f"Approach Doorway {room}", pos=pos, rot=[0, yaw, 0]))
        doorways.append({"marker": ref(marker), "room": room})
    sounds = []
    for name, clip, fields in APPROACH:
        source = group.child(Obj(name, pos=DOORWAYS[0][1], comps=[Comp("AudioSource", {
            "clip": "generated/ambience/" + clip, "loop": True, "playOnAwake": False, "volume": 0,
            "spatialBlend": 1, "minDistance": 1, "maxDistance": 14, "priority": 100})]))
        sounds.append(dict(fields, source=ref(source, "AudioSource")))
    group.add(Comp("PursuerApproach", {"doorways": doorways, "sounds": sounds, "listener": ref(listener)}))
    return group


def creature(kit, name, pos, active=False):
    """The Vitrak's stand-in figure, facing -Z: a tall dark body, a small head with two red slits for eyes
    and long arms reaching forward."""
    mat, visual = kit.mat, kit.visual
    skin = mat("#120A0B", smooth=0.2)
    vitrak = Obj(name, pos=pos, active=active)
    vitrak.child(visual("Body", [0, 0.95, 0.1], [0.46, 0.85, 0.3], skin, mesh="Capsule"))
    vitrak.child(visual("Head", [0, 1.74, -0.02], [0.3, 0.46, 0.3], skin, mesh="Sphere"))
    for side in (-1, 1):
        s_ = "L" if side < 0 else "R"
        vitrak.child(visual(f"Eye {s_}", [0.07 * side, 1.82, -0.145], [0.08, 0.03, 0.02],
                            mat("#FF2A14", emission="#FF2A14", unlit=True), mesh="Sphere", rot=[0, 0, -18 * side]))
        # Long arms reaching past the face towards the viewer.
        vitrak.child(visual(f"Arm {s_}", [0.3 * side, 1.5, -0.4], [0.06, 0.5, 0.06], skin, mesh="Capsule",
                            rot=[-78, 0, 24 * side]))
        for k in range(3):
            vitrak.child(visual(f"Finger {s_}{k}", [(0.36 + 0.03 * k) * side, 1.45 + 0.04 * k, -0.86], [0.018, 0.12, 0.018],
                                skin, mesh="Capsule", rot=[-70, 0, (10 + 12 * k) * side]))
    vitrak.child(visual("Mouth", [0, 1.6, -0.14], [0.1, 0.16, 0.03], mat("#000000", unlit=True), mesh="Sphere"))
    return vitrak


def sighting(kit, viewer):
    """The first distant sighting: a hall volume that, looked along, switches on the far figure once."""
    centre, size = SIGHTING_VOLUME
    shown = Obj("Vitrak Sighting", pos=SIGHTING_AT, active=False, comps=[
        Comp("Animator", {"controller": "resources/Animations/VitrakSighting.json"})])
    # It stands facing down the hall towards the player, turns away to the dark end and is gone.
    shown.child(Obj("Vitrak Far", comps=[
        Comp("Model", {"path": VITRAK_MODEL}),
        Comp("Animator", {"controller": "resources/Animations/VitrakCreep.json"})]))
    volume = kit.trigger("Sighting Volume", centre, size, [Comp("FirstSighting", {
        "figure": ref(shown), "viewer": ref(viewer), "lookAngle": SIGHTING_LOOK})])
    return [shown, volume]


def fail_cinematic(kit):
    """What a catch shows: its own camera on a black stage, a red glow and the Vitrak. `kit` is the house
    module with its building blocks, as the puzzle builders get it."""
    point_light, ui_canvas, ui_text = kit.point_light, kit.ui_canvas, kit.ui_text
    fail = Obj("FailEndCinematic", pos=STAGE, active=False)
    fail.child(Obj("FailCamera", pos=[0, 1.6, 0], comps=[
        Comp("Camera", {"fieldOfView": 62, "nearClipPlane": 0.05, "farClipPlane": 20, "depth": 10,
                        "backgroundColor": [0, 0, 0, 1]}),
        Comp("AudioListener"),
        Comp("FilmGrain", {"grainStrength": 0.22, "vignetteStrength": 0.9}),
        # its own, switched off: the player's warning colour is not carried into the cinematic
        Comp("ColorEffect", {}, enabled=False)]))
    fail.child(creature(kit, "Vitrak", [0, 0, 6.0]))
    glow = point_light("Red Glow", [0, 2.4, 1.6], (1.0, 0.08, 0.04), 2.8, 9.0, flicker=True)
    glow.active = False
    fail.child(glow)
    # Lit from below as well, so the face comes out of the dark.
    fail.child(point_light("Under Glow", [0, 0.9, 0.4], (0.9, 0.05, 0.03), 0.7, 2.2))
    canvas = fail.child(ui_canvas("FailCaption", 30))
    canvas.child(ui_text("Caption", "The Vitrak found you.", [0, 160], [1500, 160], 72, active=False,
                         color="#B01818"))
    fail.add(Comp("Animator", {"controller": "resources/Animations/FailEndCinematic.json"}))
    return fail


def animations():
    keys = lambda *pairs: [{"time": t, "value": v} for t, v in pairs]  # noqa: E731
    out = {}
    out["CameraShake"] = {
        "parameters": [{"name": "PlayShake", "type": "bool"}],
        "clips": {
            "Still": {"tracks": [{"path": "Hand", "property": "position", "keys": keys((0, [0.24, -0.26, 0.5]))}]},
            # The hand trembles while the camera walks.
            "Shake": {"length": 0.24, "loop": True, "tracks": [{
                "path": "Hand", "property": "position", "interpolation": "smooth",
                "keys": keys((0, [0.24, -0.26, 0.5]), (0.06, [0.252, -0.252, 0.5]), (0.12, [0.232, -0.266, 0.5]),
                             (0.18, [0.246, -0.255, 0.5]), (0.24, [0.24, -0.26, 0.5]))}]},
        },
        "states": [{"name": "Still", "clip": "Still"}, {"name": "Shake", "clip": "Shake"}],
        "entry": "Still",
        "transitions": [
            {"from": "Still", "to": "Shake", "conditions": [{"parameter": "PlayShake"}]},
            {"from": "Shake", "to": "Still", "conditions": [{"parameter": "PlayShake", "mode": "false"}]},
        ],
    }
    out["FailEndCinematic"] = {
        "parameters": [],
        "clips": {"Catch": {"length": CINEMATIC_SECONDS, "tracks": [
            # Black and silent for a moment, then the glow, then the creep and the lunge.
            {"path": "Red Glow", "property": "active", "keys": keys((0, False), (0.5, True))},
            {"path": "Vitrak", "property": "active", "keys": keys((0, False), (0.6, True))},
            {"path": "Vitrak", "property": "position", "interpolation": "smooth",
             "keys": keys((0, [0, 0, 6.0]), (0.6, [0, 0, 6.0]), (LUNGE - 0.2, [0, 0, 4.6]), (LUNGE, [0, -0.12, 1.05]),
                          (CINEMATIC_SECONDS, [0, -0.1, 0.9]))},
            {"path": "FailCamera", "property": "rotation", "interpolation": "smooth",
             "keys": keys((0, [0, 0, 0]), (LUNGE, [0, 0, 0]), (LUNGE + 0.08, [-6, 4, 7]), (LUNGE + 0.16, [4, -3, -5]),
                          (LUNGE + 0.26, [-3, 2, 4]), (LUNGE + 0.4, [2, -1, -2]), (CINEMATIC_SECONDS, [-2, 1, 3]))},
            {"path": "FailCaption/Caption", "property": "active", "keys": keys((0, False), (LUNGE + 0.5, True))}]}},
        "states": [{"name": "Catch", "clip": "Catch"}],
        "entry": "Catch",
        "transitions": [],
    }
    out["VitrakCreep"] = {
        "parameters": [],
        "clips": {"Creep": {"model": VITRAK_MODEL, "animation": "creep", "loop": True}},
        "states": [{"name": "Creep", "clip": "Creep"}],
        "entry": "Creep",
        "transitions": [],
    }
    out["VitrakSighting"] = {
        "parameters": [],
        "clips": {"Seen": {"length": SIGHTING_SECONDS, "tracks": [
            {"path": "Vitrak Far", "property": "rotation", "interpolation": "smooth",
             "keys": keys((0, [0, 0, 0]), (0.6, [0, 0, 0]), (1.5, [0, 180, 0]))},
            {"path": "Vitrak Far", "property": "position", "interpolation": "smooth",
             "keys": keys((0, [0, 0, 0]), (1.2, [0, 0, 0]), (SIGHTING_SECONDS - 0.2, [0, -0.1, 0.6]))},
            {"path": "Vitrak Far", "property": "active", "interpolation": "step",
             "keys": keys((0, True), (SIGHTING_SECONDS, False))}]}},
        "states": [{"name": "Seen", "clip": "Seen"}],
        "entry": "Seen",
        "transitions": [],
    }
    return out
