#!/usr/bin/env python3
"""Checks that the packaged assets are what the content generators make of them today.

Copies assets/ into a temporary folder, takes out of the copy every file a generator owns
(JSON files whose header says "Written by tools/...", and the clips of assets/Sounds/), runs
the generators into the copy (WOBBLE_ASSETS_DIR) in the order they read each other's output,
and compares the copy with assets/. It fails, naming each file, when a generated file differs
from the packaged one, when a generator writes a file that is not packaged, or when a packaged
generated file is no longer written by any generator. The fix is to run the generators and
commit what they wrote (or, if the packaged file was edited by hand, to move the edit into the
generator).

Run from anywhere:  python3 tools/check_content.py [--keep]
"""
import argparse
import difflib
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
ASSETS = os.path.join(ROOT, "assets")

# In the order they must run: the rider writes WobblejackSettings, which the variants and
# the courses read; the courses place the variant templates they find.
GENERATORS = [
    ["tools/rider/make_rider.py"],
    ["tools/variants/make_variants.py"],
    ["tools/courses/build_courses.py"],
    ["tools/audio/make_sounds.py"],
]
GENERATED_MARK = "Written by tools/"
SOUNDS = "Sounds"  # every clip in it is rendered by tools/audio/make_sounds.py


def files_under(folder):
    out = set()
    for base, _, names in os.walk(folder):
        for n in names:
            out.add(os.path.relpath(os.path.join(base, n), folder))
    return out


def is_generated(folder, rel):
    if rel.split(os.sep)[0] == SOUNDS and rel.endswith(".wav"):
        return True
    if not rel.endswith(".json"):
        return False
    with open(os.path.join(folder, rel), encoding="utf-8", errors="replace") as f:
        head = [f.readline() for _ in range(3)]
    return any(l.startswith("//") and GENERATED_MARK in l for l in head)


def text_diff(packaged, generated, rel, limit=30):
    try:
        a = open(packaged, encoding="utf-8").read().splitlines()
        b = open(generated, encoding="utf-8").read().splitlines()
    except UnicodeDecodeError:
        return ["    (binary: %d bytes packaged, %d bytes generated)" % (os.path.getsize(packaged),
                                                                          os.path.getsize(generated))]
    lines = list(difflib.unified_diff(a, b, "assets/" + rel, "generated/" + rel, lineterm="", n=1))
    shown = ["    " + l for l in lines[:limit]]
    if len(lines) > limit:
        shown.append("    ... %d more diff lines" % (len(lines) - limit))
    return shown


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--keep", action="store_true", help="keep the generated copy and print where it is")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="wobble-content-")
    copy = os.path.join(work, "assets")
    try:
        shutil.copytree(ASSETS, copy)
        owned = {rel for rel in files_under(copy) if is_generated(copy, rel)}
        for rel in owned:
            os.remove(os.path.join(copy, rel))

        env = dict(os.environ, WOBBLE_ASSETS_DIR=copy)
        for gen in GENERATORS:
            run = subprocess.run([sys.executable] + [os.path.join(ROOT, gen[0])] + gen[1:], cwd=ROOT, env=env,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print("check_content: %s failed (exit %d):\n%s%s" % (gen[0], run.returncode, run.stdout, run.stderr))
                return 1

        packaged, generated = files_under(ASSETS), files_under(copy)
        problems = []
        for rel in sorted(packaged | generated):
            if rel not in generated:
                problems.append("assets/%s is packaged as generated, but no generator writes it any more" % rel)
            elif rel not in packaged:
                problems.append("assets/%s is written by a generator but not packaged" % rel)
            elif not filecmp.cmp(os.path.join(ASSETS, rel), os.path.join(copy, rel), shallow=False):
                problems.append("assets/%s differs from what its generator writes now:" % rel)
                problems.extend(text_diff(os.path.join(ASSETS, rel), os.path.join(copy, rel), rel))
        if problems:
            print("check_content: the packaged assets are not what the generators in tools/ make:")
            print("\n".join(problems))
            print("check_content: run the generators (README: tools/) and commit their output, or move a hand edit "
                  "into its generator")
            return 1
        print("check_content: %d generated files, all as packaged" % len(owned))
        return 0
    finally:
        if args.keep:
            print("check_content: the generated copy is in %s" % copy)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
