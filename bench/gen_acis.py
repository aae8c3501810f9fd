#!/usr/bin/env python3
"""Writes drawings of many copies of the ACIS bodies of the shared drawings
(the solids, sphere and torus of ezdxf's samples and the solids of the
detail drawing), for the ACIS benchmark: each 3DSOLID's data copied COPIES
times, on a layer that is shown. Bodies kept as SAT text go into an R2000
drawing (OUT_sat.dxf), bodies kept as SAB bytes into an R2018 one
(OUT_sab.dxf), as the drawings they come from keep them.

usage: bench/gen_acis.py CORPUS_DIR OUT [--copies 50]"""

import argparse
import os

import ezdxf

SOURCES = ["ezdxf__3dsolids.dxf", "ezdxf__sphere.dxf", "ezdxf__torus_r2000.dxf",
           "dxf-parser__api-cw750-details.dxf"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus")
    parser.add_argument("out")
    parser.add_argument("--copies", type=int, default=50)
    args = parser.parse_args()
    sat, sab = [], []
    for name in SOURCES:
        source = ezdxf.readfile(os.path.join(args.corpus, name))
        for entity in source.entitydb.values():
            if entity.dxftype() != "3DSOLID":
                continue
            if entity.has_binary_data:
                sab.append(entity.sab)
            elif entity.sat:
                sat.append(entity.sat)
    for kind, version, bodies in (("sat", "R2000", sat), ("sab", "R2018", sab)):
        doc = ezdxf.new(version)
        msp = doc.modelspace()
        for _ in range(args.copies):
            for data in bodies:
                solid = msp.add_3dsolid(dxfattribs={"layer": "0"})
                if kind == "sat":
                    solid.sat = data
                else:
                    solid.sab = data
        doc.saveas(f"{args.out}_{kind}.dxf")
        print(f"{kind}: {len(bodies)} bodies, {len(bodies) * args.copies} solids")


if __name__ == "__main__":
    main()
