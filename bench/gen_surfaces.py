#!/usr/bin/env python3
"""Writes the drawings the gathering benchmark converts and renders:
terrain.dxf, a terrain of 320,000 3DFACE triangles (a 400 x 400 grid of
cells, two triangles each) in four layers, one a quarter; and grid.dxf, one
polygon mesh of 1,000 x 1,000 vertices (flat, its smoothing switch 0).

usage: bench/gen_surfaces.py FOLDER [--cells 400] [--grid 1000]"""

import argparse
import math
import os

LAYERS = [("ROCK", 8), ("GRASS", 3), ("SAND", 2), ("SNOW", 7)]


def head(out, layers):
    out.write("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n")
    out.write(f"0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n{len(layers)}\n")
    for name, color in layers:
        out.write(f"0\nLAYER\n2\n{name}\n70\n0\n62\n{color}\n6\nCONTINUOUS\n")
    out.write("0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")


def height(x, y):
    return 6 * math.sin(x / 23.0) * math.cos(y / 31.0) + 2 * math.sin((x + y) / 9.0)


def terrain(path, cells):
    step = 1.0
    with open(path, "w", newline="\n") as out:
        head(out, LAYERS)
        for i in range(cells):
            for j in range(cells):
                layer = LAYERS[2 * (i * 2 // cells) + (j * 2 // cells)][0]
                corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
                p = [(a * step, b * step, height(a * step, b * step)) for a, b in corners]
                for tri in ((p[0], p[1], p[2]), (p[0], p[2], p[3])):
                    out.write(f"0\n3DFACE\n8\n{layer}\n")
                    for k, (x, y, z) in enumerate(tri + (tri[2],)):
                        out.write(f"1{k}\n{x:.6f}\n2{k}\n{y:.6f}\n3{k}\n{z:.6f}\n")
        out.write("0\nENDSEC\n0\nEOF\n")


def grid(path, size):
    with open(path, "w", newline="\n") as out:
        head(out, [("MESH", 5)])
        out.write(f"0\nPOLYLINE\n8\nMESH\n66\n1\n70\n16\n71\n{size}\n72\n{size}\n"
                  "1001\nVANTOREL\n1070\n0\n")
        for i in range(size):
            for j in range(size):
                x, y = i * 0.5, j * 0.5
                out.write(f"0\nVERTEX\n8\nMESH\n10\n{x:.6f}\n20\n{y:.6f}\n30\n{height(x, y):.6f}\n70\n64\n")
        out.write("0\nSEQEND\n8\nMESH\n0\nENDSEC\n0\nEOF\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--cells", type=int, default=400)
    parser.add_argument("--grid", type=int, default=1000)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    terrain(os.path.join(args.folder, "terrain.dxf"), args.cells)
    grid(os.path.join(args.folder, "grid.dxf"), args.grid)


if __name__ == "__main__":
    main()
