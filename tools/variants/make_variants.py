#!/usr/bin/env python3
"""Writes the rider variant templates and their settings assets under assets/.

  PlayerCubeBoardV12.json          the hovering cube board ("PlayerCubeBoard_v1.2"): a box that
                                   floats on spring rays with the ragdoll rider fixed to it by
                                   its feet, posed from the finger
  PlayerCubeBoardMainCameraV12.json  its follow camera ("PlayerCubeBoardMainCamera_v1.2")
  CubeBoardCameraSettingsV12.json  that camera's tuning
  PlayerCubeBoard.json             the earlier cube board ("PlayerCubeBoard"), one hover ray
  PlayerCubeBoardMainCamera.json   its plain follow camera
  CubeBoardCameraSettings.json     that camera's tuning
  PlayerBallBoard.json             the ball board: a rolling sphere
  PlayerBallBoardMainCamera.json   its camera
  PlayerBoard.json                 the flat board: a character mover that slides on the ground
  PlayerBoardMainCamera.json       its camera

The levels place these as inactive siblings of the skater (tools/courses/build_courses.py)
and the level's variant switcher turns one of them on. The values below were tuned by
riding the courses headless and looking at the pictures.

Run from the repository root:  python3 tools/variants/make_variants.py
Edit this script, not the generated files.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from content import layer_mask, layer_numbers, r4, read_asset, write_asset  # noqa: E402

# Layer numbers of the project's physics settings (assets/ProjectSettings/Physics.json).
LAYERS = layer_numbers("make_variants")
# What the boards stand on: the course, never the rider's own layers.
GROUND_MASK = layer_mask(LAYERS, "Default", "Ground", "Obstacle", "KillGround")

# The rider template and where its feet stand: the skater's deck top (make_rider.py).
RIDER_TEMPLATE = "CharacterWobblejack"
RIDER_DECK_TOP = 0.115

COLORS = {
    "board": [0.16, 0.62, 0.92, 1], "boardEdge": [0.95, 0.95, 0.98, 1], "glow": [0.45, 1.0, 0.95, 1],
    "earlier": [0.62, 0.40, 0.90, 1], "ball": [1.0, 0.72, 0.20, 1], "ballStripe": [0.95, 0.30, 0.30, 1],
    "flat": [0.30, 0.78, 0.40, 1], "grip": [0.18, 0.18, 0.20, 1],
    # The skater's own colours (tools/rider/make_rider.py), for the figures that ride the
    # ball and the flat board.
    "skin": [0.98, 0.80, 0.66, 1], "shirt": [1.00, 0.55, 0.18, 1], "pants": [0.20, 0.32, 0.62, 1],
    "shoe": [0.96, 0.96, 0.94, 1], "cap": [0.16, 0.70, 0.62, 1],
}


def euler_from_up(d):
    """Euler degrees (engine order: Z, then X, then Y) of the rotation that turns +Y onto d."""
    n = math.sqrt(sum(c * c for c in d))
    x, y, z = (c / n for c in d)
    # Shortest arc from (0, 1, 0) to d as a quaternion.
    ax, ay, az = (z, 0.0, -x)  # (0,1,0) x d
    w = 1.0 + y
    if w < 1e-6:
        return (180.0, 0.0, 0.0)
    m = math.sqrt(ax * ax + ay * ay + az * az + w * w)
    qx, qy, qz, qw = ax / m, ay / m, az / m, w / m
    m02 = 2 * (qx * qz + qw * qy)
    m12 = 2 * (qy * qz - qw * qx)
    m22 = 1 - 2 * (qx * qx + qy * qy)
    m10 = 2 * (qx * qy + qw * qz)
    m11 = 1 - 2 * (qx * qx + qz * qz)
    return (math.degrees(math.asin(max(-1.0, min(1.0, -m12)))), math.degrees(math.atan2(m02, m22)),
            math.degrees(math.atan2(m10, m11)))


def limb(name, a, b, radius, color):
    """A capsule from point a to point b."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    centre = [(a[i] + b[i]) / 2 for i in range(3)]
    # The primitive capsule is 1 m across and 2 m tall.
    return visual(name, "Capsule", centre, (2 * radius, length / 2, 2 * radius), color, rotation=euler_from_up(d))


