#!/usr/bin/env python3
"""Writes the rider's content: the "CharacterWobblejack" template, its settings assets,
its pose library, its materials and the "RagdollTestScene" template, all under assets/.

The body follows standard anthropometric segment tables for a rider of height H and
mass M (fractions of M and H). Run from anywhere: python3 tools/rider/make_rider.py
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

H = 1.70   # m, rider height
M = 60.0   # kg, rider mass

# ---- rotations in the engine's convention (Euler: Z, then X, then Y; a * b applies b first) ----


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by + ay * bw + az * bx - ax * bz,
            aw * bz + az * bw + ax * by - ay * bx,
            aw * bw - ax * bx - ay * by - az * bz)


def axis_angle(axis, deg):
    r = math.radians(deg) / 2
    n = math.sqrt(sum(c * c for c in axis))
    return tuple(c / n * math.sin(r) for c in axis) + (math.cos(r),)


def euler(x, y, z):
    return qmul(axis_angle((0, 1, 0), y), qmul(axis_angle((1, 0, 0), x), axis_angle((0, 0, 1), z)))


def rotate(q, v):
    x, y, z, w = q
    u = (x, y, z)

    def cross(a, b):
        return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])

    t = tuple(2 * c for c in cross(u, v))
    c2 = cross(u, t)
    return tuple(v[i] + t[i] * w + c2[i] for i in range(3))


def qinv(q):
    return (-q[0], -q[1], -q[2], q[3])


def to_euler(q):
    """Euler degrees (x, y, z) with euler(x, y, z) == q."""
    x, y, z, w = q
    m02 = 2 * (x * z + w * y)
    m12 = 2 * (y * z - w * x)
    m22 = 1 - 2 * (x * x + y * y)
    m10 = 2 * (x * y + w * z)
    m11 = 1 - 2 * (x * x + z * z)
    ex = math.degrees(math.asin(max(-1.0, min(1.0, -m12))))
    ey = math.degrees(math.atan2(m02, m22))
    ez = math.degrees(math.atan2(m10, m11))
    return (ex, ey, ez)


def add(a, b):
    return tuple(a[i] + b[i] for i in range(3))


def r3(v):
    return [round(c, 4) for c in v]


# ---- body plan --------------------------------------------------------------------------
# Segment figures (fractions of M and H).
MASS = {
    "head": 0.081, "trunk": 0.497, "upperArm": 0.028, "foreArm": 0.016, "hand": 0.006,
    "thigh": 0.100, "shank": 0.0465, "foot": 0.0145,
}
# Of the trunk: the pelvis with the lower abdomen is the heaviest piece, which also lets the
# hips hold the body upright against the legs.
TRUNK_SPLIT = {"Hips": 0.415, "Spine_1": 0.18, "Spine_2": 0.195, "Spine_3": 0.21}

THIGH = 0.245 * H
SHANK = 0.246 * H
FOOT_LENGTH = 0.152 * H
FOOT_HEIGHT = 0.039 * H
UPPER_ARM = 0.186 * H * 0.95   # shoulder joint to elbow (the table's figure includes the shoulder cap)
FORE_ARM = 0.146 * H
HAND = 0.108 * H
SHOULDER_TO_HIP = 0.29 * H
HEAD_NECK = 0.18 * H

HIP_HALF_WIDTH = 0.09      # m, hip joint from the pelvis centre
SHOULDER_HALF_WIDTH = 0.19 # m
LEG_SPLAY = 10.0           # degrees each leg leans out, so the feet stand on the trucks
ARM_SPLAY = 12.0           # degrees the arms hang out from the body

# The stand: local Euler degrees of each bone relative to its parent. The pose library's
# stand pose holds these angles; the rider is built in them plus the settling below (so
# joint limits are measured from the stance it rests in). Knees nearly straight: a bent
# knee under the body's weight asks more of the leg springs than the 0.02 s step lets them
# give without ringing. Per side: s = -1 left, +1 right.
STAND = {
    "Hips": (4, 90, 0), "Spine": (0, 0, 0), "Head": (-4, 0, 0),
    "Thigh": (-6, 0, LEG_SPLAY), "Leg": (4, 0, 0),
    "Arm": (-5, 0, 20), "ForeArm": (-15, 0, 0), "Hand": (0, 0, 0),
}
# The stabiliser holds each bone with a spring, so under its own weight the body settles a
# little away from the stand: the arms hang lower, the back and knees give a few degrees.
# The body is built in that settled stance (measured on flat ground), so that it spawns at
# rest instead of sagging into it, swinging its arms, for the first seconds. The pose
# library keeps the stand itself as the targets.
LOAD_SAG = {
    "Spine_1": (2.8, 0, 0), "Spine_2": (1.8, 0, 0), "Spine_3": (1.5, 0, 0), "Head": (1.1, 0, 0),
    "Thigh": (-0.6, 0, 0), "Leg": (3, 0, 0),
    "Arm": (-2.5, -1.4, -11.8), "ForeArm": (5, -0.2, -4.4), "Hand": (3, 0, -1.7),
}


def stand_local(name, s=1, bone_name=None):
    """The build rotation of a bone: its stand angles plus the settling (per side s)."""
    x, y, z = STAND[name]
    dx, dy, dz = LOAD_SAG.get(bone_name or name, (0, 0, 0))
    return (x + dx, (y + dy) * s, (z + dz) * s)


# The spine carries the upper body mostly on its joint limits: each vertebra group bends
# only a little (the stabiliser's torque on these short bones is small against the weight
# above them), so the back stays a back instead of folding over.
SPINE_TWIST = (-10, 10)
SPINE_SWING = 8
NECK_TWIST = (-15, 20)
# Trunk boxes (width, height, depth): deep and as tall as they can be without reaching the
# bone after the next one, which gives them the inertia to carry the weight above.
BELLY = (0.28, 0.22, 0.20)   # Spine_1, from 0.02 above its joint (clear of the thighs in a crouch)
WAIST = (0.30, 0.26, 0.23)   # Spine_2, centred on its joint band
CHEST = (0.32, 0.26, 0.24)   # Spine_3, narrow enough for the arms to hang clear


# Board: a deck about 0.8 x 0.2 m standing 0.1 m above the ground, wheels 0.36 m apart.
BOARD_LENGTH = 0.80
BOARD_WIDTH = 0.21
DECK_TOP = 0.115
WHEEL_RADIUS = 0.028
TRUCK_SPACING = 0.36
BOARD_MASS = 3.5  # with trucks and wheels

# Colours: a friendly palette, readable at phone size.
COLORS = {
    "skin": [0.98, 0.80, 0.66, 1], "shirt": [1.00, 0.55, 0.18, 1], "shirtDark": [0.90, 0.42, 0.12, 1],
    "pants": [0.20, 0.32, 0.62, 1], "shoe": [0.96, 0.96, 0.94, 1], "cap": [0.16, 0.70, 0.62, 1],
    "deck": [0.85, 0.20, 0.28, 1], "grip": [0.18, 0.18, 0.20, 1], "wheel": [1.00, 0.86, 0.25, 1],
    "truck": [0.70, 0.72, 0.76, 1], "eye": [0.12, 0.12, 0.14, 1],
}

# Physics layers the rider uses (named in assets/ProjectSettings/Physics.json).
BODY_LAYER = "Wobblejack"
SPINE_LAYER = "WobblejackSpine"
BOARD_LAYER = "WobblejackBoard"
HITCUBE_LAYER = "CollisionHitCube"
GUARD_LAYER = "SphereGuard"
# The rider's hit cubes ("CollisionHitCube") meet only the level's death cubes on the same
# layer; the project's collision matrix keeps them off everything else.
# Layer numbers of the project's physics settings (assets/ProjectSettings/Physics.json).
LAYERS = {"Default": 0, "Ground": 3, "Obstacle": 6, "Goal": 7, "WobblejackBoard": 8, "Wobblejack": 9,
          "WobblejackSpine": 10, "CollisionHitCube": 11, "SphereGuard": 12, "KillGround": 13, "Sensor": 14}
# The ground sensors sit on "Sensor", which meets only the course.
SENSOR_LAYER = "Sensor"
# What the ground sensors count as ground: the course layers (never the rider's own).
GROUND_LAYERS = sum(1 << LAYERS[n] for n in ("Default", "Ground", "Obstacle", "KillGround"))

# What the rider can hit with a sound: obstacles and walls (not the road, whose seams the
# wheels knock against all the time, and never its own body).
HIT_LAYERS = sum(1 << LAYERS[n] for n in ("Default", "Obstacle", "CollisionHitCube"))


def joint(connected, twist, swing1, swing2, breakForce, breakTorque, axis=(1, 0, 0), swingAxis=(0, 1, 0)):
    """A character joint to `connected` with limits in degrees from the rest pose."""
    return {"type": "CharacterJoint", "fields": {
        "connectedBody": {"ref": connected, "component": "Rigidbody"},
        "axis": list(axis), "swingAxis": list(swingAxis),
        "lowTwistLimit": twist[0], "highTwistLimit": twist[1],
        "swing1Limit": swing1, "swing2Limit": swing2,
        "breakForce": breakForce, "breakTorque": breakTorque,
    }}


# Angular drag per body group: extra damping that cannot overshoot, where the stabiliser's
# own damping (explicit at 50 Hz) would. The spine and head need the most: each is driven
# toward its parent's current rotation, and with less drag their sideways sway fed itself
# and grew until the neck hit its limits.
ANGULAR_DRAG = {"Hips": 5.7, "Spine": 25, "Head": 25, "Thigh": 1.4, "Leg": 1.4, "Foot": 8.0,
                "Arm": 15, "ForeArm": 20, "Hand": 25}
SHOE = 0.75  # kg, a skate shoe on each foot


def body(mass, drag=0.05, angularDrag=3.0):
    return {"type": "Rigidbody", "fields": {
        "mass": round(mass, 3), "drag": drag, "angularDrag": angularDrag,
        "interpolation": 1, "collisionDetectionMode": 2,  # Interpolate, ContinuousDynamic
    }}


def capsule(radius, height, center, direction=1, friction=0.8):
    return {"type": "CapsuleCollider", "fields": {
        "radius": radius, "height": height, "center": r3(center), "direction": direction, "friction": friction}}


def box(size, center, friction=0.8):
    return {"type": "BoxCollider", "fields": {"size": r3(size), "center": r3(center), "friction": friction}}


def sphere(radius, center=(0, 0, 0), trigger=False):
    return {"type": "SphereCollider", "fields": {"radius": radius, "center": r3(center), "isTrigger": trigger}}


def visual(name, mesh, position, scale, color, rotation=(0, 0, 0), shadows=True):
    return {"name": name, "position": r3(position), "rotation": r3(rotation), "scale": r3(scale),
            "components": [
                {"type": "MeshFilter", "fields": {"mesh": mesh}},
                {"type": "MeshRenderer", "fields": {"color": COLORS[color], "castShadows": shadows}},
            ]}


def capsule_visual(name, radius, height, center, color):
    # The primitive capsule is 1 m across and 2 m tall.
    return visual(name, "Capsule", center, (2 * radius, height / 2, 2 * radius), color)


def part():
    return {"type": "RagdollPart", "fields": {"ragdollSettings": "RagdollSettings"}}


def bone(name, layer, position, rotation, components, children):
    group = name.split("_")[-1] if name.startswith(("Left_", "Right_")) else name.split("_")[0]
    for c in components:
        if c["type"] == "Rigidbody" and group in ANGULAR_DRAG:
            c["fields"]["angularDrag"] = ANGULAR_DRAG[group]
    return {"name": name, "layer": layer, "position": r3(position), "rotation": r3(rotation),
            "components": components, "children": children}


def arm(side):
    # Only the upper arm feels impacts: a hand or forearm that brushes the road as the rider
    # leans or catches a wobble is no crash (every part dies on any contact outside the
    # body), while a hard knock on the arm still breaks it off at the shoulder.
    s = -1 if side == "Left" else 1
    ua, fa, hd = MASS["upperArm"] * M, MASS["foreArm"] * M, MASS["hand"] * M
    hand = bone(f"{side}_Hand", BODY_LAYER, (0, -FORE_ARM, 0), stand_local("Hand", s),
                [body(hd), box((0.045, HAND * 0.85, 0.09), (0, -HAND * 0.42, 0)),
                 joint(f"Hips/Spine_1/Spine_2/Spine_3/{side}_Arm/{side}_ForeArm", (-60, 60), 20, 30, 1500, 150)],
                [visual("Visual", "Box", (0, -HAND * 0.42, 0), (0.045, HAND * 0.85, 0.09), "skin")])
    fore = bone(f"{side}_ForeArm", BODY_LAYER, (0, -UPPER_ARM, 0), stand_local("ForeArm", s),
                [body(fa), capsule(0.04, FORE_ARM, (0, -FORE_ARM / 2, 0)),
                 joint(f"Hips/Spine_1/Spine_2/Spine_3/{side}_Arm", (-140, 5), 45, 5, 2500, 250)],
                [capsule_visual("Visual", 0.04, FORE_ARM, (0, -FORE_ARM / 2, 0), "skin"), hand])
    upper = bone(f"{side}_Arm", BODY_LAYER, (s * SHOULDER_HALF_WIDTH, 0.12, 0), stand_local("Arm", s),
                 [body(ua), capsule(0.047, UPPER_ARM, (0, -UPPER_ARM / 2, 0)), part(),
                  joint("Hips/Spine_1/Spine_2/Spine_3", (-120, 45), 60, 80, 3000, 400)],
                 [capsule_visual("Visual", 0.05, UPPER_ARM, (0, -UPPER_ARM / 2, 0), "shirt"), fore])
    return upper


def leg(side):
    s = -1 if side == "Left" else 1
    # The foot stands flat on the deck: its rotation undoes the hips' pitch and the leg's.
    chain = qmul(euler(STAND["Hips"][0], 0, 0), qmul(euler(*stand_local("Thigh", s)), euler(*stand_local("Leg", s))))
    foot_rotation = to_euler(qinv(chain))
    th, sh, ft = MASS["thigh"] * M, MASS["shank"] * M, MASS["foot"] * M + SHOE
    foot_center = (0, -FOOT_HEIGHT / 2, FOOT_LENGTH / 2 - 0.055)
    foot_size = (0.095, FOOT_HEIGHT, FOOT_LENGTH)
    foot = bone(f"{side}_Foot", BODY_LAYER, (0, -SHANK, 0), foot_rotation,
                [body(ft), box(foot_size, foot_center, friction=1.0),
                 joint(f"Hips/{side}_Thigh/{side}_Leg", (-25, 40), 15, 15, 9000, 900)],
                [visual("Visual", "Box", foot_center, foot_size, "shoe")])
    knee_sensor = {"name": f"{side}_KneeSensor", "layer": SENSOR_LAYER, "components": [
        sphere(0.075, trigger=True),
        {"type": "GroundPenetrationDetector", "fields": {"groundLayers": GROUND_LAYERS}}]}
    shank = bone(f"{side}_Leg", BODY_LAYER, (0, -THIGH, 0), stand_local("Leg", s),
                 [body(sh), capsule(0.055, SHANK, (0, -SHANK / 2, 0)),
                  joint(f"Hips/{side}_Thigh", (-12, 125), 5, 5, 9000, 900)],
                 [capsule_visual("Visual", 0.055, SHANK, (0, -SHANK / 2, 0), "pants"), knee_sensor, foot])
    thigh = bone(f"{side}_Thigh", BODY_LAYER, (s * HIP_HALF_WIDTH, 0, 0), stand_local("Thigh", s),
                 [body(th), capsule(0.075, THIGH, (0, -THIGH / 2, 0)),
                  joint("Hips", (-100, 30), 30, 40, 9000, 900)],
                 [capsule_visual("Visual", 0.075, THIGH, (0, -THIGH / 2, 0), "pants"), shank])
    return thigh


def trunk():
    trunk_mass = MASS["trunk"] * M
    spine_rise = [0.10, 0.13, 0.14]            # Hips->Spine_1->Spine_2->Spine_3 origins
    shoulders_above_spine3 = SHOULDER_TO_HIP - sum(spine_rise)
    head_len = HEAD_NECK * 0.92
    head = bone("Head", SPINE_LAYER, (0, shoulders_above_spine3 + 0.03, 0), stand_local("Head"),
                [body(MASS["head"] * M), capsule(0.10, head_len, (0, head_len / 2, 0.01)), part(),
                 joint("Hips/Spine_1/Spine_2/Spine_3", NECK_TWIST, 35, 15, 4000, 600)],
                [capsule_visual("Neck", 0.05, 0.12, (0, 0.04, 0), "skin"),
                 visual("Visual", "Sphere", (0, head_len * 0.6, 0.01), (0.23, 0.26, 0.24), "skin"),
                 visual("Cap", "Sphere", (0, head_len * 0.86, -0.01), (0.245, 0.17, 0.255), "cap"),
                 visual("Brim", "Box", (0, head_len * 0.82, 0.13), (0.18, 0.02, 0.1), "cap"),
                 visual("LeftEye", "Sphere", (-0.045, head_len * 0.62, 0.115), (0.03, 0.035, 0.02), "eye"),
                 visual("RightEye", "Sphere", (0.045, head_len * 0.62, 0.115), (0.03, 0.035, 0.02), "eye"),
                 {"name": "HeadHitCube", "layer": HITCUBE_LAYER, "components": [
                     box((0.24, 0.26, 0.25), (0, head_len * 0.58, 0.01)) | {"fields": {
                         "size": r3((0.24, 0.26, 0.25)), "center": r3((0, head_len * 0.58, 0.01)), "isTrigger": True}},
                     {"type": "CollisionHitCubeDeathDetector"}]}])
    spine3 = bone("Spine_3", SPINE_LAYER, (0, spine_rise[2], 0), stand_local("Spine", 1, "Spine_3"),
                  [body(trunk_mass * TRUNK_SPLIT["Spine_3"]), box(CHEST, (0, 0.12, 0)), part()] +
                  [joint("Hips/Spine_1/Spine_2", SPINE_TWIST, SPINE_SWING, SPINE_SWING, 9000, 900)],
                  [visual("Visual", "Box", (0, 0.095, 0), (CHEST[0], 0.19, CHEST[2]), "shirt"),
                   {"name": "ChestHitCube", "layer": HITCUBE_LAYER, "components": [
                       {"type": "BoxCollider", "fields": {"size": r3((0.30, 0.14, 0.24)),
                                                          "center": r3((0, 0.08, 0)), "isTrigger": True}},
                       {"type": "CollisionHitCubeTimeDeathDetector"}]},
                   arm("Left"), arm("Right"), head])
    spine2 = bone("Spine_2", SPINE_LAYER, (0, spine_rise[1], 0), stand_local("Spine", 1, "Spine_2"),
                  [body(trunk_mass * TRUNK_SPLIT["Spine_2"]), box(WAIST, (0, 0.07, 0)), part(),
                   joint("Hips/Spine_1", SPINE_TWIST, SPINE_SWING, SPINE_SWING, 9000, 900)],
                  [visual("Visual", "Box", (0, 0.07, 0), WAIST, "shirtDark"),
                   {"name": "RecoverySphere", "layer": SENSOR_LAYER, "components": [
                       sphere(0.24, trigger=True),
                       {"type": "RecoveryTriggerSphere", "fields": {"groundLayers": GROUND_LAYERS}}]},
                   spine3])
    spine1 = bone("Spine_1", SPINE_LAYER, (0, spine_rise[0], 0), stand_local("Spine", 1, "Spine_1"),
                  [body(trunk_mass * TRUNK_SPLIT["Spine_1"]), box(BELLY, (0, 0.13, 0)), part(),
                   joint("Hips", SPINE_TWIST, SPINE_SWING, SPINE_SWING, 9000, 900)],
                  [visual("Visual", "Box", (0, 0.13, 0), BELLY, "shirt"), spine2])
    guard = {"name": "SphereGuard", "layer": GUARD_LAYER, "position": [0, 0.05, 0], "components": [
        sphere(0.5)], "children": [
        {"name": "Visual", "scale": [1.0, 1.0, 1.0], "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
            {"type": "MeshRenderer", "fields": {"color": [0.55, 0.85, 1.0, 0.25], "castShadows": False}}]}]}
    return spine1, guard


# ---- effects: the board trail and the curve sprays --------------------------------------
# The ground the sprays count: the road and the level's plain ground (not obstacles, not the lava).
SPRAY_GROUND_LAYERS = (1 << LAYERS["Default"]) | (1 << LAYERS["Ground"])
# Spray points near the wheels, one per wheel; the sphere reaches just below the wheels'
# contact so that a board rolling on the ground touches with all four.
SPRAY_POINT_RADIUS = 0.06
SPRAY_POINT_HEIGHT = 0.03


def board_trail():
    """A flat ribbon on the road behind the tail: the line the board took. Its width and
    opacity follow the board's speed (BoardTrailEffect); along its length it narrows to
    nothing and deepens from sky blue to the cap's teal."""
    return {"name": "Trail", "position": [0, 0.04, -BOARD_LENGTH / 2 + 0.05], "components": [
        {"type": "TrailRenderer", "fields": {
            "time": 1.6, "widthMultiplier": 0.1, "minVertexDistance": 0.12, "alignment": "Flat",
            "widthCurve": [[0, 1], [0.6, 0.75], [1, 0]],
            "colorGradient": {"colorKeys": [{"color": [0.35, 0.85, 0.95], "time": 0},
                                            {"color": [0.3, 0.9, 0.8], "time": 0.35},
                                            {"color": COLORS["cap"][:3], "time": 1}],
                              "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]}}},
        {"type": "BoardTrailEffect", "fields": {"settings": "WobblejackSettings"}}]}


def grit_spray():
    """Grit and dust thrown back off the board's edge: earthy brown against the light road,
    puffing up and fading as it falls back."""
    return {"type": "ParticleSystem", "fields": {
        "playOnAwake": False, "looping": True, "rateOverTime": 130, "maxParticles": 260,
        "shape": "Cone", "shapeAngle": 28, "shapeRadius": 0.04,
        "startLifetimeMin": 0.4, "startLifetimeMax": 0.8, "startSpeedMin": 2.5, "startSpeedMax": 5.5,
        "startSizeMin": 0.05, "startSizeMax": 0.12,
        "startColor": [0.55, 0.40, 0.26, 1.0], "startColor2": [0.42, 0.33, 0.25, 0.95],
        "gravityModifier": 1.0, "drag": 1.8, "inheritVelocity": 0.45,
        "endSizeScale": 2.4, "endAlpha": 0.0, "endTint": [0.85, 0.8, 0.78, 1]}}


def spark_spray():
    """Sparks off the tail: short, hot streaks (drawn opaque: light added to the pale road
    would not show)."""
    return {"type": "ParticleSystem", "fields": {
        "playOnAwake": False, "looping": True, "rateOverTime": 90, "maxParticles": 160,
        "shape": "Cone", "shapeAngle": 20, "shapeRadius": 0.02,
        "startLifetimeMin": 0.18, "startLifetimeMax": 0.4, "startSpeedMin": 4.0, "startSpeedMax": 7.5,
        "startSizeMin": 0.035, "startSizeMax": 0.06,
        "startColor": [1.0, 0.78, 0.2, 1], "startColor2": [1.0, 0.5, 0.1, 1],
        "gravityModifier": 0.9, "drag": 1.0, "inheritVelocity": 0.45,
        "stretched": True, "lengthScale": 0.05, "additive": False,
        "endSizeScale": 0.5, "endAlpha": 0.2, "endTint": [0.9, 0.3, 0.1, 1]}}


def curve_effect_points():
    """The curve sprays' points, one near each wheel: a trigger sphere that senses the
    ground (on the sensor layer, which meets only the course) and a spray thrown up and
    back, out from the board's side: grit at the front wheels, sparks at the back."""
    half = TRUCK_SPACING / 2
    points = []
    for z, n, spray in ((half, "Front", grit_spray()), (-half, "Back", spark_spray())):
        for sx, sn in ((-1, "Left"), (1, "Right")):
            # +Z of the spray object: up 30 degrees, turned back and out from the board's side.
            points.append({"name": f"{n}{sn}Point", "layer": SENSOR_LAYER,
                           "position": r3((sx * (BOARD_WIDTH / 2 - 0.01), SPRAY_POINT_HEIGHT, z)),
                           # Isolated: a sensor for an effect must not change how the rider moves.
                           "components": [sphere(SPRAY_POINT_RADIUS, trigger=True) | {"fields": {
                               "radius": SPRAY_POINT_RADIUS, "center": [0, 0, 0], "isTrigger": True, "isolated": True}},
                               {"type": "CurveEffectPoint"}],
                           "children": [{"name": "Spray", "rotation": [-30, sx * 140, 0], "components": [spray]}]})
    return {"name": "CurveEffectPointManager", "children": points}


def board_object():
    half = TRUCK_SPACING / 2
    deck_thickness = 0.02
    collider_height = DECK_TOP
    children = [
        visual("Deck", "Box", (0, DECK_TOP - deck_thickness / 2, 0), (BOARD_WIDTH, deck_thickness, BOARD_LENGTH), "deck"),
        visual("Grip", "Box", (0, DECK_TOP + 0.001, 0), (BOARD_WIDTH * 0.92, 0.004, BOARD_LENGTH * 0.9), "grip"),
        visual("NoseKick", "Box", (0, DECK_TOP + 0.012, BOARD_LENGTH / 2 + 0.03), (BOARD_WIDTH * 0.9, 0.02, 0.08),
               "deck", rotation=(-18, 0, 0)),
        visual("TailKick", "Box", (0, DECK_TOP + 0.012, -BOARD_LENGTH / 2 - 0.03), (BOARD_WIDTH * 0.9, 0.02, 0.08),
               "deck", rotation=(18, 0, 0)),
    ]
    for z, n in ((half, "Front"), (-half, "Back")):
        children.append(visual(f"{n}Truck", "Box", (0, WHEEL_RADIUS + 0.03, z), (0.16, 0.035, 0.04), "truck"))
        for x, sn in ((-0.075, "Left"), (0.075, "Right")):
            children.append(visual(f"{n}{sn}Wheel", "Cylinder", (x, WHEEL_RADIUS, z),
                                   (2 * WHEEL_RADIUS, 0.0175, 2 * WHEEL_RADIUS), "wheel", rotation=(0, 0, 90)))
    children.append(board_trail())
    children.append(curve_effect_points())
    children.append({"name": "FloorSensor", "layer": SENSOR_LAYER, "position": [0, 0.0, 0], "components": [
        sphere(0.06, trigger=True),
        {"type": "SphereGravityChecker", "fields": {"groundLayers": GROUND_LAYERS}}]})
    return {"name": "Board", "layer": BOARD_LAYER, "position": [0, 0, 0], "components": [
        body(BOARD_MASS, drag=0.02, angularDrag=3.0),
        # Ground to deck top in one box: the wheels are only drawn.
        {"type": "BoxCollider", "fields": {"size": r3((BOARD_WIDTH, collider_height, BOARD_LENGTH)),
                                           "center": r3((0, collider_height / 2, 0)), "friction": 0.15}},
        {"type": "WobblejackBoardConnector"}], "children": children}


def rider():
    spine1, guard = trunk()
    # Hips placed so that the soles stand on the deck, the ankles behind the board's centre
    # line (toes over the edge): the stance then presses on the middle of the deck. With the
    # ankles nearer the middle the load sat on the toe-side edge, and the board rocked on
    # its long edges.
    hips_q = euler(*STAND["Hips"])
    ankles = []
    for side in (-1, 1):
        thigh_q = qmul(hips_q, euler(*stand_local("Thigh", side)))
        leg_q = qmul(thigh_q, euler(*stand_local("Leg", side)))
        knee = add(rotate(hips_q, (side * HIP_HALF_WIDTH, 0, 0)), rotate(thigh_q, (0, -THIGH, 0)))
        ankles.append(add(knee, rotate(leg_q, (0, -SHANK, 0))))
    ankle_y = ankles[0][1]
    ankle_x = ankles[0][0]
    hips_height = DECK_TOP + FOOT_HEIGHT - ankle_y
    ankle_behind = 0.07  # m
    hips_rotation = STAND["Hips"]
    hips_mass = MASS["trunk"] * M * TRUNK_SPLIT["Hips"]
    hips = bone("Hips", BODY_LAYER, (-ankle_behind - ankle_x, hips_height, 0), hips_rotation,
                [body(hips_mass), box((0.32, 0.20, 0.20), (0, 0.04, 0))],
                [visual("Visual", "Box", (0, 0.04, 0), (0.32, 0.20, 0.20), "pants"),
                 visual("Belt", "Box", (0, 0.13, 0), (0.33, 0.03, 0.205), "grip"),
                 spine1, leg("Left"), leg("Right"), guard])
    return {
        "name": "CharacterWobblejack",
        "components": [
            {"type": "Ragdoll", "fields": {"ragdollSettings": "RagdollSettings", "deathDetectionDelay": 1.0}},
            {"type": "RagdollStabilizer", "fields": {
                "ragdoll": {"ref": ".", "component": "Ragdoll"},
                "hipsRigidbody": {"ref": "Hips", "component": "Rigidbody"},
                "ragdollSettings": "RagdollSettings"}},
            {"type": "RagdollSphereContainer", "fields": {
                "sphereGuard": "Hips/SphereGuard", "ragdoll": {"ref": ".", "component": "Ragdoll"}}},
            # Beside the skater controller, which the level adds with the rider's settings.
            # At riding speed the board turns hard on a small lean (a tenth of the full lean
            # is a sharp bend at 12 m/s), so a carve sprays from a lean of 0.08 on.
            {"type": "WobblejackCurveEffect", "fields": {
                "settings": "WobblejackSettings", "groundLayer": SPRAY_GROUND_LAYERS,
                "minSpeed": 5.0, "minSteerInput": 0.08}},
            # Sound only: reads the skater controller (added by the level) and the ragdoll,
            # adds no body or collider. The air loop follows the floor sensor (no floor ray).
            {"type": "WobblejackSoundController", "fields": {
                "ragdoll": {"ref": ".", "component": "Ragdoll"},
                "seSettings": "WobblejackSeSettings",
                "hitObstacleLayers": HIT_LAYERS,
                # On the recorded clearing rides the board's speed wobbles by up to 80 m/s²
                # from step to step; only the hard jolts (120-350 m/s², none to two a ride)
                # sound as a snag.
                "snagDecelThreshold": 120.0,
                "snagCooldown": 1.0}},
        ],
        "children": [hips, board_object()],
    }


# ---- settings and poses -------------------------------------------------------------------

def ragdoll_settings():
    return {"type": "RagdollSettings", "fields": {
        "ragdollDeathMaterial": "Materials/RiderDeath",
        "ragdollDeathSparkEffectTemplate": "Effects/RagdollDeathSpark",
        # Gains tuned on the rider: the hips run at ten times these, the spine at five.
        "ragdollUprightTorque": 453.0,
        "ragdollAngularDamping": 2.9,
        "lowerBodyTorqueMultiplier": 10.6,
        "upperBodyTorqueMultiplier": 0.83,
        # The rider's own body (board, body and spine layers) never breaks its arms.
        "ragdollArmPartBreakIgnoreLayerMask": (1 << LAYERS["WobblejackBoard"]) | (1 << LAYERS["Wobblejack"]) |
                                              (1 << LAYERS["WobblejackSpine"]),
        # Impulses (kg m/s) on every body: the lightest parts fly fastest.
        "ragdollExplosionForce": 8.0,
        "soundSettings": "SoundSettings",
    }}


def sound_settings():
    """The ragdoll's own one-shots, played where the body breaks (clips from
    tools/audio/make_sounds.py): a bone crunch on death, a crack per broken joint."""
    return {"type": "SoundSettings", "fields": {
        "seRagdollBreak": {"clips": [f"Sounds/seRagdollBreak_{i:02d}" for i in range(3)], "volume": 1.0},
        "seRagdollPartBreak": {"clips": [f"Sounds/seRagdollPartBreak_{i:02d}" for i in range(2)], "volume": 0.9},
    }}


def se_settings():
    """Clip and base level of each rider sound (clips from tools/audio/make_sounds.py). The
    slide, air, curve, take-off, snag and hit levels are shaped by speed on top of these."""
    def se(clip, volume_db=0.0, pitch=1.0):
        return {"enabled": True, "clipName": clip, "volumeDb": volume_db, "pitch": pitch}
    return {"type": "WobblejackSeSettings", "fields": {
        "slide": se("SE_GAME_SLIDE_00", -6.0),
        "air": se("SE_GAME_AIR_00", -8.0),
        "curve": se("SE_GAME_CURVE_00", -6.0),
        "land": se("SE_GAME_LANDING_00", -3.0),
        "takeoff": se("SE_GAME_TAKEOFF_00", -3.0),
        "snag": se("SE_GAME_STUMBLE_00", -3.0),
        "goal": se("SE_GAME_CLEAR_00", -2.0),
        "partBreak": se("SE_GAME_BREAK_00", -4.0),
        "hit": se("SE_GAME_HIT_00", -3.0),
        "death": se("SE_GAME_DEATH_00", -1.0),
    }}


def pose(name, hips, spine, head, thigh, leg, arm, fore, hand=(0, 0, 0), left=None, right=None):
    """A pose: local Euler degrees per bone relative to its parent. left/right override
    the per-side entries (dicts of bone suffix -> angles)."""
    # Whole bone names: each target is taken relative to that bone's parent as it is now.
    bones = [{"boneName": "Hips", "localEulerAngles": list(hips)}]
    bones += [{"boneName": f"Spine_{i}", "localEulerAngles": list(spine)} for i in (1, 2, 3)]
    bones += [{"boneName": "Head", "localEulerAngles": list(head)}]
    for side, s in (("Left", -1), ("Right", 1)):
        per = {"Thigh": (thigh[0], thigh[1], s * LEG_SPLAY + thigh[2] * s),
               "Leg": leg,
               "Arm": (arm[0], arm[1] * s, s * arm[2]),
               "ForeArm": (fore[0], fore[1] * s, fore[2]),
               "Hand": hand}
        extra = (left if side == "Left" else right) or {}
        per.update(extra)
        for suffix in ("Thigh", "Leg", "Arm", "ForeArm", "Hand"):
            bones.append({"boneName": f"{side}_{suffix}", "localEulerAngles": r3(per[suffix])})
    return {"poseName": name, "bones": bones}


def pose_data():
    # Arms out to the sides for balance, slightly forward; knees a little bent.
    stand = pose("スケート立ち", hips=STAND["Hips"], spine=STAND["Spine"], head=STAND["Head"],
                 thigh=(STAND["Thigh"][0], 0, 0), leg=STAND["Leg"], arm=STAND["Arm"], fore=STAND["ForeArm"])
    # Crouched with the hips back over the heels and the chest forward, so that the weight
    # stays over the board: thighs 45 degrees forward, shins 30 back (world).
    crouch = pose("しゃがみスタンス", hips=(18, 90, 0), spine=(3, 0, 0), head=(-30, 0, 0),
                  thigh=(-63, 0, 0), leg=(75, 0, 0), arm=(-30, 0, 30), fore=(-30, 0, 0))
    # Leaning into a turn: the lean itself comes from the drag; these shift the weight.
    steer_left = pose("左方向に向かう姿勢", hips=(-4, 90, 0), spine=(-3, 0, 0), head=(0, 0, 0),
                      thigh=(-14, 0, 0), leg=(26, 0, 0), arm=(-5, 0, 65), fore=(-20, 0, 0))
    steer_right = pose("右方向に向かう姿勢", hips=(14, 90, 0), spine=(8, 0, 0), head=(-10, 0, 0),
                       thigh=(-22, 0, 0), leg=(36, 0, 0), arm=(-20, 0, 50), fore=(-30, 0, 0))
    jump = pose("Jump", hips=(12, 90, 0), spine=(4, 0, 0), head=(-8, 0, 0),
                thigh=(-45, 0, 2), leg=(60, 0, 0), arm=(-30, 0, 80), fore=(-15, 0, 0))
    idle = pose("Idle", hips=(3, 90, 0), spine=(1, 0, 0), head=(-3, 0, 0),
                thigh=(-6, 0, 0), leg=(10, 0, 0), arm=(0, 0, 25), fore=(-20, 0, 0))
    return {"type": "RagdollPoseData", "fields": {"poses": [stand, crouch, steer_left, steer_right, jump, idle]}}


# Steering turns the board and the rider about the vertical, their momentum with them, so
# the board keeps pointing where it goes and the pushes along it follow the course round a
# bend. The lean assist (a sideways push) is kept small beside the turn: with the default
# assist it carried four fifths of the pull into a bend, the heading stayed behind and
# the board came out of a long bend skidding 30 degrees off its course. A 0.1 drag turns
# 40 degrees a second. The top speed sits above the speeds the slopes bring, so the rider
# still steers at them; the slope push stays gentle so that the higher cap does not make
# the runs faster.
STEERING_TORQUE = 400.0   # degrees per second per unit drag
LEAN_ASSIST = 60.0        # m/s² at full lean
MAX_BOARD_SPEED = 18.0    # m/s
SLOPE_ASSIST = 2.0        # m/s²


def wobblejack_settings():
    return {"type": "WobblejackSettings", "fields": {
        "poseData": "WobblejackPoseData",
        "steeringMode": True,
        "steeringTorque": STEERING_TORQUE,
        "boardAngleAssistForce": LEAN_ASSIST,
        "maxBoardSpeed": MAX_BOARD_SPEED,
        "slopeAssistForce": SLOPE_ASSIST,
        # The development arrows over the board are for working on the rider: the shipped
        # game rides without them (turn these on to see the push direction, the slope
        # normal and the board's axis).
        "showForwardGizmo": False,
        "showSlopeNormalGizmo": False,
        "showBoardForwardGizmo": False,
    }}


def death_spark():
    """A burst of short, bright sparks where the body died."""
    return {"name": "RagdollDeathSpark", "components": [{"type": "ParticleSystem", "fields": {
        "duration": 0.6, "looping": False, "playOnAwake": True, "rateOverTime": 0,
        "bursts": [{"time": 0.0, "count": 48}], "shape": 1, "shapeRadius": 0.1,
        "startLifetimeMin": 0.25, "startLifetimeMax": 0.6, "startSpeedMin": 3.0, "startSpeedMax": 7.0,
        "startSizeMin": 0.03, "startSizeMax": 0.06, "startColor": [1.0, 0.9, 0.35, 1], "startColor2": [1.0, 0.5, 0.15, 1],
        "gravityModifier": 0.6, "drag": 1.5, "stretched": True, "lengthScale": 0.04, "additive": True,
        "endSizeScale": 0.2, "endAlpha": 0.0}}]}


def materials():
    return {
        "Materials/RiderDeath": {"type": "Material", "fields": {"name": "RiderDeath", "color": [0.42, 0.40, 0.46, 1]}},
    }


def test_scene(count=3):
    riders = []
    for i in range(count):
        # Side by side across the boards (along x): the sample controller frames each one
        # from in front (+z), where no other rider stands in the way.
        riders.append({"template": "CharacterWobblejack", "name": f"Rider{i}",
                       "position": [(i - (count - 1) / 2) * 3.0, 0, 0]})
    return {
        "name": "RagdollTestScene",
        "children": [
            {"name": "Ground", "layer": "Default", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [60, 1, 60], "friction": 0.8}}],
             "children": [visual("Visual", "Box", (0, 0, 0), (60, 1, 60), "grip")]},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.2, 5.5], "rotation": [12, 180, 0],
             "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}, {"type": "CameraShaker"}]},
            {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
            # After the camera: the registry finds the main camera when it is created.
            {"name": "Cameras", "components": [{"type": "CameraManager"}]},
        ] + riders,
    }


