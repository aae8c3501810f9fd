#!/usr/bin/python3
"""Writes house.dxf, the sample drawing: layers 0 and WALLS (colour 1), a wall
as a 3D face on WALLS, and two POINT entities whose extended data mark them
as a camera point (with its sky vector) and a target point.

usage: /usr/bin/python3 make_house.py [OUT.dxf]   (needs python3-ezdxf)"""

import os
import sys

import ezdxf

APP = "VANTOREL"


def main() -> int:
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "house.dxf")
    doc = ezdxf.new("R2000", setup=False)
    doc.appids.new(APP)
    doc.layers.remove("Defpoints")  # the sample has layers 0 and WALLS only
    doc.layers.add("WALLS", color=1)
    msp = doc.modelspace()
    msp.add_3dface([(0, 0, 0), (4, 0, 0), (4, 0, 3), (0, 0, 3)], dxfattribs={"layer": "WALLS"})
    camera = msp.add_point((2, -10, 1.6))
    camera.set_xdata(APP, [(1000, "camera"), (1011, (2, -10, 1.6)), (1011, (0, 0, 1))])
    target = msp.add_point((2, 0, 1.5))
    target.set_xdata(APP, [(1000, "tpoint")])
    doc.saveas(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
