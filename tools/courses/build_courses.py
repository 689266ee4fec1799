#!/usr/bin/env python3
"""Builds the level templates assets/Level0.json .. Level4.json.

Each course is described below as a path of pieces (straights, bends, ramps, gaps)
plus the things placed along it (obstacles, kill zones, landmarks). The script turns
that into one template per level: the Level root with its variant switcher, the
skater variant ("Main Camera" and "CharacterWobblejack"), the road sections as
CourseTrack slabs (whose centre lines are the course's spline), the goal area with
its forwarders, the kill ground under everything and the scenery.

Run from the repository root:  python3 tools/courses/build_courses.py
Edit this script, not the generated files.
"""
import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.environ.get("WOBBLE_ASSETS_DIR", os.path.join(ROOT, "assets"))

# ---------------------------------------------------------------------------
# Layers: read from the project's physics settings so masks follow the numbering.


def load_layers():
    path = os.path.join(ASSETS, "ProjectSettings", "Physics.json")
    if not os.path.exists(path):
        sys.exit("build_courses: %s is missing (the layer names come from it)" % path)
    text = open(path, encoding="utf-8").read()
    # The settings file may hold // comments.
    lines = [l for l in text.splitlines() if not l.strip().startswith("//")]
    names = json.loads("\n".join(lines))["layers"]
    return {n: i for i, n in enumerate(names) if n}


LAYERS = load_layers()


def mask(*names):
    m = 0
    for n in names:
        m |= 1 << LAYERS[n]
    return m


# ---------------------------------------------------------------------------
# Small vector helpers (left-handed: +X right, +Y up, +Z forward; heading 0 = +Z,
# positive headings turn toward +X).


def v_add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def v_scale(a, k):
    return [a[0] * k, a[1] * k, a[2] * k]


def heading_dir(heading_deg):
    h = math.radians(heading_deg)
    return [math.sin(h), 0.0, math.cos(h)]


def right_dir(heading_deg):
    h = math.radians(heading_deg)
    return [math.cos(h), 0.0, -math.sin(h)]


def r3(v):
    return [round(x, 3) for x in v]


# ---------------------------------------------------------------------------
# A course: sections of road, each a list of centre-line points with widths.


class Section:
    def __init__(self, name, start, heading):
        self.name = name
        self.points = [list(start)]
        self.widths = []
        self.headings = [heading]
        self.slopes = [0.0]
        self.dist = [0.0]