def rider_figure(deck):
    """A posed rider for the boards that carry no ragdoll: the skater's stance and colours in
    a dozen pieces, standing sideways on the deck (deck: its height in the parent's frame),
    knees a little bent, arms out for balance. It is a child of the board's drawn model, so
    it turns and leans with the board."""
    parts = []
    for side, z in (("Left", -1), ("Right", 1)):
        ankle, knee, hip = (0.0, 0.09, z * 0.21), (0.07, 0.47, z * 0.18), (0.0, 0.86, z * 0.1)
        shoulder, elbow, hand = (0.02, 1.40, z * 0.2), (0.08, 1.30, z * 0.44), (0.14, 1.26, z * 0.64)
        parts += [
            visual(side + "Shoe", "Box", (0.03, 0.045, z * 0.21), (0.26, 0.09, 0.11), "shoe"),
            limb(side + "Shin", ankle, knee, 0.07, "pants"),
            limb(side + "Thigh", knee, hip, 0.085, "pants"),
            limb(side + "UpperArm", shoulder, elbow, 0.055, "shirt"),
            limb(side + "ForeArm", elbow, hand, 0.05, "skin"),
        ]
    parts += [
        visual("Hips", "Box", (0.0, 0.9, 0.0), (0.2, 0.18, 0.32), "pants"),
        visual("Torso", "Box", (0.03, 1.2, 0.0), (0.22, 0.46, 0.36), "shirt", rotation=(0, 0, -6)),
        visual("Head", "Sphere", (0.05, 1.58, 0.0), (0.22, 0.24, 0.22), "skin"),
        visual("Cap", "Sphere", (0.04, 1.66, 0.0), (0.24, 0.12, 0.24), "cap"),
        visual("CapPeak", "Box", (0.15, 1.64, 0.0), (0.12, 0.02, 0.16), "cap"),
    ]
    return {"name": "RiderFigure", "position": r4((0, deck, 0)), "children": parts}


def visual(name, mesh, position, scale, color, rotation=(0, 0, 0), shadows=True):
    return {"name": name, "position": r4(position), "rotation": r4(rotation), "scale": r4(scale),
            "components": [
                {"type": "MeshFilter", "fields": {"mesh": mesh}},
                {"type": "MeshRenderer", "fields": {"color": COLORS[color], "castShadows": shadows}}]}


# ---------------------------------------------------------------------------
# The hovering cube board.

CUBE_SIZE = (0.56, 0.10, 1.10)   # m, the box: wide enough for the rider's stance, long like a snowboard
CUBE_MASS = 6.0                  # kg; the rider hangs on the kinematic anchor, not on the board

# Hover: the spring holds the box's mid-height plane at target - g / spring above the ground.
HOVER = {
    "hoverTargetHeight": 0.30,
    "hoverSpringStrength": 300.0,
    "hoverDamping": 26.0,
    "hoverRayDistance": 1.0,
}
HOVER_REST = HOVER["hoverTargetHeight"] - 9.81 / HOVER["hoverSpringStrength"]  # m, mid-plane above ground

CUBE_V12 = dict(HOVER, **{
    "maxMoveSpeed": 13.0,
    "acceleration": 5.0,
    "deceleration": 4.0,
    "airForwardAccelerationMultiplier": 0.3,
    "maxRotateSpeed": 60.0,
    "swipeRotateRange": 0.2,
    "airStrafeAcceleration": 10.0,
    "airMaxStrafeSpeed": 5.0,
    "lateralGripStrength": 6.0,
    "airLateralGripStrength": 2.0,
    "ripBoostUpwardSpeed": 3.0,
    "splineAssistForce": 8.0,
    # A low hop: the rider is carried by the feet alone, and the landing stops the board
    # within the hover travel (a few centimetres), so a higher hop lands on the slope
    # fast enough to fold the rider's knees and hips.
    "jumpHeight": 0.4,
    "airGravityMultiplier": 1.0,
    "groundCheckDistance": 0.2,
    "groundLayerMask": GROUND_MASK,
    # The forward rays see a rise before the board reaches it; on flat ground they add a
    # little constant lift that the spring absorbs.
    "forwardHoverRayAngle": 30.0,
    "forwardHoverRayDistance": 0.9,
    "forwardHoverLeadTime": 0.05,
    "forwardHoverStrength": 6.0,
    "forwardHoverDamping": 4.0,
    "forwardHoverVisualLeanMaxAngle": 8.0,
    "forwardHorizontalRayDistance": 0.8,
    "forwardHorizontalHoverStrength": 20.0,
    "maxLeanAngle": 18.0,
})


