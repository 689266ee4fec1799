#!/usr/bin/env python3
"""Rides a level in a real game window with the mouse, at a person's pace.

Two ways to ride, both with mouse gestures sent by xdotool while the game runs on the wall
clock: a press is a button press, a new drag a slide of the pointer in four steps over
about a tenth of a second, a lift a release; between them the pointer is held still.

--thumb: the human-model thumb inside the game (`wobble --thumb --thumb-hand-out`) watches
  the ride and says what its finger does (a press, a new drag, a lift, with its reaction
  time, its holds and its aim error); the driver makes each gesture with the mouse, so the
  game reads it through its window like any pointer.
--ride FILE: the finger of an input script (docs/input-script.md) is played as it was
  recorded; a recording made headless drifts from a window's own frame times, so this
  fits short rides.

Screenshots of the window are taken on the way (--shots). Meant for a display without a
desktop, such as Xvfb:

    xvfb-run -s "-screen 0 1280x1024x24" python3 tools/thumb/drive_window.py \\
        --level Level1 --thumb --shots /tmp/shots

It starts `wobble --level LEVEL --seed 1 --seconds S --report FILE` in a window of its own
(a throw-away data folder, 270 x 480 unless --width/--height), drives it and prints how the
level ended (from the report).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def gestures(script):
    """(t, kind, x, y) from the script: kind is down, slide (to x, y) or up; a run of moves
    of one slide becomes one slide to where it ends."""
    out = []
    width, height = 540, 960
    last_move = None
    for line in open(script, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        e = json.loads(line)
        if e["type"] == "screen":
            width, height = e["width"], e["height"]
            continue
        if e["type"] not in ("down", "move", "up"):
            continue
        x, y = e.get("x", 0.0), e.get("y", 0.0)
        if e.get("unit") == "norm":
            x, y = x * width, y * height
        if e["type"] == "move" and out and out[-1][1] == "slide" and last_move is not None and e["t"] - last_move < 0.034:
            out[-1] = (out[-1][0], "slide", x, y)
        else:
            out.append((e["t"], "slide" if e["type"] == "move" else e["type"], x, y))
        last_move = e["t"] if e["type"] == "move" else None
    return out, width, height


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--level", required=True)
    p.add_argument("--ride", help="input script whose finger is played")
    p.add_argument("--thumb", action="store_true", help="make the gestures of the game's human-model thumb")
    p.add_argument("--thumb-seed", type=int, default=1)
    p.add_argument("--width", type=int, default=270)
    p.add_argument("--height", type=int, default=480)
    p.add_argument("--wobble", default=os.path.join(ROOT, "build", "release", "wobble"))
    p.add_argument("--seconds", type=float, default=30.0)
    p.add_argument("--shots", help="folder for screenshots of the window")
    p.add_argument("--every", type=float, default=2.0, help="seconds between screenshots")
    a = p.parse_args()

    if bool(a.ride) == a.thumb:
        sys.exit("drive_window: give one of --ride FILE, --thumb")
    if a.ride:
        moves, width, height = gestures(a.ride)
    else:
        moves, width, height = [], a.width, a.height
    data = tempfile.mkdtemp(prefix="wobble-window-")
    report = os.path.join(data, "report.json")
    extra = ["--thumb", "--thumb-hand-out", "--thumb-seed", str(a.thumb_seed)] if a.thumb else []
    game = subprocess.Popen([a.wobble, "--level", a.level, "--seed", "1", "--seconds", str(a.seconds),
                             "--width", str(width), "--height", str(height), "--data-dir", data, "--report", report,
                             "--quiet"] + extra, stdout=subprocess.PIPE if a.thumb else None, text=True)
    # The window, once it is up.
    window = None
    for _ in range(100):
        r = subprocess.run(["xdotool", "search", "--name", "Wobble"], capture_output=True, text=True)
        if r.stdout.strip():
            window = r.stdout.split()[0]
            break
        time.sleep(0.1)
    if not window:
        game.kill()
        sys.exit("drive_window: no game window appeared")
    start = time.monotonic()
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    next_shot = a.every

    def at(x, y):  # script pixels (origin bottom-left) -> window pixels (origin top-left)
        return int(round(x)), int(round(height - y))

    def wait_until(t):
        nonlocal next_shot
        while True:
            now = time.monotonic() - start
            if a.shots and now >= next_shot:
                subprocess.run(["import", "-window", window, os.path.join(a.shots, "shot-%05.1f.png" % now)],
                               stderr=subprocess.DEVNULL)
                next_shot += a.every
                continue
            if now >= t:
                return
            time.sleep(min(0.005, t - now))

    pointer = (width / 2, height / 2)
    if a.thumb:
        # The thumb's gestures as the game says them, made with the mouse at once.
        for line in game.stdout:
            words = line.split()
            if len(words) < 3 or words[0] != "thumb-hand":
                continue
            kind = words[2]
            if kind == "down":
                pointer = (float(words[3]), float(words[4]))
                xdo("mousemove", "--window", window, *at(*pointer))
                xdo("mousedown", "1")
            elif kind == "up":
                xdo("mouseup", "1")
            elif kind == "slide":
                x, y = float(words[3]), float(words[4])
                (x0, y0) = pointer
                for i in range(1, 5):
                    f = i / 4
                    xdo("mousemove", "--window", window, *at(x0 + (x - x0) * f, y0 + (y - y0) * f))
                    time.sleep(0.02)
                pointer = (x, y)
            if a.shots and time.monotonic() - start >= next_shot:
                subprocess.run(["import", "-window", window, os.path.join(a.shots, "shot-%05.1f.png" %
                                                                           (time.monotonic() - start))],
                               stderr=subprocess.DEVNULL)
                next_shot += a.every
    for t, kind, x, y in moves:
        wait_until(t)
        if kind == "down":
            xdo("mousemove", "--window", window, *at(x, y))
            xdo("mousedown", "1")
            pointer = (x, y)
        elif kind == "up":
            xdo("mouseup", "1")
        else:
            # A person's slide: a few steps over about a tenth of a second.
            (x0, y0), steps = pointer, 4
            for i in range(1, steps + 1):
                f = i / steps
                xdo("mousemove", "--window", window, *at(x0 + (x - x0) * f, y0 + (y - y0) * f))
                time.sleep(0.025)
            pointer = (x, y)
    if not a.thumb:
        wait_until(a.seconds + 1.0)
    game.wait(timeout=30)
    try:
        events = json.load(open(report, encoding="utf-8"))["events"]
    except (OSError, ValueError) as e:
        sys.exit("drive_window: no report from the game: %s" % e)
    for e in events:
        if e["event"] in ("levelEnd", "death"):
            print("drive_window:", json.dumps({k: e[k] for k in e if k in ("event", "t", "cleared", "seconds", "cause")}))
            if e["event"] == "levelEnd":
                break


if __name__ == "__main__":
    main()
