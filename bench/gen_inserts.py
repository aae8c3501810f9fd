#!/usr/bin/env python3
"""Writes the drawings of the placed-insert benchmark into a folder: COUNT
INSERTs of one block, each placed, scaled and turned its own way
(inserts.dxf), COUNT 3DFACEs of twelve coordinates (faces3d.dxf), and the
same drawing with no entities (noentities.dxf), whose conversion time is the
cost of a conversion itself. All three hold the same header, layer and block
(one 3DFACE, based off the origin), so what differs is the entities alone.

usage: bench/gen_inserts.py FOLDER [--count 100000]"""

import argparse
import os
import random

NAMES = {"inserts": "inserts.dxf", "faces": "faces3d.dxf", "empty": "noentities.dxf"}


def head():
    return ("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
            "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
            "0\nLAYER\n2\nWALLS\n70\n0\n62\n1\n0\nENDTAB\n0\nENDSEC\n"
            "0\nSECTION\n2\nBLOCKS\n"
            "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n1.0\n20\n2.0\n30\n0.0\n"
            "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
            "12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n"
            "0\nENDBLK\n8\n0\n0\nENDSEC\n"
            "0\nSECTION\n2\nENTITIES\n")


TAIL = "0\nENDSEC\n0\nEOF\n"


def coordinate(rng):
    return "%.6f" % rng.uniform(-1000, 1000)


def write(path, entities):
    with open(path + ".part", "w") as out:
        out.write(head())
        out.writelines(entities)
        out.write(TAIL)
    os.replace(path + ".part", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--count", type=int, default=100000)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    rng = random.Random(7)
    write(os.path.join(args.folder, NAMES["inserts"]),
          ("0\nINSERT\n5\n%X\n8\nWALLS\n2\nB\n10\n%s\n20\n%s\n30\n%s\n"
           "41\n%.3f\n42\n%.3f\n43\n1.0\n50\n%.4f\n"
           % (i + 256, coordinate(rng), coordinate(rng), coordinate(rng), rng.uniform(0.5, 2),
              rng.uniform(0.5, 2), rng.uniform(0, 360)) for i in range(args.count)))
    write(os.path.join(args.folder, NAMES["faces"]),
          ("0\n3DFACE\n5\n%X\n8\nWALLS\n10\n%s\n20\n%s\n30\n%s\n11\n%s\n21\n%s\n31\n%s\n"
           "12\n%s\n22\n%s\n32\n%s\n13\n%s\n23\n%s\n33\n%s\n"
           % ((i + 256,) + tuple(coordinate(rng) for _ in range(12))) for i in range(args.count)))
    write(os.path.join(args.folder, NAMES["empty"]), [])


if __name__ == "__main__":
    main()