def cube_visual(color, extra=()):
    """The board's drawn model: a slab with a light rim and a glowing underside strip."""
    w, h, l = CUBE_SIZE
    return {"name": "Visual", "children": [
        visual("Slab", "Box", (0, 0, 0), (w, h, l), color),
        visual("RimLeft", "Box", (-w / 2 + 0.02, h / 2 + 0.005, 0), (0.04, 0.012, l * 0.96), "boardEdge"),
        visual("RimRight", "Box", (w / 2 - 0.02, h / 2 + 0.005, 0), (0.04, 0.012, l * 0.96), "boardEdge"),
        visual("Grip", "Box", (0, h / 2 + 0.003, 0), (w * 0.8, 0.006, l * 0.8), "grip"),
        visual("Glow", "Box", (0, -h / 2 - 0.004, 0), (w * 0.7, 0.008, l * 0.85), "glow", shadows=False),
    ] + list(extra)}


# ---- the cube board's curve sprays ---------------------------------------------------------
# Points under the visual model, so they turn with the heading and dip with the lean: one
# near each corner, hanging down under the hover gap. On the flat the box's mid-plane rests
# HOVER_REST above the road, but at speed down the slope it rides higher (about 0.43 m, with
# the controller still grounded), so the sphere reaches that far and a bit: deep into the
# road at rest, still touching while the board carves downhill, clear after a hop.
SPRAY_GROUND_LAYERS = layer_mask(LAYERS, "Default", "Ground")  # the road and plain ground
SPRAY_POINT_RADIUS = 0.18
SPRAY_POINT_DROP = 0.30          # m, the sphere's centre below the box's centre (reach 0.48 m)
SPRAY_POINT_INSET = (0.08, 0.20)  # m in from the box's sides and ends
SPRAY_HEIGHT = 0.03              # m, where the spray starts above the road at the rest height


def glow_spray(rate, speed, lifetime):
    """Light thrown back off the board's rail: the underside strip's glow, in small bright
    flecks that fall back and fade (drawn opaque: light added to the pale road would not show)."""
    return {"type": "ParticleSystem", "fields": {
        "playOnAwake": False, "looping": True, "rateOverTime": rate, "maxParticles": rate * 2,
        "shape": "Cone", "shapeAngle": 24, "shapeRadius": 0.04,
        "startLifetimeMin": lifetime[0], "startLifetimeMax": lifetime[1],
        "startSpeedMin": speed[0], "startSpeedMax": speed[1],
        "startSizeMin": 0.04, "startSizeMax": 0.09,
        "startColor": COLORS["glow"], "startColor2": COLORS["board"],
        "gravityModifier": 0.9, "drag": 1.5, "inheritVelocity": 0.45,
        "stretched": True, "lengthScale": 0.04, "additive": False,
        "endSizeScale": 1.6, "endAlpha": 0.0, "endTint": [0.85, 0.95, 1.0, 1]}}


def cube_curve_effect_points():
    """The curve sprays' points: a trigger sphere on the sensor layer (which meets only the
    course) that senses the ground, isolated so that it never changes how the board moves,
    and a spray thrown up and back, out from the board's side."""
    w, _, l = CUBE_SIZE
    x = w / 2 - SPRAY_POINT_INSET[0]
    z = l / 2 - SPRAY_POINT_INSET[1]
    y = -SPRAY_POINT_DROP
    spray_y = SPRAY_POINT_DROP - HOVER_REST + SPRAY_HEIGHT  # above the point's centre
    points = []
    for pz, n, spray in ((z, "Front", glow_spray(110, (2.5, 5.0), (0.3, 0.6))),
                         (-z, "Back", glow_spray(140, (3.5, 6.5), (0.25, 0.5)))):
        for sx, sn in ((-1, "Left"), (1, "Right")):
            points.append({"name": f"{n}{sn}Point", "layer": "Sensor", "position": r4((sx * x, y, pz)),
                           "components": [
                               {"type": "SphereCollider", "fields": {
                                   "radius": SPRAY_POINT_RADIUS, "center": [0, 0, 0], "isTrigger": True,
                                   "isolated": True}},
                               {"type": "CurveEffectPoint"}],
                           # +Z of the spray object: up 30 degrees, turned back and out from the side.
                           "children": [{"name": "Spray", "position": r4((0, spray_y, 0)),
                                         "rotation": [-30, sx * 140, 0], "components": [spray]}]})
    return points


