#!/usr/bin/env python3
"""Finds an input script that clears a level, by playing candidate scripts headless.

A candidate is a list of finger keyframes (time in s, x and y as screen fractions,
finger down or up); it is written as an input script (docs/input-script.md) with the
finger moved every 1/30 s between keyframes, and replayed with
`wobble --headless --level NAME --input FILE --report FILE`. The run report tells
whether the level was cleared and, when the rider died, where. Candidates start from
a hand-written plan per level and are improved by random changes that keep whatever
gets further down the course (hill climbing), so the search is reproducible for a
seed. The simulation is deterministic, so a script that clears once clears every
time on the same build; after a change to the rider, the settings or a course, run
this again.

    python3 tools/courses/find_scripts.py Level0 [--tries 200] [--seed 1]
        [--wobble build/release/wobble] [--out tests/data/Level0-clear.jsonl]

With --crash-into OBJECT it looks instead for a run that dies by an impact or a contact
within a metre of that object of the level (a pillar, a wall), for the tests of deaths
on obstacles; with --leave-course, for one that dies on the kill ground.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from content import read_json  # noqa: E402

# Hand-written plans: (t, x, y, down). The finger starts at the middle of the screen;
# y below 0.5 is a drag down (crouch and push), x off 0.5 a sideways drag (lean, steer).
PLANS = {
    "Level0": [(0.3, 0.5, 0.5, True), (0.6, 0.5, 0.38, True), (3.0, 0.5, 0.38, True), (3.2, 0.5, 0.5, False)],
    "Level1": [(0.3, 0.5, 0.5, True), (0.6, 0.5, 0.38, True), (2.5, 0.5, 0.38, True), (3.0, 0.62, 0.5, True),
               (4.5, 0.62, 0.5, True), (5.0, 0.38, 0.5, True), (7.0, 0.38, 0.5, True), (7.5, 0.58, 0.5, True),
               (9.0, 0.5, 0.5, True), (9.2, 0.5, 0.5, False)],
    "Level2": [(0.3, 0.5, 0.5, True), (0.6, 0.5, 0.38, True), (3.4, 0.5, 0.38, True), (3.6, 0.5, 0.62, True),
               (4.2, 0.5, 0.5, False), (6.0, 0.5, 0.5, True), (6.5, 0.4, 0.5, True), (8.0, 0.5, 0.5, False)],
    "Level3": [(0.3, 0.5, 0.5, True), (0.6, 0.5, 0.38, True), (2.5, 0.5, 0.5, True), (3.2, 0.4, 0.5, True),
               (4.0, 0.6, 0.5, True), (4.8, 0.4, 0.5, True), (5.6, 0.6, 0.5, True), (6.4, 0.5, 0.5, True),
               (9.0, 0.5, 0.5, False)],
    "Level4": [(0.3, 0.5, 0.5, True), (0.6, 0.5, 0.38, True), (2.0, 0.5, 0.38, True), (2.5, 0.4, 0.5, True),
               (4.5, 0.5, 0.5, True), (6.0, 0.5, 0.38, True), (6.8, 0.5, 0.62, True), (7.3, 0.5, 0.5, False),
               (9.0, 0.5, 0.5, True), (10.0, 0.6, 0.5, True), (13.0, 0.5, 0.5, False)],
}
STEP = 1.0 / 30.0


def to_script(keys):
    """Keyframes -> input-script lines (positions as screen fractions)."""
    lines = ["# Found by tools/courses/find_scripts.py; replayed by the end-to-end tests."]
    down = False
    keys = sorted(keys, key=lambda k: k[0])
    for i, (t, x, y, d) in enumerate(keys):
        x, y = min(max(x, 0.0), 1.0), min(max(y, 0.0), 1.0)
        if d and not down:
            lines.append(json.dumps({"t": round(t, 4), "type": "down", "x": round(x, 4), "y": round(y, 4), "unit": "norm"}))
            down = True
        elif not d and down:
            lines.append(json.dumps({"t": round(t, 4), "type": "up", "x": round(x, 4), "y": round(y, 4), "unit": "norm"}))
            down = False
        if down and i + 1 < len(keys):
            t1, x1, y1, _ = keys[i + 1]
            x1, y1 = min(max(x1, 0.0), 1.0), min(max(y1, 0.0), 1.0)
            n = max(1, int((t1 - t) / STEP))
            for k in range(1, n):
                f = k / n
                lines.append(json.dumps({"t": round(t + (t1 - t) * f, 4), "type": "move",
                                         "x": round(x + (x1 - x) * f, 4), "y": round(y + (y1 - y) * f, 4),
                                         "unit": "norm"}))
            if keys[i + 1][3]:
                lines.append(json.dumps({"t": round(t1, 4), "type": "move", "x": round(x1, 4), "y": round(y1, 4),
                                         "unit": "norm"}))
    return "\n".join(lines) + "\n"


def course_line(level):
    """The level's centre line in riding order as (points, cumulative distances)."""
    doc = read_json(os.path.join(ROOT, "assets", level + ".json"))
    points = []

    def walk(node):
        for c in node.get("components", []):
            if c.get("type") == "CourseTrack":
                points.extend(c["fields"]["centerLine"])
        for child in node.get("children", []):
            walk(child)

    walk(doc)
    dist = [0.0]
    for a, b in zip(points, points[1:]):
        dist.append(dist[-1] + sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5)
    return points, dist


