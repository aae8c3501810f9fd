#!/usr/bin/env python3
"""Converts drawings with two builds of vantorel and says where their output
differs: the files written, the text printed and the exit code. For changes
that must leave every output byte as it was.

  same_output.py OLD_BINARY NEW_BINARY DRAWING_OR_FOLDER... [--options "A|B|..."]
"""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile


def convert(binary, drawing, options, folder):
    os.makedirs(folder)
    scene = os.path.join(folder, "scene.pov")
    done = subprocess.run([binary, "convert", drawing, scene] + options.split(),
                          capture_output=True, timeout=600)
    return tuple([done.returncode] + [s.replace(folder.encode(), b"<out>") for s in (done.stdout, done.stderr)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("drawings", nargs="+")
    parser.add_argument("--options", default="|--complete|--all-geometry|--place-inserts")
    args = parser.parse_args()
    drawings = []
    for item in args.drawings:
        if os.path.isdir(item):
            drawings += sorted(os.path.join(item, f) for f in os.listdir(item)
                               if f.lower().endswith(".dxf"))
        else:
            drawings.append(item)
    differing = 0
    runs = 0
    with tempfile.TemporaryDirectory() as work:
        for n, drawing in enumerate(drawings):
            for k, options in enumerate(args.options.split("|")):
                runs += 1
                a = os.path.join(work, f"{n}-{k}-old")
                b = os.path.join(work, f"{n}-{k}-new")
                old = convert(args.old, drawing, options, a)
                new = convert(args.new, drawing, options, b)
                names = sorted(set(os.listdir(a)) | set(os.listdir(b)))
                _, mismatch, errors = filecmp.cmpfiles(a, b, names, shallow=False)
                if old != new or mismatch or errors:
                    differing += 1
                    print(f"DIFFERS {drawing} [{options}]: files {mismatch + errors}"
                          + ("" if old == new else ", exit code or printed text"))
    print(f"{runs - differing} of {runs} conversions give the same output")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
