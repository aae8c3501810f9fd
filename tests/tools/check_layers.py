#!/usr/bin/env python3
"""Checks the layering of src/: every file includes only headers of its own
folder and of the folders listed below it, no two files include each other,
and no folder holds more than MAX_MODULES modules (a .cpp and its header
count once). Prints each breach and exits 1 when there is any.

The order, bottom up, is the one the developers' layout page describes.
"""
import os
import re
import sys

LAYERS = [
    "reader",
    "files",
    "geometry",
    "solids",
    "translate/text",
    "translate/names",
    "translate/context",
    "translate/meshes",
    "translate/branches",
    "translate/cad",
    "translate",
    "writers",
    "convert",
    "render",
    "cli",
    "gui",
    "",  # main.cpp
]
MAX_MODULES = 15
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main():
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
    src = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else src)
    rank = {name: i for i, name in enumerate(LAYERS)}
    problems = []
    includes = {}
    modules = {}
    for folder, _, files in os.walk(src):
        rel_folder = os.path.relpath(folder, src).replace(os.sep, "/")
        rel_folder = "" if rel_folder == "." else rel_folder
        sources = [f for f in files if f.endswith((".h", ".cpp"))]
        if not sources:
            continue
        if rel_folder not in rank:
            problems.append(f"{rel_folder}/: a folder the layer list does not name")
            continue
        modules[rel_folder] = {os.path.splitext(f)[0] for f in sources}
        for name in sources:
            path = f"{rel_folder}/{name}" if rel_folder else name
            with open(os.path.join(folder, name), encoding="utf-8") as text:
                includes[path] = INCLUDE.findall(text.read())
    for path, targets in includes.items():
        own = path.rsplit("/", 1)[0] if "/" in path else ""
        for target in targets:
            if target not in includes:
                continue  # a generated or system header
            there = target.rsplit("/", 1)[0] if "/" in target else ""
            if rank[there] > rank[own]:
                problems.append(f"{path} includes {target}, a layer above its own")
            if path in includes.get(target, []):
                problems.append(f"{path} and {target} include each other")
    for folder, names in modules.items():
        if len(names) > MAX_MODULES:
            problems.append(f"{folder or 'src'}/ holds {len(names)} modules (at most {MAX_MODULES})")
    for problem in sorted(set(problems)):
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