def rider_entry():
    """The skater's body standing on the box, without its skateboard."""
    top = HOVER_REST + CUBE_SIZE[1] / 2
    return {"template": RIDER_TEMPLATE, "name": "Rider", "position": r4((0, top - RIDER_DECK_TOP + 0.005, 0)),
            # The skater's board and its board-reading effects stay off: the boards ride
            # without them.
            "overrides": {"Board": {"active": False},
                          ".": {"components": {"WobblejackCurveEffect": {"enabled": False},
                                               "WobblejackSoundController": {"enabled": False}}}}}


def cube_board(name, kind, controller_fields, anchor_fields, pose_fields, color):
    prefix = "PlayerCubeBoardV12." if kind == "v12" else ""
    ragdoll = {"ref": "Rider", "component": "Ragdoll"}
    board = {
        "name": "Board", "layer": "WobblejackBoard", "position": r4((0, HOVER_REST, 0)),
        "components": [
            {"type": "Rigidbody", "fields": {"mass": CUBE_MASS, "drag": 0.0, "angularDrag": 4.0}},
            {"type": "BoxCollider", "fields": {"size": r4(CUBE_SIZE), "friction": 0.0}},
            {"type": prefix + "PlayerCubeBoardController", "fields": dict(controller_fields, **{
                "visualTransform": "Board/Visual"})},
            {"type": prefix + "PlayerCubeBoardRagdollAnchor", "fields": dict(anchor_fields, ragdoll=ragdoll)},
            {"type": prefix + "PlayerCubeBoardRagdollPoseDriver", "fields": dict(pose_fields, **{
                "ragdoll": ragdoll,
                "stabilizer": {"ref": "Rider", "component": "RagdollStabilizer"},
                "settings": "CubeBoardRiderSettings"})},
        ],
        "children": [cube_visual(color)],
    }
    if kind == "v12":
        # The current board sprays on carves; the earlier one has no curve effect.
        board["components"].append({"type": prefix + "PlayerCubeBoardCurveEffect", "fields": {
            "groundLayer": SPRAY_GROUND_LAYERS, "minSpeed": 5.0, "minSteerInput": 0.3}})
        board["children"] = [cube_visual(color, cube_curve_effect_points())]
    return {"name": name, "components": [{"type": "Player"}], "children": [board, rider_entry()]}


CAMERA_V12 = {
    "type": "PlayerCubeBoardV12.PlayerCubeBoardCameraSettings",
    "fields": {
        "startOffset": [0, 3.2, -7.5], "startLookAtHeightBias": 1.2, "startStateDuration": 1.5,
        "offset": [0, 3.0, -6.5], "lookAtHeightBias": 1.2, "lookAtSideOffset": 1.2,
        "idleOffset": [0, 3.0, -6.5], "idleLookAtHeightBias": 1.2,
        "highSpeedOffset": [0, 3.4, -7.5], "highSpeedLookAtHeightBias": 1.4,
        "highSpeedEnterThreshold": 11.0, "highSpeedExitThreshold": 9.5,
        "bankTurnLookAtSideOffset": 1.8,
        "jumpOffset": [0, 3.6, -7.5], "jumpLookAtHeightBias": 1.2,
        "positionSmoothTime": 0.12, "lookAtSmoothTime": 0.1, "rotationSmoothTime": 0.25,
    },
}


# The earlier cube board: the same box and rider on a single hover ray from the body.
# It keeps its own higher hop.
CUBE_EARLIER = dict({k: v for k, v in CUBE_V12.items() if not k.startswith("forward")}, jumpHeight=0.8)

CAMERA_EARLIER = {
    "type": "PlayerCubeBoardCameraSettings",
    "fields": {"offset": [0, 3.0, -6.5], "lookAtHeightBias": 1.2, "positionSmoothTime": 0.12,
               "rotationSmoothTime": 0.25, "maxFollowSpeed": 30, "clampForwardOvershoot": True},
}

# ---------------------------------------------------------------------------
# The ball board and the flat board: simpler riders without a ragdoll.

