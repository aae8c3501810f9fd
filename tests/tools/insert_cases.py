#!/usr/bin/python3
"""Drawings of placed blocks, and where ezdxf puts their faces.

usage: insert_cases.py OUTDIR

Writes OUTDIR/CASE.dxf for each case below: a block of two faces (one lying
at height 3, one standing, neither symmetric, so that a mirror or a swapped
axis moves a corner) inserted as the case says, or an LWPOLYLINE in object
coordinates. Then reads each file back with ezdxf, lets ezdxf expand every
INSERT and MINSERT into world coordinates, and prints, per case:

  case NAME
  face X Y Z X Y Z X Y Z X Y Z      (a 3DFACE's four corners, DXF axes)
  polygon X Y Z X Y Z ...           (an LWPOLYLINE's points in world coordinates)
"""
import os
import sys

import ezdxf
from ezdxf.disassemble import recursive_decompose

FLAT = [(1, 2, 3), (4, 2, 3), (4, 3, 3), (1, 5, 3)]
STANDING = [(1, 2, 3), (1, 5, 3), (1, 5, 7), (1, 2, 6)]


def block(doc, name, base=(0, 0, 0)):
    b = doc.blocks.new(name, base_point=base)
    b.add_3dface(FLAT)
    b.add_3dface(STANDING)
    return b


def single(**insert):
    """A block B based at `base` (default 0) inserted once with the given attributes."""
    base = insert.pop("base", (0, 0, 0))

    def make(doc):
        block(doc, "B", base)
        doc.modelspace().add_blockref("B", insert.pop("at", (0, 0, 0)), dxfattribs=insert)
    return make


def minsert(doc):
    block(doc, "B", (1, 1, 0))
    ref = doc.modelspace().add_blockref(
        "B", (10, 20, 0), dxfattribs={"rotation": 30, "xscale": 2, "yscale": -1})
    ref.grid(size=(2, 3), spacing=(15, 8))  # 2 rows, 3 columns


def nested(doc):
    """INSERT of OUTER, which inserts MID, which inserts B: two levels deep."""
    block(doc, "B", (1, 0, 0))
    mid = doc.blocks.new("MID", base_point=(0, 2, 0))
    mid.add_blockref("B", (5, 0, 1), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2,
                                                  "zscale": 2})
    mid.add_3dface([(0, 0, 0), (2, 0, 0), (2, 1, 0), (0, 1, 0)])
    outer = doc.blocks.new("OUTER", base_point=(0, 0, 1))
    outer.add_blockref("MID", (0, 0, 0), dxfattribs={"extrusion": (1, 1, 1), "rotation": 20})
    outer.add_blockref("MID", (-4, 3, 0), dxfattribs={"xscale": -1})
    # ezdxf places nested blocks only when the composed axes stay square.
    doc.modelspace().add_blockref("OUTER", (100, 50, 0), dxfattribs={
        "rotation": 30, "xscale": 0.5, "yscale": 0.5, "zscale": 0.5})


def anonymous(doc):
    """Furniture in anonymous blocks, as AutoCAD keeps dynamic blocks,
    groups and arrays: a *U block inserted from model space and from a
    named block, and a *X block inside the *U one."""
    inner = doc.blocks.new_anonymous_block("X")
    inner.add_3dface([(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)])
    chair = doc.blocks.new_anonymous_block("U", base_point=(1, 1, 0))
    chair.add_3dface(FLAT)
    chair.add_3dface(STANDING)
    chair.add_blockref(inner.name, (2, 0, 0), dxfattribs={"rotation": 90})
    room = doc.blocks.new("ROOM")
    room.add_blockref(chair.name, (5, 0, 0), dxfattribs={"rotation": 180})
    msp = doc.modelspace()
    # ezdxf places nested blocks only when the composed axes stay square.
    msp.add_blockref(chair.name, (10, 20, 0), dxfattribs={"rotation": 30, "xscale": 2,
                                                          "yscale": 2, "zscale": 2})
    msp.add_blockref("ROOM", (-10, 5, 1))


def lwpolyline(extrusion, elevation):
    def make(doc):
        doc.modelspace().add_lwpolyline(
            [(1, 2), (6, 2), (5, 4), (2, 7)],
            dxfattribs={"extrusion": extrusion, "elevation": elevation})
    return make


CASES = {
    "translation": single(at=(10, -5, 2)),
    "rotation_45": single(at=(3, 4, 0), rotation=45),
    "rotation_90": single(rotation=90),
    "rotation_135": single(at=(-2, 0, 1), rotation=135),
    "rotation_180": single(rotation=180),
    "rotation_225": single(rotation=225),
    "rotation_270": single(at=(0, 7, 0), rotation=270),
    "rotation_minus_30": single(rotation=-30),
    "scale_non_uniform": single(at=(1, 1, 1), xscale=2, yscale=0.5, zscale=3),
    "scale_negative_x": single(xscale=-1),
    "scale_negative_all": single(at=(5, 0, 0), xscale=-2, yscale=-3, zscale=-0.5, rotation=60),
    "extrusion_down": single(at=(3, 4, 5), rotation=30, extrusion=(0, 0, -1)),
    "extrusion_oblique": single(at=(3, -4, 5), rotation=70, xscale=1.5,
                                extrusion=(0.3, -0.7, 0.2)),
    "extrusion_near_pole": single(at=(1, 1, 1), extrusion=(0.01, 0.005, 1)),
    "base_point": single(at=(5, 5, 0), rotation=45, base=(1, 2, 3)),
    "base_point_scaled": single(at=(-5, 2, 1), xscale=3, yscale=-2, base=(4, -1, 2),
                                extrusion=(-1, 0, 0)),
    "minsert": minsert,
    "nested": nested,
    "anonymous": anonymous,
    "lwpolyline_down": lwpolyline((0, 0, -1), 2.5),
    "lwpolyline_oblique": lwpolyline((2, -1, 0.5), -1.25),
}


def points(values):
    return " ".join("%.17g" % c for p in values for c in (p.x, p.y, p.z))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in CASES.items():
        doc = ezdxf.new("R2000")
        make(doc)
        path = os.path.join(out, name + ".dxf")
        doc.saveas(path)
        # Read back: what ezdxf makes of the file, not of the objects above.
        msp = ezdxf.readfile(path).modelspace()
        print("case", name)
        for e in recursive_decompose(msp):
            if e.dxftype() == "3DFACE":
                print("face", points(e.wcs_vertices()))
            elif e.dxftype() == "LWPOLYLINE":
                print("polygon", points(e.vertices_in_wcs()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
