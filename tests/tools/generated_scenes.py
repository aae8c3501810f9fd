#!/usr/bin/python3
"""Generates drawings whose layer and block names are made to collide,
converts each with vantorel and checks that POV-Ray parses the scene.

Names come from several scripts (Chinese, German, Cyrillic, Greek, Japanese,
Korean, Arabic, Hebrew), punctuation that identifiers cannot hold, POV-Ray
keywords, names that are already the suffixed forms of others, the scene's
own name and random mixes of these. Each drawing holds a random mix of what
the translator turns into objects: 3D faces, lines with a thickness,
lightweight polylines, inserts (nested, and some of blocks that insert
themselves), polygon meshes, sphere solids and point lights. The drawings
take the option combinations in turn: the three options for drawings from
other programs, alone and together, the custom header (a pov.h whose
included file declares textures and a union under names the drawing uses)
and a second conversion into the same folder that writes neither textures
nor blocks, so the scene must still match the files of the first.

A conversion fails when vantorel exits non-zero, when one identifier is
declared twice in the scene's files, when a texture, material or object is
named that no file declares as such, or when POV-Ray does not parse the
scene (rendered at 16 x 16 pixels).

usage: generated_scenes.py VANTOREL_BINARY [--count N] [--seed S] [--jobs J] [--keep DIR]
--count defaults to $VANTOREL_GENERATED_DRAWINGS, else 30. --keep leaves each
drawing and its scene in DIR/NNN. Exits 77 when POV-Ray or ezdxf is missing."""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from povray_start import run_povray

try:
    import ezdxf
except ImportError:  # the tests run with the system's python3, which has it
    ezdxf = None

APP = "VANTOREL"

OTHER_SCRIPTS = ["外轮廓", "黄金叶", "外轮", "轮廓", "Küche", "Kuche", "Schranktür", "Größe",
                 "Стена", "Стены", "Τοίχος", "壁", "ドア", "문", "جدار", "דלת"]
ASCII_NAMES = ["DOOR", "Door", "WALL", "A-WALL", "A.WALL", "A WALL", "A_WALL", "box", "box_",
               "x", "union", "texture", "1st", "_1st", "GLASS-1", "glass", "ReadPath",
               "ReadPathMacro_Inc", "scene", "scene_scene", "DOOR_block", "DOOR_2", "Layer 1",
               "house", "house_scene"]
SEPARATORS = ["-", ".", " ", "_", ""]
# Valid identifiers as they stand, for the header to declare.
HEADER_NAMES = ["DOOR", "Door", "WALL", "A_WALL", "box_", "scene", "house", "DOOR_block",
                "_1st", "glass"]
OPTIONS = [[], ["--place-inserts"], ["--all-geometry"], ["--frame"],
           ["--place-inserts", "--all-geometry"], ["--place-inserts", "--frame"],
           ["--all-geometry", "--frame"], ["--complete"], ["--header"], ["again"]]


def random_name(rng):
    roll = rng.random()
    if roll < 0.35:
        return rng.choice(OTHER_SCRIPTS)
    if roll < 0.7:
        return rng.choice(ASCII_NAMES)
    if roll < 0.97:
        parts = [rng.choice(OTHER_SCRIPTS + ASCII_NAMES) for _ in range(rng.randint(2, 3))]
        return rng.choice(SEPARATORS).join(parts)
    return rng.choice(OTHER_SCRIPTS) * rng.randint(20, 40)  # longer than POV-Ray reads


def distinct_names(rng, count, taken):
    """Names DXF keeps apart (it ignores letter case), not among `taken`."""
    names = []
    for _ in range(count * 4):
        name = random_name(rng).strip()
        if name and name.lower() not in taken and name != "0":
            taken.add(name.lower())
            names.append(name)
        if len(names) == count:
            break
    return names


def coordinate(rng):
    return round(rng.uniform(-5, 5), 2)


def point(rng):
    return (coordinate(rng), coordinate(rng), coordinate(rng))


