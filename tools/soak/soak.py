#!/usr/bin/env python3
"""A long headless ride with random input across the level cycle, to catch slow faults.

Plays MINUTES of game time (default 30) on the packaged game scene with a seeded random
finger: first it opens the debug menu (the hidden taps) and switches the Developer UI on,
which shows the level buttons; then it holds drags for a while, aims a few pixels off, lets
go, and now and then taps NEXT (or PAUSE and RETRY) so that every level of the cycle gets
ridden. While the game
runs, the tool samples its resident memory from /proc. Afterwards it checks:

  - the run ended by itself with exit code 0 and logged no exception or assertion,
  - no body state was non-finite (the run report's counter),
  - every run that failed had a death with a cause before its end,
  - memory stayed flat once warmed up (growth over the second half of the run).

Prints the figures and exits with 1 when a check fails.

Usage: tools/soak/soak.py [--binary build/release/wobble] [--minutes 30] [--seed 1]
                          [--variant N] [--keep DIR] [--max-growth-mb 16]
"""
import argparse
import json
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCREEN = (540, 960)
# Places on the play screen, in fractions of the screen (bottom-left origin), as the
# end-to-end tests tap them (tests/e2e/GameFlowE2ETests.cpp).
HIDDEN_COMMAND = [(0.167, 0.5), (0.833, 0.5), (0.167, 0.5), (0.833, 0.5), (0.167, 0.167)]  # cells 4 6 4 6 1
DEVELOPER_UI_ON = (0.722, 0.746)
MENU_CLOSE = (0.833, 0.919)
NEXT_BUTTON = (0.889, 0.711)    # shown with the Developer UI
PAUSE_BUTTON = (0.897, 0.942)
PAUSE_RETRY = (0.5, 0.529)


def thumb_script(minutes: float, rng: random.Random) -> list:
    """Input lines for a thumb that plays for `minutes` of game time."""
    lines = [{"t": 0.0, "type": "screen", "width": SCREEN[0], "height": SCREEN[1]}]
    w, h = SCREEN

    def tap(at, place, off=6.0):
        # A few pixels off the target's centre, as a thumb lands.
        x, y = place
        lines.append({"t": round(at, 3), "type": "tap", "x": round(x * w + rng.uniform(-off, off), 1),
                      "y": round(y * h + rng.uniform(-off, off), 1), "duration": round(rng.uniform(0.05, 0.2), 3)})

    t = 0.2
    for cell in HIDDEN_COMMAND + [DEVELOPER_UI_ON, MENU_CLOSE]:
        tap(t, cell, off=3.0)
        t += 0.3
    t += 0.5
    end = minutes * 60.0
    next_move = t + rng.uniform(60.0, 120.0)
    while t < end:
        if t >= next_move:
            if rng.random() < 0.85:
                # A tap while the rider lies dead is the death message's "tap to retry";
                # the second tap, in the fresh run, then reaches NEXT.
                tap(t, NEXT_BUTTON)
                tap(t + 2.0, NEXT_BUTTON)
                t += 2.0
            else:
                tap(t, PAUSE_BUTTON, off=3.0)
                tap(t + 0.5, PAUSE_RETRY)
            t += rng.uniform(1.0, 3.0)
            next_move = t + rng.uniform(60.0, 120.0)
            continue
        # Touch down somewhere in the middle band, drag towards a lean, crouch or jump. The
        # band is clear of the play screen's buttons (the developer column at the right
        # ends at 0.57 of the height), and the finger stays out of the bottom third where
        # it touches down and where it lifts: a touch in the bottom-left cell after middle
        # ones spells the hidden command, and the debug menu, open again, would take every
        # touch after it.
        x0 = rng.uniform(0.25, 0.75) * w
        y0 = rng.uniform(0.40, 0.55) * h
        hold = rng.uniform(0.5, 4.0)
        dx = rng.gauss(0.0, 0.18) * w
        dy = rng.choice([rng.uniform(-0.25, -0.05), rng.uniform(-0.02, 0.02), rng.uniform(0.05, 0.15)]) * h
        x1 = min(max(x0 + dx, 0.0), w - 1)
        y1 = min(max(y0 + dy, 0.36 * h), h - 1)
        lines.append({"t": round(t, 3), "type": "drag", "from": [round(x0, 1), round(y0, 1)],
                      "to": [round(x1, 1), round(y1, 1)], "duration": round(hold, 3), "step": 0.05,
                      "release": rng.random() < 0.8})
        t += hold
        if not lines[-1]["release"]:
            # A late reaction: the finger lifts a moment after the drag.
            t += rng.uniform(0.1, 0.6)
            lines.append({"t": round(t, 3), "type": "up", "x": round(x1, 1), "y": round(y1, 1)})
        t += rng.uniform(0.2, 2.5)
    return lines


def level_names() -> list:
    """The level cycle of the packaged game scene (its Main's levelNames)."""
    import re
    text = (ROOT / "assets" / "GameScene.json").read_text(encoding="utf-8")
    m = re.search(r'"levelNames"\s*:\s*\[([^\]]*)\]', text)
    return re.findall(r'"([^"]+)"', m.group(1)) if m else []