class Course:
    def __init__(self, name, title, width=8.0, palette=None):
        self.name = name
        self.title = title
        self.width = width
        self.pos = [0.0, 0.0, 0.0]
        self.heading = 0.0
        self.s = 0.0  # distance along the whole course (m)
        self.sections = []
        self.objects = []  # extra object entries
        self.palette = palette or PALETTES.get(name, {})
        self.kill_zone_strips = []
        self.bends = []    # (start s, end s, +1 right / -1 left): chevrons go on their outside
        self.kickers = []  # (start s, length): hazard stripes and posts mark them
        self.new_section()

    # ---- path ----
    def new_section(self):
        sec = Section("Road%d" % len(self.sections), self.pos, self.heading)
        sec.widths.append(self.width)
        self.sections.append(sec)
        return sec

    @property
    def sec(self):
        return self.sections[-1]

    def _step(self, length, slope_deg, dheading=0.0):
        h_mid = self.heading + dheading * 0.5
        d = heading_dir(h_mid)
        drop = math.tan(math.radians(slope_deg)) * length
        self.pos = v_add(self.pos, [d[0] * length, -drop, d[2] * length])
        self.heading += dheading
        self.s += math.hypot(length, drop)
        sec = self.sec
        sec.points.append(list(self.pos))
        sec.widths.append(self.width)
        sec.headings.append(self.heading)
        sec.slopes.append(slope_deg)
        sec.dist.append(self.s)

    def straight(self, length, slope_deg, step=1.0, width=None, to_width=None, blend=8.0):
        """A straight run at slope_deg (positive goes down). A change of slope is eased in
        over the first blend metres, so the board rolls over a curve instead of a crease."""
        n = max(1, int(round(length / step)))
        w0 = self.width if width is None else width
        w1 = w0 if to_width is None else to_width
        start = self.sec.slopes[-1]
        ease = abs(slope_deg - start) > 0.5 and blend > 0
        done = 0.0
        for i in range(n):
            self.width = w0 + (w1 - w0) * (i + 1) / n
            seg = length / n
            slope = slope_deg
            if ease and done < blend:
                t = min(1.0, (done + seg * 0.5) / blend)
                slope = start + (slope_deg - start) * (3 * t * t - 2 * t * t * t)
            self._step(seg, slope)
            done += seg
        return self

    def bend(self, angle_deg, radius, slope_deg, step=2.0):
        arc = abs(math.radians(angle_deg)) * radius
        n = max(2, int(round(arc / step)))
        start = self.s
        for _ in range(n):
            self._step(arc / n, slope_deg, angle_deg / n)
        self.bends.append((start, self.s, 1 if angle_deg > 0 else -1))
        return self

    def kicker(self, length, rise_deg, step=0.5):
        """A ramp that curves up from the current slope to rise_deg above horizontal."""
        n = max(3, int(round(length / step)))
        start = self.sec.slopes[-1]
        self.kickers.append((self.s, length))
        for i in range(n):
            t = (i + 1) / n
            self._step(length / n, start + (-rise_deg - start) * t)
        return self

    def gap(self, length, drop):
        """Ends the road; the next section starts length ahead and drop lower."""
        d = heading_dir(self.heading)
        self.pos = v_add(self.pos, [d[0] * length, -drop, d[2] * length])
        self.s += length
        self.new_section()
        return self

    def landing(self, gap, design_speed, clearance=0.2, max_slope=18.0, hold=10.0, radius=40.0, run_slope=5.0,
                step=0.5):
        """A gap over the lava after a kicker, and a landing hill that matches the flight.

        The rider leaves the lip along the kicker's last slope. The hill starts gap metres
        ahead on the flight path of a rider at design_speed (m/s), clearance metres below
        it, follows that path down (a faster rider flies further and meets a steeper
        hill) until it is max_slope steep, keeps that slope for hold metres, and rounds
        over on a curve of the given radius into run_slope. A rider near the design
        speed touches down nearly along the surface instead of dropping onto it: on a
        flat landing the whole fall meets the body at once."""
        g = 9.81
        launch = math.radians(-self.sec.slopes[-1])
        vx, vy = design_speed * math.cos(launch), design_speed * math.sin(launch)

        def height(x):  # flight height over the lip at horizontal distance x
            return vy * x / vx - 0.5 * g * (x / vx) ** 2

        def descent(x):  # downward slope of the flight (degrees)
            return math.degrees(math.atan(g * x / vx ** 2 - vy / vx))

        self.gap(gap, clearance - height(gap))
        self.sec.slopes[0] = descent(gap)
        x = gap
        while descent(x + step * 0.5) < max_slope:
            self._step(step, descent(x + step * 0.5))
            x += step
        for _ in range(max(1, int(round(hold / step)))):
            self._step(step, max_slope)
        angle = max_slope
        while angle > run_slope + 1e-6:
            arc = step
            angle = max(run_slope, angle - math.degrees(arc / radius))
            self._step(arc * math.cos(math.radians(angle)), angle)
        return self

    # ---- placement along the course ----
    def frame_at(self, s):
        """Position on the road surface, heading and slope at distance s."""
        for sec in self.sections:
            if sec.dist[0] - 1e-6 <= s <= sec.dist[-1] + 1e-6:
                for i in range(len(sec.dist) - 1):
                    if sec.dist[i] <= s <= sec.dist[i + 1] + 1e-6:
                        t = (s - sec.dist[i]) / max(sec.dist[i + 1] - sec.dist[i], 1e-6)
                        a, b = sec.points[i], sec.points[i + 1]
                        p = [a[k] + (b[k] - a[k]) * t for k in range(3)]
                        h = sec.headings[i] + (sec.headings[i + 1] - sec.headings[i]) * t
                        w = sec.widths[i] + (sec.widths[i + 1] - sec.widths[i]) * t
                        return p, h, sec.slopes[i + 1], w
        raise ValueError("%s: distance %.1f is off the road" % (self.name, s))

    def at(self, s, side=0.0, up=0.0):
        p, h, slope, w = self.frame_at(s)
        p = v_add(p, v_scale(right_dir(h), side))
        return v_add(p, [0.0, up, 0.0]), h, slope, w

    @property
    def length(self):
        return self.s


# ---------------------------------------------------------------------------
# Object entries.


def box(name, position, size, color, rotation=(0, 0, 0), layer=None, collider=True, trigger=False,
        friction=None, components=None, children=None, shadows=True):
    comps = [
        {"type": "MeshFilter", "fields": {"mesh": "Box"}},
        {"type": "MeshRenderer", "fields": {"color": color, "castShadows": shadows}},
    ]
    if collider:
        f = {"size": r3(size), "isTrigger": trigger}
        if friction is not None:
            f["friction"] = friction
        comps.append({"type": "BoxCollider", "fields": f})
    comps += components or []
    entry = {"name": name, "position": r3(position), "rotation": r3(rotation), "scale": r3(size),
             "components": comps}
    if collider:
        # The collider's size is in local units: keep the object unscaled and draw a scaled child.
        entry["scale"] = [1, 1, 1]
        entry["components"] = comps[2:]
        entry["children"] = [{"name": "Visual", "scale": r3(size), "components": comps[:2]}]
    if layer:
        entry["layer"] = layer
    if children:
        entry.setdefault("children", []).extend(children)
    return entry


