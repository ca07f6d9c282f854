"""The mirror world's pursuer in the house scenes: room volumes and puzzle-spot volumes, the registered
Vitrak, the detection effect on the player camera, and the fail cinematic that ends a caught run.

house.py calls in here at a few points: `camera_components` for the player rig's camera, `room_comps` and
`spot_comps` for the volumes it places, `scene_objects` for the mirror world's own objects, and
`fail_cinematic` for both worlds. `animations` adds the controllers these objects play.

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
# The colour effect the detection turns on: a strong sepia pushed dark and hard, the colour of old blood.
DETECTION_COLOUR = {"effect": "Sepia", "strength": 0.85, "contrast": 0.45, "brightness": -0.12}

# The cinematic's stage, far below the house where nothing else is lit.
STAGE = [0, -40, 0]
CINEMATIC_SECONDS = 3.6
LUNGE = 1.45  # seconds into the cinematic: the Vitrak reaches the face and screams
FAIL_POPUP_WAIT = CINEMATIC_SECONDS  # CallEnd's wait: the failed popup comes as the cinematic ends


def camera_components(camera):
    """The detection effect and its shake animator next to the camera's colour effect."""
    camera.add(Comp("ColorEffect", DETECTION_COLOUR, enabled=False))
    shake = Comp("Animator", {"controller": "resources/Animations/CameraShake.json"})
    camera.add(shake)
    camera.add(Comp("EnemySpawnEffects", dict(SHAKE, shake=ref(shake)), enabled=False))


def room_comps(room):
    return [Comp("RoomsManager", {"roomType": room})]


def spot_comps(spot):
    return [Comp("PlayerInMirrorRoom", {"roomType": SPOT_ROOMS[spot]})]


def scene_objects(roots, fail):
    """The registered pursuer and the fail cinematic's run-ending call, once the controller exists."""
    controller = next(o for o in roots if getattr(o, "name", None) == "GameManager")
    scream = Obj("Scream", active=False, comps=[
        Comp("AudioSource", {"clip": "generated/VitrakScream", "volume": 1.0, "spatialBlend": 0, "playOnAwake": True,
                             "priority": 0})])
    fail_end = Obj("FailEnd", active=False, children=[scream], comps=[
        Comp("EventOnEnable", {"delay": 0, "eventsOnEnable": [call(controller, "GameManager", "CallEnd",
                                                                   FAIL_POPUP_WAIT)]}),
        Comp("EnableDisableObject", {"objectsToEnable": [ref(scream)], "objectsEnableTime": [LUNGE],
                                     "objectsToDisable": [], "objectsDisableTime": []})])
    fail.add(Comp("EnableDisableObject", {"objectsToEnable": [ref(fail_end)], "objectsEnableTime": [0],
                                          "objectsToDisable": [], "objectsDisableTime": []}))
    return [Obj("Pursuer", comps=[Comp("VitrakAi")]), fail_end]


def fail_cinematic():
    """What a catch shows: its own camera on a black stage, a red glow and the Vitrak."""
    from house import mat, point_light, ui_canvas, ui_text, visual  # the house's own builders

    fail = Obj("FailEndCinematic", pos=STAGE, active=False)
    fail.child(Obj("FailCamera", pos=[0, 1.6, 0], comps=[
        Comp("Camera", {"fieldOfView": 62, "nearClipPlane": 0.05, "farClipPlane": 20, "depth": 10,
                        "backgroundColor": [0, 0, 0, 1]}),
        Comp("AudioListener"),
        Comp("FilmGrain", {"grainStrength": 0.22, "vignetteStrength": 0.9})]))
    skin = mat("#060506", smooth=0.05)
    vitrak = fail.child(Obj("Vitrak", pos=[0, 0, 6.0], active=False))
    vitrak.child(visual("Body", [0, 0.95, 0], [0.5, 0.85, 0.32], skin, mesh="Capsule"))
    vitrak.child(visual("Head", [0, 1.72, -0.02], [0.34, 0.42, 0.34], skin, mesh="Sphere"))
    for side in (-1, 1):
        vitrak.child(visual(f"Eye {'L' if side < 0 else 'R'}", [0.075 * side, 1.78, -0.16], [0.07, 0.05, 0.03],
                            mat("#FF1A10", emission="#FF1A10", unlit=True), mesh="Sphere"))
        vitrak.child(visual(f"Arm {'L' if side < 0 else 'R'}", [0.34 * side, 1.25, -0.32], [0.07, 0.55, 0.07],
                            skin, mesh="Capsule", rot=[-62, 0, -14 * side]))
    vitrak.child(visual("Mouth", [0, 1.6, -0.165], [0.13, 0.09, 0.02], mat("#3A0000", emission="#6A0000", unlit=True),
                        mesh="Sphere"))
    glow = point_light("Red Glow", [0, 2.4, 1.6], (1.0, 0.08, 0.04), 2.8, 9.0, flicker=True)
    glow.active = False
    fail.child(glow)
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
             "keys": keys((0, [0, 0, 6.0]), (0.6, [0, 0, 6.0]), (LUNGE - 0.2, [0, 0, 4.6]), (LUNGE, [0, 0.02, 0.75]),
                          (CINEMATIC_SECONDS, [0, 0.05, 0.6]))},
            {"path": "FailCamera", "property": "rotation", "interpolation": "smooth",
             "keys": keys((0, [0, 0, 0]), (LUNGE, [0, 0, 0]), (LUNGE + 0.08, [-6, 4, 7]), (LUNGE + 0.16, [4, -3, -5]),
                          (LUNGE + 0.26, [-3, 2, 4]), (LUNGE + 0.4, [2, -1, -2]), (CINEMATIC_SECONDS, [-2, 1, 3]))},
            {"path": "FailCaption/Caption", "property": "active", "keys": keys((0, False), (LUNGE + 0.5, True))}]}},
        "states": [{"name": "Catch", "clip": "Catch"}],
        "entry": "Catch",
        "transitions": [],
    }
    return out
