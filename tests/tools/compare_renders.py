#!/usr/bin/env python3
"""Converts drawings with two vantorel binaries (or one binary with two sets
of options) and renders both scenes with POV-Ray 3.7, then says for each
drawing which share of the pixels differ by more than a few levels.

usage: compare_renders.py BINARY_A BINARY_B DRAWING_OR_FOLDER... [--options-a "..."]
                          [--options-b "..."] [--size 160x120] [--levels 8] [--most 0.005]
Exits 1 when a drawing's pictures differ in more than --most of their pixels,
or when one side fails where the other does not."""

import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def render(binary, options, drawing, folder, width, height):
    scene = os.path.join(folder, "scene.pov")
    convert = subprocess.run([binary, "convert", *options, drawing, scene],
                             capture_output=True, text=True, errors="replace")
    if convert.returncode != 0 or not os.path.exists(scene):
        return None, "convert failed"
    result = subprocess.run(["povray", "+Iscene.pov", "+Oscene.ppm", "+FP", f"+W{width}",
                             f"+H{height}", "-A", "-D"], cwd=folder, capture_output=True,
                            text=True, errors="replace", timeout=600)
    if result.returncode != 0:
        return None, "povray failed: " + result.stderr[-300:]
    with open(os.path.join(folder, "scene.ppm"), "rb") as ppm:
        data = ppm.read()
    # P6, width, height, 255, one blank, then the pixels.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    return data[at + 1:], ""


def compare(args, drawing):
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        pixels_a, why_a = render(args.a, args.options_a.split(), drawing, a, args.width, args.height)
        pixels_b, why_b = render(args.b, args.options_b.split(), drawing, b, args.width, args.height)
    if pixels_a is None or pixels_b is None:
        same = (pixels_a is None) == (pixels_b is None)
        return drawing, None, f"A: {why_a or 'ok'}, B: {why_b or 'ok'}", same
    count = len(pixels_a) // 3
    differ = sum(1 for k in range(count)
                 if max(abs(pixels_a[3 * k + c] - pixels_b[3 * k + c]) for c in range(3)) > args.levels)
    return drawing, differ / count, "", differ / count <= args.most


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("drawings", nargs="+")
    parser.add_argument("--options-a", default="--complete")
    parser.add_argument("--options-b", default="--complete")
    parser.add_argument("--size", default="160x120")
    parser.add_argument("--levels", type=int, default=8)
    parser.add_argument("--most", type=float, default=0.005)
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    args.width, args.height = (int(v) for v in args.size.split("x"))
    drawings = []
    for item in args.drawings:
        if os.path.isdir(item):
            drawings += sorted(os.path.join(item, f) for f in os.listdir(item) if f.lower().endswith(".dxf"))
        else:
            drawings.append(item)
    failed = 0
    with ThreadPoolExecutor(args.jobs) as pool:
        for drawing, share, why, good in pool.map(lambda d: compare(args, d), drawings):
            shown = "-" if share is None else f"{100 * share:.3f} %"
            print(f"{'ok  ' if good else 'FAIL'} {shown:>9} {os.path.basename(drawing)} {why}", flush=True)
            failed += not good
    print(f"{len(drawings) - failed} of {len(drawings)} drawings render alike")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