def rss_kb(pid: int):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=str(ROOT / "build" / "release" / "wobble"))
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--variant", type=int, default=None)
    ap.add_argument("--keep", default=None, help="folder to keep the script, report and log in")
    ap.add_argument("--max-growth-mb", type=float, default=16.0,
                    help="allowed growth of resident memory over the second half of the run")
    args = ap.parse_args()

    work = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="wobble-soak-"))
    work.mkdir(parents=True, exist_ok=True)
    data = work / "data"
    shutil.rmtree(data, ignore_errors=True)
    rng = random.Random(args.seed)
    script = work / "thumb.jsonl"
    script.write_text("".join(json.dumps(line) + "\n" for line in thumb_script(args.minutes, rng)), encoding="utf-8")
    report = work / "report.json"
    log = work / "wobble.log"
    cmd = [args.binary, "--headless", "--quiet", "--seed", str(args.seed), "--seconds", str(args.minutes * 60.0),
           "--input", str(script), "--data-dir", str(data), "--report", str(report)]
    if args.variant is not None:
        cmd += ["--variant", str(args.variant)]

    samples = []  # (wall seconds, rss kB)
    start = time.monotonic()
    with open(log, "w", encoding="utf-8") as out:
        proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT)
        while proc.poll() is None:
            kb = rss_kb(proc.pid)
            if kb:
                samples.append((time.monotonic() - start, kb))
            time.sleep(0.25)
    wall = time.monotonic() - start
    text = log.read_text(encoding="utf-8", errors="replace")

    problems = []
    if proc.returncode != 0:
        problems.append(f"wobble exited with {proc.returncode}")
    for marker in ("[exception]", "[assert]"):
        if marker in text:
            problems.append(f"the log holds {text.count(marker)} {marker} line(s)")
    if not report.exists():
        problems.append("no run report")
        j = {"events": [], "counters": {}}
    else:
        j = json.loads(report.read_text(encoding="utf-8"))
    events = j.get("events", [])
    counters = j.get("counters", {})
    non_finite = counters.get("nonFiniteBodyStates")
    if non_finite is None:
        problems.append("the report has no nonFiniteBodyStates counter")
    elif non_finite != 0:
        problems.append(f"{non_finite} non-finite body states")

    starts = [e for e in events if e.get("event") == "levelStart"]
    ends = [e for e in events if e.get("event") == "levelEnd"]
    deaths = [e for e in events if e.get("event") == "death"]
    levels = sorted({e.get("name") for e in starts})
    # Every failed run has a death with a cause between its start and its end.
    uncaused = 0
    last_start = None
    death_in_run = None
    for e in events:
        kind = e.get("event")
        if kind == "levelStart":
            last_start, death_in_run = e, None
        elif kind == "death" and death_in_run is None:
            death_in_run = e
        elif kind == "levelEnd" and not e.get("cleared"):
            if death_in_run is None or not death_in_run.get("cause"):
                uncaused += 1
    if uncaused:
        problems.append(f"{uncaused} failed run(s) without a death cause")
    # The cycle must really be ridden: a change of the play screen that hides the level
    # buttons from the thumb would otherwise leave the soak on one level unnoticed.
    cycle = level_names()
    if args.minutes >= 10 and cycle and set(cycle) - set(levels):
        problems.append("levels never ridden: " + ", ".join(sorted(set(cycle) - set(levels))) +
                        " (did the taps on NEXT reach the button?)")
    errors = [e for e in events if e.get("event") == "levelError"]
    if errors:
        problems.append(f"{len(errors)} level(s) could not be loaded")

    growth_mb = None
    if len(samples) >= 8:
        half = samples[len(samples) // 2:]
        # Medians of the first and last quarter of the second half: robust to one odd sample.
        q = max(1, len(half) // 4)
        first = sorted(kb for _, kb in half[:q])[q // 2]
        last = sorted(kb for _, kb in half[-q:])[q // 2]
        growth_mb = (last - first) / 1024.0
        if growth_mb > args.max_growth_mb:
            problems.append(f"resident memory grew by {growth_mb:.1f} MB over the second half")
    else:
        problems.append("too few memory samples (the run was too short to judge)")

    simulated = j.get("simulatedSeconds", 0.0)
    print(f"soak: {simulated / 60.0:.1f} min of game time in {wall:.1f} s wall "
          f"({simulated / wall if wall else 0:.0f}x real time), seed {args.seed}")
    print(f"soak: {len(starts)} level starts over {len(levels)} levels ({', '.join(levels)}), "
          f"{sum(1 for e in ends if e.get('cleared'))} clears, {sum(1 for e in ends if not e.get('cleared'))} failed runs, "
          f"{len(deaths)} deaths")
    causes = {}
    for d in deaths:
        causes[d.get("cause", "?")] = causes.get(d.get("cause", "?"), 0) + 1
    if causes:
        print("soak: death causes: " + ", ".join(f"{k} {v}" for k, v in sorted(causes.items(), key=lambda kv: -kv[1])))
    if len(samples) >= 8:
        kbs = [kb for _, kb in samples]
        warm = sorted(kbs[len(kbs) // 10: len(kbs) // 5 + 1])
        print(f"soak: resident memory {warm[len(warm) // 2] / 1024:.1f} MB once warmed up, {kbs[-1] / 1024:.1f} MB at "
              f"the end, {max(kbs) / 1024:.1f} MB at most ({len(samples)} samples); growth over the second half "
              f"{growth_mb:+.1f} MB")
    print(f"soak: non-finite body states {non_finite}")
    if args.keep:
        print(f"soak: script, report and log in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print(f"soak: FAILED: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