def add_entity(rng, space, layers, blocks):
    layer = rng.choice(layers)
    attribs = {"layer": layer}
    kind = rng.choice(["face", "face", "line", "lwpolyline", "insert", "insert", "mesh",
                       "sphere", "light"])
    if kind == "face":
        space.add_3dface([point(rng) for _ in range(4)], dxfattribs=attribs)
    elif kind == "line":
        attribs["thickness"] = round(rng.uniform(0.1, 2), 2)
        space.add_line(point(rng), point(rng), dxfattribs=attribs)
    elif kind == "lwpolyline":
        vertices = [(coordinate(rng), coordinate(rng)) for _ in range(rng.randint(2, 6))]
        space.add_lwpolyline(vertices, close=rng.random() < 0.5, dxfattribs=attribs)
    elif kind == "insert" and blocks:
        attribs["rotation"] = rng.choice([0, 30, 90])
        attribs["xscale"] = rng.choice([1, 2, 0.5])
        space.add_blockref(rng.choice(blocks), point(rng), dxfattribs=attribs)
    elif kind == "mesh":
        m, n = rng.randint(2, 4), rng.randint(2, 4)
        mesh = space.add_polymesh(size=(m, n), dxfattribs=attribs)
        for i in range(m):
            for j in range(n):
                mesh.set_mesh_vertex((i, j), (i, j, coordinate(rng) / 5))
        mesh.set_xdata(APP, [(1070, rng.randint(0, 1))])
    elif kind == "sphere":
        solid = space.add_3dsolid(dxfattribs=attribs)
        solid.set_xdata(APP, [(1000, "sphere"), (1002, "{"), (1010, point(rng)),
                              (1040, round(rng.uniform(0.2, 2), 2)), (1000, "transform"),
                              (1010, (1, 0, 0)), (1010, (0, 1, 0)), (1010, (0, 0, 1)),
                              (1010, (0, 0, 0)), (1002, "}")])
    elif kind == "light":
        where = point(rng)
        space.add_point(where, dxfattribs=attribs).set_xdata(APP, [
            (1000, "light_source"), (1011, where), (1000, "rgb <1, 1, 1>"), (1041, 3.0),
            (1070, 2)])


def make_drawing(rng, path):
    doc = ezdxf.new(rng.choice(["R2000", "R2010", "R2018"]))
    doc.appids.new(APP)
    taken = {"0", "defpoints"}
    layers = distinct_names(rng, rng.randint(2, 7), taken)
    for name in layers:
        doc.layers.add(name, color=rng.randint(1, 255))
    # Entities also name layers the table lacks and table layers in another case.
    used = layers + ["0"] + distinct_names(rng, 1, set(taken)) + [rng.choice(layers).upper()]
    blocks = distinct_names(rng, rng.randint(1, 5), {"0"})
    for name in blocks:
        doc.blocks.new(name)
    for name in blocks:
        block = doc.blocks.get(name)
        for _ in range(rng.randint(0, 4)):
            add_entity(rng, block, used, blocks)
    msp = doc.modelspace()
    for _ in range(rng.randint(3, 12)):
        add_entity(rng, msp, used, blocks)
    doc.saveas(path)
    # The scene is often named like a layer or block; it must fit a file name.
    scene = rng.choice(["scene", "house", rng.choice(layers), rng.choice(blocks)])
    if len(scene.encode()) > 100:
        scene = "scene"
    return layers, blocks, scene


def write_header(rng, folder):
    names = rng.sample(HEADER_NAMES, 3)
    with open(os.path.join(folder, "pov.h"), "w") as f:
        f.write('#include "lib.inc"\n')
    with open(os.path.join(folder, "lib.inc"), "w") as f:
        f.write("#declare %s = texture { pigment { color rgb <1, 0, 0> } }\n" % names[0])
        f.write("#declare %s = pigment { color rgb <0, 1, 0> }\n" % names[1])
        f.write("#declare %s = union { sphere { 0, 1 } sphere { 1, 1 } }\n" % names[2])


