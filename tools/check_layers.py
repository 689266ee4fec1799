#!/usr/bin/env python3
"""Checks that every include between source folders goes down the layer order.

The game folders' order is WOBBLE_LAYERS in the root CMakeLists.txt (the build
enforces it too, through one include root per folder); the engine's own subfolders
follow ENGINE_LAYERS below. A folder may include itself and the folders before it.
Prints one line per offending include (file:line, what it includes, why) and exits
with 1 when there is any, 0 otherwise.

Usage: tools/check_layers.py [REPO_ROOT]
"""
import pathlib
import re
import sys

# The engine's subfolders, lowest first. platform may not reach render or ui; the
# store-review notice, a UI control, lives in ui/.
ENGINE_LAYERS = ["core", "scene", "assets", "input", "platform", "physics", "render", "audio", "ui"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def game_layers(root: pathlib.Path) -> list:
    text = (root / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"set\(WOBBLE_LAYERS\s+([^)]*)\)", text)
    if not match:
        sys.exit("check_layers: no set(WOBBLE_LAYERS ...) in CMakeLists.txt")
    return match.group(1).split()


def layer_of(path: str, layers: list, engine_layers: list):
    """(order key, name) of the folder a src-relative path belongs to, or None."""
    parts = path.split("/")
    if len(parts) < 2 or parts[0] not in layers:
        return None
    if parts[0] == "engine" and len(parts) >= 3 and parts[1] in engine_layers:
        return (layers.index("engine"), engine_layers.index(parts[1])), "engine/" + parts[1]
    return (layers.index(parts[0]), 0 if parts[0] != "engine" else -1), parts[0]


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
    src = root / "src"
    layers = game_layers(root)
    missing = sorted(p.name for p in src.iterdir() if p.is_dir() and p.name not in layers)
    problems = [f"src/{name}/: a folder that is not in WOBBLE_LAYERS (CMakeLists.txt)" for name in missing]
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(src).as_posix()
        here = layer_of(rel, layers, ENGINE_LAYERS)
        if here is None:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            there = layer_of(m.group(1), layers, ENGINE_LAYERS)
            if there is None:
                continue  # a file of the same folder included by its bare name, or a library header
            if there[0] > here[0]:
                problems.append(f"src/{rel}:{number}: includes \"{m.group(1)}\", but {there[1]} is above {here[1]}")
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layer order "
              f"({' -> '.join(layers)}; engine: {' -> '.join(ENGINE_LAYERS)})")
        return 1
    print("check_layers: every include goes down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
