"""What the content generators share: where the packaged assets are, reading the project's
JSON files (which may hold // comment lines), the physics layers by name, rounding, and
writing a generated asset with the header that says where it comes from.

The generators import it from the folder above theirs:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    from content import ASSETS, layer_numbers, r3, write_asset

WOBBLE_ASSETS_DIR, when set, is the assets folder they read and write instead of assets/
(tools/check_content.py runs them into a copy and compares).
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
ASSETS = os.environ.get("WOBBLE_ASSETS_DIR", os.path.join(ROOT, "assets"))


def read_json(path):
    """A JSON file of the project: lines starting with // are comments."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return json.loads("\n".join(l for l in text.splitlines() if not l.strip().startswith("//")))


def read_asset(name):
    """The packaged asset NAME (assets/NAME.json)."""
    return read_json(os.path.join(ASSETS, name + ".json"))


def layer_numbers(tool):
    """{layer name: number} from assets/ProjectSettings/Physics.json, so that masks follow
    the project's numbering. tool names the generator in the message when the file is missing."""
    path = os.path.join(ASSETS, "ProjectSettings", "Physics.json")
    if not os.path.exists(path):
        sys.exit("%s: %s is missing (the layer names come from it)" % (tool, path))
    names = read_json(path)["layers"]
    return {n: i for i, n in enumerate(names) if n}


def layer_mask(layers, *names):
    """The bit mask of the named layers."""
    m = 0
    for n in names:
        m |= 1 << layers[n]
    return m


def r3(v):
    """A vector rounded to 3 decimals (mm, tenths of a degree in courses)."""
    return [round(x, 3) for x in v]


def r4(v):
    """A vector rounded to 4 decimals, as floats."""
    return [round(x, 4) for x in v]


def write_asset(name, data, *comments):
    """Writes assets/NAME.json (folders made as needed): one // line per comment, then data
    as indented JSON."""
    path = os.path.join(ASSETS, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        for c in comments:
            f.write("// %s\n" % c)
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return path
