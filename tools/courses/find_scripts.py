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
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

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


def play(wobble, level, script_text, seconds):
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
            return False, e["t"], e.get("position", [0, 0, 0])[2]
    return False, seconds, 0.0


def mutate(rnd, keys):
    keys = [list(k) for k in keys]
    k = rnd.randrange(len(keys))
    what = rnd.random()
    if what < 0.4 and k > 0:
        keys[k][0] = max(keys[k - 1][0] + 0.05, keys[k][0] + rnd.gauss(0, 0.3))
    elif what < 0.7:
        keys[k][1] += rnd.gauss(0, 0.05)
    else:
        keys[k][2] += rnd.gauss(0, 0.05)
    return [tuple(x) for x in sorted(keys, key=lambda q: q[0])]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("level")
    ap.add_argument("--tries", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=40.0)
    ap.add_argument("--wobble", default=os.path.join(ROOT, "build", "release", "wobble"))
    ap.add_argument("--out", default=None)
    args = ap.parse_args()
    out = args.out or os.path.join(ROOT, "tests", "data", args.level + "-clear.jsonl")
    rnd = random.Random(args.seed)
    best = PLANS[args.level]
    cleared, t, progress = play(args.wobble, args.level, to_script(best), args.seconds)
    print("plan: cleared=%s t=%.2f progress=%.1f" % (cleared, t, progress))
    tries = 0
    while not cleared and tries < args.tries:
        tries += 1
        cand = mutate(rnd, best)
        c, ct, cp = play(args.wobble, args.level, to_script(cand), args.seconds)
        if c or cp > progress:
            best, cleared, t, progress = cand, c, ct, cp
            print("try %d: cleared=%s t=%.2f progress=%.1f" % (tries, cleared, t, progress))
    if not cleared:
        print("%s: no clearing script in %d tries (best reached %.1f m)" % (args.level, tries, progress))
        return 1
    with open(out, "w") as f:
        f.write(to_script(best))
    print("%s: cleared in %.2f s; written to %s" % (args.level, t, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