BALL_RADIUS = 0.35


def ball_board():
    r = BALL_RADIUS
    board = {
        "name": "Board", "layer": "WobblejackBoard", "position": [0, round(r + 0.02, 3), 0],
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 5.0, "drag": 0.0, "angularDrag": 10.0}},
            {"type": "SphereCollider", "fields": {"radius": r, "friction": 0.2}},
            {"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
            {"type": "MeshRenderer", "fields": {"color": COLORS["ball"], "castShadows": True}},
            {"type": "PlayerBallBoardController", "fields": {
                "maxMoveSpeed": 12.0, "acceleration": 30, "deceleration": 3.0, "maxRotateSpeed": 80.0,
                "swipeRotateRange": 0.2, "jumpHeight": 1.2, "airGravityMultiplier": 1.5,
                "groundLayerMask": GROUND_MASK, "visualTransform": "Board/Visual", "debugApp": "DebugApp"}},
        ],
        "children": [{"name": "Visual", "children": [
            # A band round the ball's equator shows the heading while the ball rolls; the
            # rider stands on top, turning and leaning with the heading.
            visual("Band", "Cylinder", (0, 0, 0), (2 * r + 0.03, 0.03, 2 * r + 0.03), "ballStripe"),
            rider_figure(r),
        ]}],
        "scale": [2 * r, 2 * r, 2 * r],
    }
    # The ball's own mesh is drawn at the body's scale; keep the collider in metres instead.
    board.pop("scale")
    board["children"].insert(0, visual("Ball", "Sphere", (0, 0, 0), (2 * r, 2 * r, 2 * r), "ball"))
    board["components"] = [c for c in board["components"] if c["type"] not in ("MeshFilter", "MeshRenderer")]
    return {"name": "PlayerBallBoard", "components": [{"type": "Player"}], "children": [board]}


def flat_board():
    board = {
        "name": "Board", "layer": "WobblejackBoard", "position": [0, 0.02, 0],
        "components": [
            {"type": "CharacterMover", "fields": {"radius": 0.3, "height": 0.6, "center": [0, 0.3, 0],
                                                 "stepOffset": 0.25, "layerMask": GROUND_MASK}},
            {"type": "PlayerBoardController", "fields": {
                "maxMoveSpeed": 9.0, "acceleration": 8.0, "deceleration": 4.0, "maxRotateSpeed": 80.0,
                "swipeRotateRange": 0.2, "jumpHeight": 1.2, "terrainLayerMask": GROUND_MASK,
                "modelTransform": "Board/Model", "debugApp": "DebugApp"}},
        ],
        "children": [{"name": "Model", "children": [
            visual("Deck", "Box", (0, 0.06, 0), (0.4, 0.04, 1.1), "flat"),
            visual("Stripe", "Box", (0, 0.082, 0), (0.08, 0.006, 1.0), "boardEdge"),
            visual("Nose", "Box", (0, 0.09, 0.56), (0.36, 0.03, 0.08), "flat", rotation=(-20, 0, 0)),
            rider_figure(0.085),
        ]}],
    }
    return {"name": "PlayerBoard", "components": [{"type": "Player"}], "children": [board]}


# ---------------------------------------------------------------------------
# The cube-board rider's poses: the skater's stance, with turns and a crouch that stay
# tall, because on the cube board only the feet are carried and the legs hold the body
# up against the turns by themselves.

def pose(name, hips, spine, head, thigh, leg, arm, fore):
    bones = [("Hips", hips), ("Spine_1", spine), ("Spine_2", spine), ("Spine_3", spine), ("Head", head)]
    for side, s in (("Left", -1), ("Right", 1)):
        bones += [(side + "_Thigh", (thigh[0], 0, thigh[2] * s)), (side + "_Leg", leg),
                  (side + "_Arm", (arm[0], 0, arm[2] * s)), (side + "_ForeArm", fore), (side + "_Hand", (0, 0, 0))]
    return {"poseName": name, "bones": [{"boneName": b, "localEulerAngles": list(e)} for b, e in bones]}