DECLARE = re.compile(r"#declare\s+([A-Za-z_]\w*)\s*=\s*(\w+)")
USES = {"texture": re.compile(r"texture \{ ([A-Za-z_]\w*) \}"),
        "material": re.compile(r"material \{ ([A-Za-z_]\w*) \}"),
        "union": re.compile(r"object \{\s*([A-Za-z_]\w*)\s")}


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def identifier_faults(folder, scene_file, header):
    """Declared twice, or named and not declared as what it is named for."""
    scene = read(os.path.join(folder, scene_file))
    included = re.findall(r'#include "([^"]+)"', scene)
    ours = [f for f in included if f not in ("pov.h", "pov.h1")]
    declared, provided, faults = {}, set(), []
    if header:
        provided |= {m.group(1) for m in DECLARE.finditer(read(os.path.join(folder, "lib.inc")))}
    texts = {}
    for name in ours:
        texts[name] = read(os.path.join(folder, name))
        for m in DECLARE.finditer(texts[name]):
            if name == "ReadPathMacro.inc":
                provided.add(m.group(1))
                continue
            if m.group(1) in declared or m.group(1) in provided:
                faults.append("%s declared again in %s" % (m.group(1), name))
            declared[m.group(1)] = m.group(2)
    provided.add("ReadPath")
    texts[scene_file] = scene
    for name, text in texts.items():
        for kind, pattern in USES.items():
            for m in pattern.finditer(text):
                if m.group(1) in provided:
                    continue
                if declared.get(m.group(1)) != kind:
                    faults.append("%s { %s } in %s, declared as %s" % (
                        kind, m.group(1), name, declared.get(m.group(1), "nothing")))
    return faults


def convert(binary, drawing, scene_path, options):
    run = subprocess.run([binary, "convert", drawing, scene_path] + options,
                         capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        return "convert %s exited %d: %s" % (" ".join(options), run.returncode,
                                             run.stderr.strip()[-400:])
    return None


def check(binary, index, seed, keep):
    rng = random.Random(seed * 1000003 + index)
    folder = os.path.join(keep, "%03d" % index) if keep else tempfile.mkdtemp(
        prefix="vantorel-generated-")
    os.makedirs(folder, exist_ok=True)
    try:
        drawing = os.path.join(folder, "drawing.dxf")
        layers, blocks, scene = make_drawing(rng, drawing)
        options = OPTIONS[index % len(OPTIONS)]
        label = "%03d %s [%s] scene %r" % (index, " ".join(options) or "default",
                                           ", ".join(layers + blocks), scene)
        out = os.path.join(folder, "out")
        os.makedirs(out)
        scene_file = scene + ".pov"
        header = options == ["--header"]
        if header:
            write_header(rng, out)
        first = [] if options == ["again"] else options
        fault = convert(binary, drawing, os.path.join(out, scene_file), first)
        if not fault and options == ["again"]:
            fault = convert(binary, drawing, os.path.join(out, scene_file),
                            ["--no-textures", "--no-blocks"])
        if fault:
            return label, fault
        faults = identifier_faults(out, scene_file, header)
        if faults:
            return label, "; ".join(faults[:5])
        # POV-Ray's command line takes no blank and nothing beyond ASCII in a
        # file name; what the scene includes has an ASCII name of its own.
        shutil.copyfile(os.path.join(out, scene_file), os.path.join(out, "render.pov"))
        pov, _ = run_povray(["povray", "-D", "+W16", "+H16", "-A", "+Irender.pov",
                             "+O" + os.path.join(out, "scene.png")],
                            cwd=out, capture_output=True, text=True, errors="replace",
                            timeout=300)
        output = pov.stdout + pov.stderr
        if pov.returncode != 0 or "Parse Error" in output or "Fatal error" in output:
            lines = [l.strip() for l in output.splitlines() if "rror" in l]
            return label, "POV-Ray exited %d: %s" % (pov.returncode, " | ".join(lines[:4]))
        return label, None
    finally:
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--count", type=int,
                        default=int(os.environ.get("VANTOREL_GENERATED_DRAWINGS", "30")))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--keep")
    args = parser.parse_args()
    if ezdxf is None or not shutil.which("povray"):
        print("ezdxf or povray is not installed; skipping")
        return 77
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda i: check(args.binary, i, args.seed, args.keep),
                                range(args.count)))
    failed = [(label, fault) for label, fault in results if fault]
    for label, fault in failed:
        print("FAIL %s\n     %s" % (label, fault))
    print("%d drawings, %d scenes parsed, %d failed" % (len(results), len(results) - len(failed),
                                                        len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