def sample_scene():
    # The sample controller on a root of its own: its reset makes the test scene again
    # beside it (`wobble --scene RagdollTestScene --scene RagdollSample`).
    # The bootstrap steps the physics with the frames (no game driver runs here).
    return {"name": "RagdollSample", "components": [
        {"type": "SampleSceneBootstrap"},
        {"type": "RagdollSampleController", "fields": {"sceneTemplate": "RagdollTestScene"}}]}


def write(name, data, header):
    path = os.path.join(ASSETS, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"// {header}\n// Written by tools/rider/make_rider.py; edit the script, not this file.\n")
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("CharacterWobblejack", rider(), "The skater rider: ragdoll body on a skateboard.")
    write("RagdollSettings", ragdoll_settings(), "Death, break and stabiliser tunables of the rider's body.")
    write("SoundSettings", sound_settings(), "The ragdoll's death and part-break sounds.")
    write("WobblejackSeSettings", se_settings(), "The rider's sound effects: clip and base level of each.")
    write("WobblejackPoseData", pose_data(), "The rider's pose library: per-bone local rotations in degrees.")
    write("WobblejackSettings", wobblejack_settings(), "The skater's tunables.")
    for name, data in materials().items():
        write(name, data, "Material of the rider's body.")
    write("Effects/RagdollDeathSpark", death_spark(), "Sparks thrown where the rider dies.")
    write("RagdollTestScene", test_scene(), "Riders standing on flat ground, for tests and the sample controller.")
    write("RagdollSample", sample_scene(), "The ragdoll sample controller, to try the riders of RagdollTestScene.")


if __name__ == "__main__":
    main()