CUBE_POSES = {"type": "RagdollPoseData", "fields": {"poses": [
    pose("CubeStand", (4, 90, 0), (0, 0, 0), (-4, 0, 0), (-8, 0, 10), (14, 0, 0), (-5, 0, 20), (-15, 0, 0)),
    pose("CubeCrouch", (12, 90, 0), (2, 0, 0), (-12, 0, 0), (-30, 0, 10), (45, 0, 0), (-20, 0, 30), (-25, 0, 0)),
    pose("CubeCarveLeft", (-2, 90, 0), (-2, 0, 0), (0, 0, 0), (-12, 0, 10), (20, 0, 0), (-5, 0, 55), (-20, 0, 0)),
    pose("CubeCarveRight", (8, 90, 0), (3, 0, 0), (-6, 0, 0), (-14, 0, 10), (22, 0, 0), (-15, 0, 45), (-25, 0, 0)),
    pose("CubeJump", (8, 90, 0), (2, 0, 0), (-6, 0, 0), (-24, 0, 12), (36, 0, 0), (-25, 0, 70), (-15, 0, 0)),
]}}


def cube_rider_settings():
    """The skater's settings asset with the cube-board rider's poses and a gentler hip lean."""
    fields = dict(read_asset("WobblejackSettings")["fields"])
    fields.update({"poseData": "CubeBoardPoseData", "standPoseName": "CubeStand", "crouchPoseName": "CubeCrouch",
                   "steerLeftPoseName": "CubeCarveLeft", "steerRightPoseName": "CubeCarveRight",
                   "jumpPoseName": "CubeJump", "idlePoseName": "", "maxLeanAngle": 10.0})
    return {"type": "WobblejackSettings", "fields": fields}


def camera(name, follower_type, settings, extra_fields=None):
    fields = {"settings": settings} if settings else {}
    fields.update(extra_fields or {})
    return {"name": name, "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 60}},
        {"type": "AudioListener"},
        {"type": "CameraShaker"},
        {"type": follower_type, "fields": fields},
    ]}


def write(name, data, header):
    write_asset(name, data, header, "Written by tools/variants/make_variants.py; edit the script, not this file.")


def main():
    write("CubeBoardPoseData", CUBE_POSES, "The cube-board rider's poses: per-bone local rotations in degrees.")
    write("CubeBoardRiderSettings", cube_rider_settings(), "The skater's settings with the cube-board rider's poses.")
    write("PlayerCubeBoardV12",
          cube_board("PlayerCubeBoard_v1.2", "v12", CUBE_V12,
                     {"hipBoneName": "Hips"}, {}, "board"),
          "The hovering cube board with the ragdoll rider on it.")
    write("PlayerCubeBoardMainCameraV12",
          camera("PlayerCubeBoardMainCamera_v1.2", "PlayerCubeBoardV12.PlayerCubeBoardCameraFollower",
                 "CubeBoardCameraSettingsV12", {"debugApp": "DebugApp"}),
          "The hovering cube board's follow camera (its target is set by the level).")
    write("CubeBoardCameraSettingsV12", CAMERA_V12, "Tuning of the hovering cube board's follow camera.")
    write("PlayerCubeBoard",
          cube_board("PlayerCubeBoard", "earlier", CUBE_EARLIER, {}, {}, "earlier"),
          "The earlier cube board (one hover ray) with the ragdoll rider on it.")
    write("PlayerCubeBoardMainCamera",
          camera("PlayerCubeBoardMainCamera", "PlayerCubeBoardCameraFollower", "CubeBoardCameraSettings"),
          "The earlier cube board's follow camera (its target is set by the level).")
    write("CubeBoardCameraSettings", CAMERA_EARLIER, "Tuning of the earlier cube board's follow camera.")
    plain_camera = {"offset": [0, 3.0, -6.5], "lookAtHeightBias": 1.0, "positionSmoothTime": 0.15,
                    "rotationSmoothTime": 0.25}
    write("PlayerBallBoard", ball_board(), "The ball board: a rolling sphere.")
    write("PlayerBallBoardMainCamera",
          camera("PlayerBallBoardMainCamera", "PlayerBallBoardCameraFollower", None, plain_camera),
          "The ball board's follow camera (its target is set by the level).")
    write("PlayerBoard", flat_board(), "The flat board: a character mover that slides on the ground.")
    write("PlayerBoardMainCamera",
          camera("PlayerBoardMainCamera", "PlayerBoardCameraFollower", None, plain_camera),
          "The flat board's follow camera (its target is set by the level).")


if __name__ == "__main__":
    main()
