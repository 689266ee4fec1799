#!/usr/bin/env python3
"""Writes tests/data/Level0-cubeboard-clear.jsonl: a ride of Level0 on the hovering cube
board (`wobble --variant 2`). The finger goes down at the start and stays down (holding
drives the board), weaves right and left across the wide slope, makes one jump (a quick
stroke down then up) and holds on to the goal. Positions are screen fractions of a
540 x 960 screen, moved every 1/30 s between the keyframes.

    python3 tools/variants/cubeboard_script.py
    build/release/wobble --headless --level Level0 --variant 2 --seed 1 \\
        --input tests/data/Level0-cubeboard-clear.jsonl --report r.json
"""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "tests", "data", "Level0-cubeboard-clear.jsonl")
W, H = 540, 960
STEP = 1.0 / 30.0

# (time s, x, y) keyframes of the held finger; x, y as screen fractions.
KEYS = [
    (0.50, 0.50, 0.50),   # down: drive
    (2.50, 0.50, 0.50),
    (2.80, 0.63, 0.50),   # weave right...
    (3.30, 0.63, 0.50),
    (3.80, 0.37, 0.50),   # ...left, across the line (a slow change of edge: a quick one
    (4.60, 0.37, 0.50),   # throws the rider, whose feet alone are held, off balance)...
    (5.00, 0.63, 0.50),   # ...and right again to the middle
    (5.20, 0.63, 0.50),
    (5.50, 0.50, 0.50),   # straight again, and the rider settles before the jump
    (6.40, 0.50, 0.50),
    (6.50, 0.50, 0.44),   # a stroke down...
    (6.60, 0.50, 0.52),   # ...and up: jump
    (16.0, 0.50, 0.52),
]


def main():
    lines = ['{"t":0.0,"type":"screen","width":%d,"height":%d}' % (W, H)]
    t0, x0, y0 = KEYS[0]
    lines.append(json.dumps({"t": round(t0, 4), "type": "down", "id": 0, "x": round(x0 * W, 1), "y": round(y0 * H, 1)}))
    last = (x0, y0)
    for (ta, xa, ya), (tb, xb, yb) in zip(KEYS, KEYS[1:]):
        t = ta + STEP
        while t <= tb + 1e-9:
            k = (t - ta) / (tb - ta)
            p = (xa + (xb - xa) * k, ya + (yb - ya) * k)
            if p != last:
                lines.append(json.dumps({"t": round(t, 4), "type": "move", "id": 0,
                                         "x": round(p[0] * W, 1), "y": round(p[1] * H, 1)}))
                last = p
            t += STEP
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("# Level0 on the hovering cube board (wobble --variant 2): hold, weave, jump, hold.\n")
        f.write("# Written by tools/variants/cubeboard_script.py.\n")
        f.write("\n".join(lines) + "\n")
    print(OUT, len(lines), "events")


if __name__ == "__main__":
    main()
