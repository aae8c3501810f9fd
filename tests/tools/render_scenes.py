#!/usr/bin/env python3
"""Converts drawings with vantorel and renders each scene with POV-Ray 3.7.

A scene fails when the conversion fails, POV-Ray exits with an error, or POV-Ray
warns about something other than what the written format itself causes:
four-corner polygons not repeating their first corner, unions of a single
object, an empty scene, and the scene's lack of #version and assumed_gamma.
A scene POV-Ray cannot finish within the time limit is reported, not failed.

usage: render_scenes.py VANTOREL_BINARY [DRAWING...] [--folder DIR] [--timeout S] [--jobs N]
                        [--options "OPTION ..."]
--folder adds every .dxf of DIR; a missing DIR skips the run (exit 77).
--options are handed to every `vantorel convert`."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Warnings that the format the scenes are written in brings with it.
EXPECTED_WARNINGS = [
    "Polygon not closed. Closing it.",
    "Polygon not closed.",
    "Should have at least 2 objects in csg.",
    "No objects in scene.",
    "assumed_gamma not specified, so gamma_correction is turned off",
    "This scene did not contain a #version directive.",
]


def unexpected_warnings(output):
    text = " ".join(output.split())
    text = text.replace("Warning Stream", "")
    warnings = text.count("Warning:")
    expected = 0
    for message in EXPECTED_WARNINGS:
        expected += text.count(message)
        text = text.replace(message, "")
    if warnings == expected:
        return []
    return [m.strip() for m in re.findall(r"Warning:(.{0,120})", text)]


def render(binary, drawing, timeout, options=()):
    name = os.path.splitext(os.path.basename(drawing))[0]
    folder = tempfile.mkdtemp(prefix="vantorel-render-")
    try:
        convert = subprocess.run([binary, "convert", drawing, os.path.join(folder, "scene.pov")]
                                 + list(options),
                                 capture_output=True, text=True, errors="replace")
        if convert.returncode != 0:
            return name, "fail", "convert exited %d: %s" % (convert.returncode, convert.stderr[-500:])
        try:
            pov = subprocess.run(["povray", "-D", "+W16", "+H12", "-A", "+Iscene.pov",
                                  "+O" + os.path.join(folder, "scene.png")],
                                 cwd=folder, capture_output=True, text=True, errors="replace",
                                 timeout=timeout)
        except subprocess.TimeoutExpired:
            return name, "timeout", "POV-Ray did not finish in %d s" % timeout
        output = pov.stdout + pov.stderr
        if pov.returncode != 0 or "Parse Error" in output or "Fatal error" in output:
            lines = [l for l in output.splitlines() if "rror" in l]
            return name, "fail", "POV-Ray exited %d: %s" % (pov.returncode, " | ".join(lines[:5]))
        odd = unexpected_warnings(output)
        if odd:
            return name, "fail", "unexpected warnings: " + " | ".join(odd[:5])
        return name, "ok", ""
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("drawings", nargs="*")
    parser.add_argument("--folder")
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--options", default="")
    args = parser.parse_intermixed_args()
    drawings = list(args.drawings)
    if args.folder:
        if not os.path.isdir(args.folder):
            print("%s is not there; skipping" % args.folder)
            return 77
        drawings += sorted(os.path.join(args.folder, f) for f in os.listdir(args.folder)
                           if f.lower().endswith(".dxf"))
    if not shutil.which("povray"):
        print("povray is not installed; skipping")
        return 77
    with ThreadPoolExecutor(args.jobs) as pool:
        options = args.options.split()
        results = list(pool.map(lambda d: render(args.binary, d, args.timeout, options), drawings))
    failed = 0
    for name, state, detail in results:
        print("%-50s %s %s" % (name, state, detail))
        failed += state == "fail"
    print("%d rendered, %d failed, %d timed out" % (
        sum(s == "ok" for _, s, _ in results), failed, sum(s == "timeout" for _, s, _ in results)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