def visual(name, mesh, position, scale, color, rotation=(0, 0, 0), shadows=True):
    return {"name": name, "position": r3(position), "rotation": r3(rotation), "scale": r3(scale),
            "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                           {"type": "MeshRenderer", "fields": {"color": color, "castShadows": shadows}}]}


def cylinder_pillar(name, position, radius, height, color, layer="Obstacle"):
    """A round pillar standing on position (drawn as a cylinder, collides as a box)."""
    size = [radius * 2, height, radius * 2]
    return {"name": name, "layer": layer, "position": r3(v_add(position, [0, height / 2, 0])),
            "components": [{"type": "BoxCollider", "fields": {"size": r3(size)}}],
            "children": [visual("Visual", "Cylinder", [0, 0, 0], [radius * 2, height / 2, radius * 2], color)]}


# ---------------------------------------------------------------------------
# The level template.

ROAD_A = [0.93, 0.93, 0.95, 1]
ROAD_B = [0.78, 0.83, 0.92, 1]
ROAD_EDGE = [0.30, 0.34, 0.46, 1]
LAVA = [0.95, 0.30, 0.12, 1]
OBSTACLE = [1.0, 0.55, 0.05, 1]
WALL = [0.62, 0.25, 0.85, 1]
KILL_STRIP = [0.95, 0.15, 0.35, 1]
GOAL_GREEN = [0.15, 0.78, 0.35, 1]
START_BLUE = [0.15, 0.45, 0.95, 1]
WHITE = [1, 1, 1, 1]
BLACK = [0.08, 0.08, 0.1, 1]
POST_COLORS = [[1.0, 0.85, 0.1, 1], [0.1, 0.75, 0.95, 1]]
TREE_TRUNK = [0.45, 0.3, 0.18, 1]
TREE_CROWN = [[0.2, 0.65, 0.3, 1], [0.35, 0.75, 0.25, 1], [0.15, 0.55, 0.4, 1]]
# Each course has its own light and colours, so that a glance tells which one is being
# ridden: the sky and fog (RenderEnvironment), the sun, the road's stripes, edges and
# curbs, and the lava.
PALETTES = {
    "Level0": {  # a clear morning
        "sky": [0.36, 0.58, 0.87, 1], "horizon": [0.81, 0.89, 0.94, 1], "sun": [1.0, 0.98, 0.94, 1],
        "roadA": ROAD_A, "roadB": ROAD_B, "edge": ROAD_EDGE,
        "curbA": [0.92, 0.22, 0.25, 1], "curbB": [0.98, 0.98, 0.98, 1]},
    "Level1": {  # spring meadow
        "sky": [0.38, 0.66, 0.86, 1], "horizon": [0.84, 0.93, 0.84, 1], "sun": [1.0, 0.97, 0.88, 1],
        "roadA": [0.94, 0.97, 0.91, 1], "roadB": [0.80, 0.91, 0.76, 1], "edge": [0.28, 0.45, 0.30, 1],
        "curbA": [0.20, 0.62, 0.30, 1], "curbB": [0.98, 0.98, 0.96, 1]},
    "Level2": {  # warm afternoon over the gap
        "sky": [0.42, 0.56, 0.82, 1], "horizon": [0.98, 0.86, 0.70, 1], "sun": [1.0, 0.90, 0.75, 1],
        "roadA": [0.98, 0.94, 0.86, 1], "roadB": [0.93, 0.84, 0.68, 1], "edge": [0.50, 0.36, 0.24, 1],
        "curbA": [0.98, 0.55, 0.10, 1], "curbB": [0.99, 0.97, 0.92, 1]},
    "Level3": {  # violet dusk among the pillars
        "sky": [0.27, 0.30, 0.62, 1], "horizon": [0.90, 0.75, 0.84, 1], "sun": [0.98, 0.86, 0.92, 1],
        "roadA": [0.93, 0.91, 0.98, 1], "roadB": [0.80, 0.78, 0.93, 1], "edge": [0.32, 0.26, 0.50, 1],
        "curbA": [0.58, 0.30, 0.85, 1], "curbB": [0.97, 0.96, 0.99, 1]},
    "Level4": {  # red sunset over the gauntlet
        "sky": [0.22, 0.18, 0.42, 1], "horizon": [0.98, 0.58, 0.42, 1], "sun": [1.0, 0.80, 0.62, 1],
        "roadA": [0.93, 0.90, 0.90, 1], "roadB": [0.78, 0.74, 0.80, 1], "edge": [0.30, 0.20, 0.28, 1],
        "curbA": [0.85, 0.12, 0.18, 1], "curbB": [0.12, 0.10, 0.14, 1], "lava": [1.0, 0.36, 0.08, 1]},
}
HAZARD = [[0.98, 0.82, 0.08, 1], [0.10, 0.10, 0.12, 1]]
ROAD_FRICTION = 0.05
RIDER_START = 10.0  # m along the course: the start platform reaches back under the camera


def road_entries(course):
    out = []
    for sec in course.sections:
        if len(sec.points) < 2:
            continue
        out.append({
            "name": sec.name,
            "layer": "Ground",
            "components": [
                {"type": "MeshFilter"},
                {"type": "MeshRenderer", "fields": {"castShadows": True}},
                {"type": "CourseTrack", "fields": {
                    "centerLine": [r3(p) for p in sec.points],
                    "widths": [round(w, 2) for w in sec.widths],
                    "width": course.width,
                    "thickness": 1.0,
                    "stripeSegments": 2,
                    "surfaceColorA": course.palette.get("roadA", ROAD_A),
                    "surfaceColorB": course.palette.get("roadB", ROAD_B),
                    "edgeColor": course.palette.get("edge", ROAD_EDGE),
                    "curbColorA": course.palette.get("curbA", [0.92, 0.22, 0.25, 1]),
                    "curbColorB": course.palette.get("curbB", [0.98, 0.98, 0.98, 1]),
                    "friction": ROAD_FRICTION,
                }},
            ],
        })
    return out


def bounds(course):
    xs, ys, zs = [], [], []
    for sec in course.sections:
        for p in sec.points:
            xs.append(p[0]); ys.append(p[1]); zs.append(p[2])
    return (min(xs), max(xs)), (min(ys), max(ys)), (min(zs), max(zs))


def kill_ground(course, depth=14.0, margin=40.0):
    """Lethal ground under the whole course: a floor to land on and, above it, a volume
    on the kill-ground layer that takes the body before any bone touches the floor."""
    (x0, x1), (y0, _), (z0, z1) = bounds(course)
    size = [x1 - x0 + 2 * margin, 2.0, z1 - z0 + 2 * margin]
    center = [(x0 + x1) / 2, y0 - depth - 1.0, (z0 + z1) / 2]
    floor = box("KillGround", center, size, course.palette.get("lava", LAVA), layer="KillGround",
                components=[{"type": "KillZone"}], shadows=False)
    floor["children"].append({
        "name": "KillVolume", "layer": "KillGround", "position": [0, 3.5, 0],
        "components": [{"type": "BoxCollider", "fields": {"size": [r3(size)[0], 5.0, r3(size)[2]], "isTrigger": True}},
                       {"type": "KillZone"}]})
    return floor


def goal(course, s, depth=5.0):
    p, h, slope, w = course.frame_at(s)
    rot = [slope, h, 0]
    width = w + 2.0
    fwd = heading_dir(h)
    center = v_add(p, v_add(v_scale(fwd, depth / 2), [0, 1.5, 0]))
    goal_entry = {
        "name": "Goal", "layer": "Goal", "position": r3(center), "rotation": r3([0, h, 0]),
        "components": [
            {"type": "BoxCollider", "fields": {"size": [round(width, 2), 3.0, depth], "isTrigger": True}},
            {"type": "GoalArea", "fields": {"appSettings": "AppSettings",
                                            "playerLayerMask": mask("WobblejackBoard", "Wobblejack", "WobblejackSpine")}},
        ],
        "children": [
            # A low sheet that catches a board that skims the ground past the main volume.
            {"name": "GoalFloorVolume", "layer": "Goal", "position": [0, -1.2, depth / 2 + 2.0],
             "components": [
                 {"type": "BoxCollider", "fields": {"size": [round(width + 4, 2), 1.0, 4.0], "isTrigger": True}},
                 {"type": "GoalTriggerForwarder"}]},
            # The arch: two green pillars and a checkered banner.
            visual("PillarLeft", "Box", [-width / 2 - 0.4, 1.5, 0], [0.6, 6.0, 0.6], GOAL_GREEN),
            visual("PillarRight", "Box", [width / 2 + 0.4, 1.5, 0], [0.6, 6.0, 0.6], GOAL_GREEN),
        ] + [
            visual("Banner%d" % i, "Box", [-width / 2 + (i + 0.5) * width / 8, 4.0, 0], [width / 8, 0.9, 0.2],
                   WHITE if i % 2 == 0 else BLACK) for i in range(8)
        ] + [
            # Checkered finish strip on the road.
            visual("Finish%d" % i, "Box", [-w / 2 + (i + 0.5) * w / 10, -1.46 - 0.0, -depth / 2 + 0.5],
                   [w / 10, 0.05, 1.0], WHITE if i % 2 == 0 else BLACK, shadows=False)
            for i in range(10)
        ],
    }
    # Past the goal a flat pad to roll out on, so a fast rider is not thrown off at once.
    return goal_entry


def start_gate(course):
    """Two tall blue posts with flags just ahead of the rider, clear of the camera's view."""
    p, h, slope, w = course.frame_at(RIDER_START + 3.0)
    width = w + 1.0
    return {"name": "StartGate", "position": r3(p), "rotation": r3([0, h, 0]), "children": [
        visual("PillarLeft", "Box", [-width / 2 - 0.3, 3.5, 0], [0.5, 7.0, 0.5], START_BLUE),
        visual("PillarRight", "Box", [width / 2 + 0.3, 3.5, 0], [0.5, 7.0, 0.5], START_BLUE),
        visual("FlagLeft", "Box", [-width / 2 + 0.35, 6.4, 0], [1.2, 0.8, 0.08], WHITE),
        visual("FlagRight", "Box", [width / 2 - 0.35, 6.4, 0], [1.2, 0.8, 0.08], WHITE),
    ]}


def distance_posts(course, every=10.0, start=RIDER_START + 10.0, end=None):
    out = []
    end = course.length - 6.0 if end is None else end
    s, i = start, 0
    while s < end:
        try:
            p, h, slope, w = course.frame_at(s)
        except ValueError:
            s += every
            continue
        for side in (-1, 1):
            q = v_add(p, v_scale(right_dir(h), side * (w / 2 + 0.6)))
            out.append(visual("Post%d%s" % (i, "L" if side < 0 else "R"), "Box", v_add(q, [0, 0.6, 0]),
                              [0.25, 1.2, 0.25], POST_COLORS[i % 2]))
        s += every
        i += 1
    return {"name": "DistancePosts", "children": out}


def jump_markers(course, lip_s, length):
    """Hazard stripes across the kicker and striped posts beside it: a jump ahead."""
    out = []
    n = max(2, int(length / 1.0))
    for i in range(n):
        s = lip_s + (i + 0.5) * length / n
        p, h, slope, w = course.frame_at(s)
        out.append(visual("KickerStripe%d" % i, "Box", v_add(p, [0, 0.012, 0]), [w - 0.8, 0.02, 0.45],
                          HAZARD[i % 2], rotation=[slope, h, 0], shadows=False))
    for k, s in enumerate((lip_s - 14.0, lip_s - 7.0)):
        p, h, slope, w = course.frame_at(s)
        for side in (-1, 1):
            base = v_add(p, v_scale(right_dir(h), side * (w / 2 + 0.7)))
            for j in range(4):
                out.append(visual("JumpPost%d%s%d" % (k, "L" if side < 0 else "R", j), "Box",
                                  v_add(base, [0, 0.35 + j * 0.7, 0]), [0.35, 0.7, 0.35], HAZARD[j % 2]))
    return {"name": "JumpMarkers", "children": out}


def chevrons(course, s0, s1, turn_sign, every=6.0):
    """Boards on the outside of a bend pointing the way it turns."""
    out = []
    s, i = s0, 0
    while s <= s1:
        p, h, slope, w = course.frame_at(s)
        side = -turn_sign  # the outside of the bend
        q = v_add(p, v_scale(right_dir(h), side * (w / 2 + 1.0)))
        out.append({"name": "Chevron%d" % i, "position": r3(v_add(q, [0, 0.9, 0])), "rotation": r3([0, h, 0]),
                    "children": [
                        visual("Board", "Box", [0, 0, 0], [1.1, 0.8, 0.06], HAZARD[0]),
                        visual("ArrowTop", "Box", [0, 0.14, -0.04], [0.55, 0.12, 0.02], HAZARD[1],
                               rotation=[0, 0, -turn_sign * 35]),
                        visual("ArrowBottom", "Box", [0, -0.14, -0.04], [0.55, 0.12, 0.02], HAZARD[1],
                               rotation=[0, 0, turn_sign * 35]),
                        visual("Post", "Box", [0, -0.7, 0.05], [0.1, 0.7, 0.1], [0.5, 0.5, 0.52, 1])]})
        s += every
        i += 1
    return {"name": "Chevrons%d" % int(s0), "children": out}


def trees(course, count, seed, spread=(8.0, 22.0)):
    import random
    rnd = random.Random(seed)
    out = []
    for i in range(count):
        s = rnd.uniform(5.0, course.length - 5.0)
        try:
            p, h, slope, w = course.frame_at(s)
        except ValueError:
            continue
        side = rnd.choice((-1, 1)) * (w / 2 + rnd.uniform(*spread))
        q = v_add(p, v_scale(right_dir(h), side))
        q[1] -= rnd.uniform(2.0, 6.0)
        trunk_h = rnd.uniform(2.0, 4.0)
        crown = rnd.uniform(2.0, 3.5)
        # A tree on its own little floating island, well off the road.
        out.append({"name": "Tree%d" % i, "position": r3(q), "children": [
            visual("Island", "Cylinder", [0, -0.4, 0], [crown * 1.6, 0.4, crown * 1.6], [0.35, 0.6, 0.3, 1]),
            visual("Trunk", "Cylinder", [0, trunk_h / 2, 0], [0.4, trunk_h / 2, 0.4], TREE_TRUNK),
            visual("Crown", "Sphere", [0, trunk_h + crown * 0.35, 0], [crown, crown, crown],
                   TREE_CROWN[i % len(TREE_CROWN)]),
        ]})
    return {"name": "Scenery", "children": out}


def rider_entries(course):
    start, h, slope, w = course.frame_at(RIDER_START)
    rider = {
        "template": "CharacterWobblejack", "name": "CharacterWobblejack",
        "position": r3(v_add(start, [0, 0.02, 0])), "rotation": r3([slope, h, 0]),
        # The rider's effects read the settings the courses are ridden with.
        "overrides": {
            ".": {"components": {"WobblejackCurveEffect": {"fields": {"settings": "RideSettings"}}}},
            "Board/Trail": {"components": {"BoardTrailEffect": {"fields": {
                "settings": "RideSettings",
                "skaterInputController": {"ref": "CharacterWobblejack", "component": "SkaterInputController"}}}}},
        },
        "components": [
            {"type": "Player"},
            {"type": "SkaterInputController", "fields": {
                "ragdoll": {"ref": "CharacterWobblejack", "component": "Ragdoll"},
                "stabilizer": {"ref": "CharacterWobblejack", "component": "RagdollStabilizer"},
                "boardRigidbody": {"ref": "CharacterWobblejack/Board", "component": "Rigidbody"},
                "recoveryTriggerSphere": {"ref": "CharacterWobblejack/Hips/Spine_1/Spine_2/RecoverySphere",
                                          "component": "RecoveryTriggerSphere"},
                "sphereGravityChecker": {"ref": "CharacterWobblejack/Board/FloorSensor",
                                         "component": "SphereGravityChecker"},
                "settings": "RideSettings",
                "appSettings": "AppSettings",
                "debugApp": "DebugApp",
                "_rightKneePenetrationDetector": {
                    "ref": "CharacterWobblejack/Hips/Right_Thigh/Right_Leg/Right_KneeSensor",
                    "component": "GroundPenetrationDetector"},
                "_leftKneePenetrationDetector": {
                    "ref": "CharacterWobblejack/Hips/Left_Thigh/Left_Leg/Left_KneeSensor",
                    "component": "GroundPenetrationDetector"},
                "_penetrationRecoveryColliders": [
                    {"ref": "CharacterWobblejack/Board", "component": "BoxCollider"},
                    {"ref": "CharacterWobblejack/Hips/Left_Thigh/Left_Leg/Left_Foot", "component": "BoxCollider"},
                    {"ref": "CharacterWobblejack/Hips/Right_Thigh/Right_Leg/Right_Foot", "component": "BoxCollider"},
                ],
            }},
        ],
    }
    back = heading_dir(h)
    cam_pos = v_add(start, [-back[0] * 10, 4.0, -back[2] * 10])
    camera = {
        "name": "Main Camera", "tag": "MainCamera", "position": r3(cam_pos), "rotation": r3([15, h, 0]),
        "components": [
            {"type": "Camera", "fields": {"fieldOfView": 60}},
            {"type": "AudioListener"},
            {"type": "CameraShaker"},
            {"type": "SkaterCameraFollower", "fields": {
                "target": "CharacterWobblejack/Board",
                "settings": "SkaterCameraSettings",
                "skaterInputController": {"ref": "CharacterWobblejack", "component": "SkaterInputController"},
                "ragdoll": {"ref": "CharacterWobblejack", "component": "Ragdoll"},
                "level": {"ref": ".", "component": "Level"},
                "debugApp": "DebugApp",
            }},
        ],
    }
    return [camera, rider]


# The board variants beside the skater: inactive copies of the variant templates
# (tools/variants/make_variants.py) at the start, each with its own camera, that the level's
# variant switcher turns on. The course object carries the centre line they follow.
BOARD_VARIANTS = [
    # label, rider template and object name, camera template and object name
    ("Pattern2", "PlayerCubeBoard", "PlayerCubeBoard", "PlayerCubeBoardMainCamera", "PlayerCubeBoardMainCamera"),
    ("Pattern3", "PlayerCubeBoardV12", "PlayerCubeBoard_v1.2", "PlayerCubeBoardMainCameraV12",
     "PlayerCubeBoardMainCamera_v1.2"),
    ("Pattern4", "PlayerBallBoard", "PlayerBallBoard", "PlayerBallBoardMainCamera", "PlayerBallBoardMainCamera"),
    ("Pattern5", "PlayerBoard", "PlayerBoard", "PlayerBoardMainCamera", "PlayerBoardMainCamera"),
]
CAMERA_FOLLOWERS = {
    "PlayerCubeBoardMainCamera": "PlayerCubeBoardCameraFollower",
    "PlayerCubeBoardMainCameraV12": "PlayerCubeBoardV12.PlayerCubeBoardCameraFollower",
    "PlayerBallBoardMainCamera": "PlayerBallBoardCameraFollower",
    "PlayerBoardMainCamera": "PlayerBoardCameraFollower",
}


def board_variants(course, available=None):
    """The switcher's variant list and the inactive variant entries; templates missing from
    assets/ are left out."""
    start, h, slope, w = course.frame_at(RIDER_START)
    back = heading_dir(h)
    cam_pos = v_add(start, [-back[0] * 7, 3.0, -back[2] * 7])
    # Each variant brings its camera registry after its camera: the registry switched on
    # last takes the camera then shown as the one the player looks through, so death and
    # part-break shakes reach the variant's own camera.
    variants = [{"label": "Pattern1", "objectNames": ["Main Camera", "CharacterWobblejack", "Cameras"]}]
    entries = []
    for label, rider_t, rider_name, cam_t, cam_name in BOARD_VARIANTS:
        if available is not None and not (rider_t in available and cam_t in available):
            continue
        registry = cam_name + " Cameras"
        variants.append({"label": label, "objectNames": [rider_name, cam_name, registry]})
        entries.append({"name": registry, "active": False, "components": [{"type": "CameraManager"}]})
        entries.append({"template": rider_t, "name": rider_name, "active": False,
                        "position": r3(v_add(start, [0, 0.02, 0])), "rotation": r3([slope, h, 0])})
        entries.append({"template": cam_t, "name": cam_name, "active": False,
                        "position": r3(cam_pos), "rotation": r3([15, h, 0]),
                        "overrides": {".": {"components": {CAMERA_FOLLOWERS[cam_t]: {
                            "fields": {"target": rider_name + "/Board"}}}}}})
    return variants, entries


def variant_templates():
    return {os.path.splitext(n)[0] for n in os.listdir(ASSETS) if n.endswith(".json")}


def level_template(course, goal_s, extra):
    (x0, x1), (y0, y1), (z0, z1) = bounds(course)
    pal = course.palette
    light = {"name": "Sun", "rotation": [50, -30, 0],
             "components": [{"type": "Light", "fields": {"intensity": 1.1, "color": pal.get("sun", WHITE)}}]}
    environment = {"name": "Environment", "components": [{"type": "RenderEnvironment", "fields": {
        "skyZenithColor": pal.get("sky", [0.36, 0.58, 0.87, 1]),
        "skyHorizonColor": pal.get("horizon", [0.81, 0.89, 0.94, 1]),
        "fogStart": 30.0, "fogEnd": 230.0}}]}
    children = rider_entries(course) + [
        # The camera registry: death and part-break shakes reach the camera the player
        # looks through (the skater's; each board variant brings its own registry).
        {"name": "Cameras", "components": [{"type": "CameraManager"}]},
        light,
        environment,
        {"name": "Course", "components": [{"type": "CourseCenterline"}],
         "children": road_entries(course) + course.objects},
        goal(course, goal_s),
        start_gate(course),
        distance_posts(course, end=goal_s - 4.0),
        kill_ground(course),
    ] + [chevrons(course, a + 2.0, b - 2.0, sign) for a, b, sign in course.bends] + [
        jump_markers(course, lip, length) for lip, length in course.kickers] + extra
    variants, variant_entries = board_variants(course, variant_templates())
    children += variant_entries
    return {
        "name": course.name,
        "components": [
            {"type": "Level", "fields": {"appSettings": "AppSettings", "title": course.title}},
            {"type": "PlayerVariantSwitcher", "fields": {"variants": variants}},
        ],
        "children": children,
    }


def write_level(course, goal_s, extra=()):
    doc = level_template(course, goal_s, list(extra))
    path = os.path.join(ASSETS, course.name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        f.write("// %s: %s (%.0f m).\n" % (course.name, course.title, course.length))
        f.write("// Written by tools/courses/build_courses.py; edit the script, not this file.\n")
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("%s: %s, %.0f m of road, goal at %.0f m" % (path, course.title, course.length, goal_s))


# ---------------------------------------------------------------------------
# The five courses, in rising difficulty.


def level0():
    """A gentle, wide slope straight to a wide goal: learn to push and lean."""
    c = Course("Level0", "First Ride", width=12.0)
    c.straight(14, 0)
    c.straight(70, 7)
    c.straight(30, 3)
    c.straight(24, 0)
    write_level(c, goal_s=c.length - 20.0, extra=[trees(c, 14, seed=10)])


def level1():
    """Gentle bends left and right: steer with sideways drags."""
    c = Course("Level1", "Easy Bends", width=8.0)
    c.straight(14, 0)
    c.straight(24, 7)
    c.bend(35, 40, 6)
    c.straight(14, 6)
    c.bend(-60, 35, 6)
    c.straight(14, 5)
    c.bend(30, 40, 5)
    c.straight(20, 3)
    c.straight(22, 0)
    write_level(c, goal_s=c.length - 18.0, extra=[trees(c, 18, seed=11)])


def level2():
    """A ramp and a gap over the lava: drag down, then release upward to jump."""
    c = Course("Level2", "Jump the Gap", width=8.0)
    c.straight(14, 0)
    c.straight(40, 8)
    c.straight(12, 2)
    # The kicker at the lip, then the gap and a landing hill that follows the flight.
    lip_s = c.length
    c.kicker(8, 9)
    c.landing(7.0, design_speed=14.0, clearance=0.45, max_slope=8.0, hold=10.0, radius=80.0, run_slope=6.0)
    c.straight(14, 6)
    c.bend(-30, 40, 5)
    c.straight(16, 3)
    c.straight(22, 0)
    # Pillars beside the landing mark the far side.
    p, h, _, w = c.at(lip_s + 15.0)
    c.objects.append(cylinder_pillar("MarkerLeft", c.at(lip_s + 16.0, -w / 2 - 1.2)[0], 0.5, 3.0, OBSTACLE))
    c.objects.append(cylinder_pillar("MarkerRight", c.at(lip_s + 16.0, w / 2 + 1.2)[0], 0.5, 3.0, OBSTACLE))
    write_level(c, goal_s=c.length - 18.0, extra=[trees(c, 16, seed=12)])


def level3():
    """Pillars on the way down: keep to the lane between them; a narrow stretch at the end."""
    c = Course("Level3", "Pillar Slalom", width=9.0)
    c.straight(14, 0)
    c.straight(20, 7)
    slalom_start = c.length
    c.straight(60, 6)
    c.bend(25, 45, 5)
    narrow_start = c.length
    c.straight(30, 4, width=9.0, to_width=4.5)
    c.straight(12, 3, width=4.5)
    c.straight(22, 0, width=4.5, to_width=9.0)
    # Slalom: pillars alternating left and right with a lane between them, a wall to go round.
    for i in range(6):
        s = slalom_start + 8.0 + i * 9.0
        p, h, _, w = c.at(s)
        side = (-1 if i % 2 == 0 else 1) * w * 0.28
        c.objects.append(cylinder_pillar("Pillar%d" % i, c.at(s, side)[0], 0.55, 3.5, OBSTACLE))
    # Kill strips glowing beside the narrow part.
    for i, side in enumerate((-1, 1)):
        for k in range(5):
            s = narrow_start + 6.0 + k * 8.0
            p, h, slope, w = c.at(s)
            q = v_add(p, v_scale(right_dir(h), side * (w / 2 + 0.9)))
            c.objects.append(box("KillStrip%d_%d" % (i, k), v_add(q, [0, 0.4, 0]), [1.4, 0.8, 7.5], KILL_STRIP,
                                 rotation=[slope, h, 0], layer="Obstacle", trigger=True,
                                 components=[{"type": "KillZone"}]))
    write_level(c, goal_s=c.length - 16.0, extra=[trees(c, 18, seed=13)])


def level4():
    """Everything together: bends, a jump over the lava, a narrow bridge and walls to go round."""
    c = Course("Level4", "The Gauntlet", width=8.0)
    c.straight(14, 0)
    c.straight(24, 8)
    c.straight(20, 5)
    p0 = c.length
    c.straight(30, 4)
    c.straight(14, 1)
    lip = c.length
    c.kicker(10, 8)
    c.landing(7.0, design_speed=14.5, clearance=0.45, max_slope=10.0, hold=12.0, radius=40.0, run_slope=5.0)
    c.straight(16, 5)
    bridge = c.length
    c.straight(24, 5, width=8.0, to_width=4.5)
    c.straight(16, 4, width=4.5)
    c.straight(8, 3, width=4.5, to_width=8.0)
    c.straight(12, 4)
    c.bend(30, 70, 4)
    walls = c.length
    c.straight(46, 5)
    c.straight(22, 0)
    # The bend turns right and throws riders to its outside: the first wall stands on the
    # inside, the second on the outside once the rider has had time to cross.
    for i in range(2):
        s = walls + 14.0 + i * 20.0
        w = c.frame_at(s)[3]
        p, h, slope, _ = c.at(s, (1 if i % 2 == 0 else -1) * w * 0.31)
        c.objects.append(box("Wall%d" % i, v_add(p, [0, 1.2, 0]), [2.6, 2.4, 0.6], WALL, rotation=[0, h, 0],
                             layer="Obstacle"))
    write_level(c, goal_s=c.length - 16.0, extra=[trees(c, 20, seed=14)])


# The skater's tunables as the courses are ridden: the rider's own settings asset
# (assets/WobblejackSettings.json, which names the pose library) with these values
# tuned by playing the courses.
RIDE_TUNING = {
    # A gentle constant push keeps the board rolling on flat ground and carries the rider
    # under automatic play; crouching pushes on up to the top speed.
    "enableConstantForwardForce": True,
    "constantForwardForce": 3.0,
    "constantForwardMaxSpeed": 8.0,
}


def write_ride_settings():
    text = open(os.path.join(ASSETS, "WobblejackSettings.json"), encoding="utf-8").read()
    base = json.loads("\n".join(l for l in text.splitlines() if not l.strip().startswith("//")))
    fields = dict(base["fields"])
    fields.update(RIDE_TUNING)
    path = os.path.join(ASSETS, "RideSettings.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write("// The skater's tunables as the courses are ridden: WobblejackSettings with the values\n")
        f.write("// tuned by playing. Written by tools/courses/build_courses.py; edit the script.\n")
        json.dump({"type": "WobblejackSettings", "fields": fields}, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write_ride_settings()
    level0()
    level1()
    level2()
    level3()
    level4()


if __name__ == "__main__":
    sys.exit(main())