def progress_along(line, position):
    """Distance along the course of the centre-line point nearest to position."""
    points, dist = line
    best, best_d = 0.0, float("inf")
    for p, d in zip(points, dist):
        q = sum((x - y) ** 2 for x, y in zip(p, position))
        if q < best_d:
            best, best_d = d, q
    return best


def object_position(level, name):
    """World position of a named object of the level template (positions add up the tree)."""
    doc = read_json(os.path.join(ROOT, "assets", level + ".json"))
    found = []

    def walk(node, origin):
        pos = [a + b for a, b in zip(origin, node.get("position", [0, 0, 0]))]
        if node.get("name") == name:
            found.append(pos)
        for child in node.get("children", []):
            walk(child, pos)  # the courses place pieces without rotated parents

    walk(doc, [0.0, 0.0, 0.0])
    if not found:
        sys.exit("%s has no object named %s" % (level, name))
    return found[0]


def run_events(wobble, level, script_text, seconds):
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "s.jsonl")
        report = os.path.join(tmp, "r.json")
        with open(script, "w") as f:
            f.write(script_text)
        subprocess.run([wobble, "--headless", "--quiet", "--level", level, "--seconds", str(seconds),
                        "--input", script, "--report", report, "--data-dir", os.path.join(tmp, "data")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return json.load(open(report))["events"]


def play_death(wobble, level, script_text, seconds, causes, target):
    """Scores a run by how close to target it died of one of causes: (done, score)."""
    for e in run_events(wobble, level, script_text, seconds):
        if e["event"] == "death":
            p = e.get("position", [0, 0, 0])
            d = sum((a - b) ** 2 for a, b in zip(p, target)) ** 0.5 if target else 0.0
            if e["cause"] in causes:
                return d < 1.0, -d
            return False, -d - 50.0
        if e["event"] == "levelEnd":
            break
    return False, -1e6


def play(wobble, level, script_text, seconds, line=None):
    """Runs one candidate; returns (cleared, seconds to clear or death, progress in m)."""
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "s.jsonl")
        report = os.path.join(tmp, "r.json")
        with open(script, "w") as f:
            f.write(script_text)
        subprocess.run([wobble, "--headless", "--quiet", "--level", level, "--seconds", str(seconds),
                        "--input", script, "--report", report, "--data-dir", os.path.join(tmp, "data")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        events = json.load(open(report))["events"]
    for e in events:
        if e["event"] == "levelEnd" and e.get("cleared"):
            return True, e["seconds"], 1e9
        if e["event"] == "death":
            where = e.get("position", [0, 0, 0])
            return False, e["t"], progress_along(line, where) if line else where[2]
    return False, seconds, 0.0


def mutate(rnd, keys, until):
    """A random change, mostly to keyframes before the time the last run ended (until)."""
    keys = [list(k) for k in keys]
    early = [i for i, k in enumerate(keys) if k[0] <= until + 0.5] or list(range(len(keys)))
    # Changes near where the run failed matter most.
    k = early[-1] if rnd.random() < 0.5 else rnd.choice(early)
    what = rnd.random()
    if what < 0.15 and keys[k][3]:
        # A new keyframe between this one and the next.
        t = keys[k][0] + rnd.uniform(0.1, 1.0)
        keys.append([t, keys[k][1] + rnd.gauss(0, 0.06), keys[k][2] + rnd.gauss(0, 0.04), True])
    elif what < 0.45 and k > 0:
        keys[k][0] = max(keys[k - 1][0] + 0.05, keys[k][0] + rnd.gauss(0, 0.3))
    elif what < 0.75:
        keys[k][1] += rnd.gauss(0, 0.05)
    else:
        keys[k][2] += rnd.gauss(0, 0.04)
    return [tuple(x) for x in sorted(keys, key=lambda q: q[0])]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("level")
    ap.add_argument("--tries", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=40.0)
    ap.add_argument("--wobble", default=os.path.join(ROOT, "build", "release", "wobble"))
    ap.add_argument("--out", default=None)
    ap.add_argument("--crash-into", default=None, help="an object of the level to die on")
    ap.add_argument("--leave-course", action="store_true", help="die on the kill ground")
    args = ap.parse_args()
    if args.crash_into or args.leave_course:
        return search_death(args)
    out = args.out or os.path.join(ROOT, "tests", "data", args.level + "-clear.jsonl")
    rnd = random.Random(args.seed)
    best = PLANS[args.level]
    line = course_line(args.level)
    cleared, t, progress = play(args.wobble, args.level, to_script(best), args.seconds, line)
    print("plan: cleared=%s t=%.2f progress=%.1f" % (cleared, t, progress))
    tries = 0
    while not cleared and tries < args.tries:
        tries += 1
        cand = mutate(rnd, best, t)
        c, ct, cp = play(args.wobble, args.level, to_script(cand), args.seconds, line)
        if c or cp > progress or (cp == progress and ct > t):
            best, cleared, t, progress = cand, c, ct, cp
            print("try %d: cleared=%s t=%.2f progress=%.1f" % (tries, cleared, t, progress))
    if not cleared:
        print("%s: no clearing script in %d tries (best reached %.1f m)" % (args.level, tries, progress))
        return 1
    with open(out, "w") as f:
        f.write(to_script(best))
    print("%s: cleared in %.2f s; written to %s" % (args.level, t, out))
    return 0


def search_death(args):
    rnd = random.Random(args.seed)
    if args.crash_into:
        causes, target = ("ImpulseDeathBone", "Contact"), object_position(args.level, args.crash_into)
        suffix = "crash"
    else:
        causes, target = ("KillGround",), None
        suffix = "offcourse"
    out = args.out or os.path.join(ROOT, "tests", "data", "%s-%s.jsonl" % (args.level, suffix))
    best = PLANS[args.level][:3]
    done, score = play_death(args.wobble, args.level, to_script(best), args.seconds, causes, target)
    tries = 0
    while not done and tries < args.tries:
        tries += 1
        cand = mutate(rnd, best, args.seconds)
        d, sc = play_death(args.wobble, args.level, to_script(cand), args.seconds, causes, target)
        if d or sc > score:
            best, done, score = cand, d, sc
            print("try %d: done=%s score=%.2f" % (tries, done, score))
    if not done:
        print("%s: no such run in %d tries" % (args.level, tries))
        return 1
    with open(out, "w") as f:
        f.write(to_script(best))
    print("%s: written to %s" % (args.level, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
