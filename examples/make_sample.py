#!/usr/bin/python3
"""Writes sample.dxf, a small scene that uses every kind of entity and extended
data that Vantorel translates.

The drawing is a cut-away room (floor, a left wall and a back wall with a
window) beside a terrace, on an endless ground plane:

- 3DFACEs: the floor, the walls, the window pane (layer WINDOWGLASS);
- LINEs with a thickness: a low parapet and a railing on layer A-WALL, and a
  plank leaning against the left wall, drawn with an extrusion direction;
- LWPOLYLINEs: a canopy along the left wall (elevation 2.6) and the terrace;
- blocks: CHAIR (3D faces) inserted twice, and DINING, which holds a rug and
  an INSERT of TABLE, a block defined after it; DINING is inserted once;
- polygon meshes carrying the smoothing switch (group 1070 of the VANTOREL
  extended data): a folding screen (flat), a curtain (smooth) and a lifebuoy
  ring (smooth, closed in both directions);
- 3DSOLIDs whose extended data describe a ground plane, a cabinet (box), a
  glass ball (sphere, with a photons section), a column (cylinder), a hoop
  (torus, turned upright by its matrix), a traffic cone, a bowl (lathe,
  linear spline), a vase (lathe, quadratic spline), a planter (prism) and a
  pedestal (difference of a box and a union of two spheres);
- POINTs: a point light, an area light, a spot light, the camera and its
  target.

Units are metres, z is up.

usage: /usr/bin/python3 make_sample.py [OUT.dxf]   (needs python3-ezdxf)"""

import math
import os
import sys

import ezdxf

APP = "VANTOREL"

# Same bytes on every run: no creation time, fixed GUIDs.
ezdxf.options.write_fixed_meta_data_for_testing = True

LAYERS = [  # name, colour number
    ("WALLS", 1),
    ("FLOOR", 8),
    ("ROOF", 30),
    ("A-WALL", 9),  # not a POV-Ray identifier
    ("WINDOWGLASS", 151),
    ("FURNITURE", 32),
    ("RUG", 171),
    ("TERRACE", 43),
    ("GROUND", 93),
    ("CURTAIN", 201),
    ("SCREEN", 53),
    ("RING", 150),
    ("CABINET", 42),
    ("COLUMN", 254),
    ("HOOP", 2),
    ("CONE", 20),
    ("BOWL", 51),
    ("VASE", 230),
    ("PLANTER", 94),
    ("STONE", 9),
    ("LIGHTS", 50),
]

WALL_HEIGHT = 2.6

IDENTITY = ((1, 0, 0), (0, 1, 0), (0, 0, 1))


def r(value):
    """Rounds a coordinate so that the DXF text stays short (0.3, not 0.30000000000000004)."""
    value = round(value, 4)
    return 0.0 if value == 0 else value


def pt(x, y, z=0.0):
    return (r(x), r(y), r(z))


# --- extended data of 3DSOLID objects --------------------------------------
#
# One object is: 1000 name, 1002 "{", its body, 1000 "transform" with four
# points (rows 1 to 3 of the matrix in POV-Ray's axis order, then the
# translation as a drawing point), optionally 1000 "photons" with three 1070,
# and 1002 "}".  A CSG operation's body is its members, one after the other.


def transform_tags(rows=IDENTITY, move=(0, 0, 0)):
    tags = [(1000, "transform")]
    tags += [(1010, pt(*row)) for row in rows]
    tags.append((1010, pt(*move)))
    return tags


def primitive(name, body, rows=IDENTITY, move=(0, 0, 0), photons=None):
    tags = [(1000, name), (1002, "{")]
    tags += body
    tags += transform_tags(rows, move)
    if photons is not None:
        tags.append((1000, "photons"))
        tags += [(1070, flag) for flag in photons]
    tags.append((1002, "}"))
    return tags


def is_csg(obj):
    return obj[0][1] in ("union", "intersection", "merge", "difference")


def has_photons(obj):
    return any(code == 1000 and value == "photons" for code, value in obj)


def csg(name, members, rows=IDENTITY, move=(0, 0, 0)):
    # The translator steps over the first member by counting braces and over
    # every later one by the member's own reading length, and it stops at the
    # first "transform" word that follows a member. That holds for at least
    # two members, nested operations only as first or second member, and no
    # photons section inside a member.
    if len(members) < 2:
        raise ValueError(f"{name} needs at least two members")
    for k, member in enumerate(members):
        if k >= 2 and is_csg(member):
            raise ValueError(f"{name}: a CSG member must be the first or second one")
        if has_photons(member):
            raise ValueError(f"{name}: photons only on top-level objects")
    tags = [(1000, name), (1002, "{")]
    for member in members:
        tags += member
    tags += transform_tags(rows, move)
    tags.append((1002, "}"))
    return tags


def box(corner1, corner2, height, **kw):
    # corner2's z is raised by the height
    return primitive("box", [(1040, r(height)), (1010, pt(*corner1)), (1010, pt(*corner2))], **kw)


def sphere(centre, radius, **kw):
    return primitive("sphere", [(1010, pt(*centre)), (1040, r(radius))], **kw)


def cylinder(end1, end2, radius, **kw):
    # the radius is looked up after the second end
    return primitive("cylinder", [(1010, pt(*end1)), (1010, pt(*end2)), (1040, r(radius))], **kw)


def torus(major, minor, **kw):
    return primitive("torus", [(1040, r(major)), (1040, r(minor))], **kw)


def cone(base, base_radius, cap, **kw):
    return primitive("cone", [(1010, pt(*base)), (1040, r(base_radius)), (1010, pt(*cap))], **kw)


def plane(normal, distance, **kw):
    # a plane's transform is written to the data but not used
    return primitive("plane", [(1010, pt(*normal)), (1040, r(distance))], **kw)


def outline(points):
    # outline points as 1010/1020/1030 triples; the "transform" word must
    # follow the last one directly
    return [(1010, pt(u, v, 0)) for u, v in points]


def lathe(spline_type, points, **kw):
    return primitive("lathe", [(1070, spline_type)] + outline(points), **kw)


def prism(spline_type, height, points, **kw):
    return primitive("prism", [(1070, spline_type), (1040, r(height))] + outline(points), **kw)


def add_solid(msp, layer, obj):
    solid = msp.add_3dsolid(dxfattribs={"layer": layer})
    solid.set_xdata(APP, obj)
    return solid


# --- drawing -----------------------------------------------------------------


def quad(layout, corners, layer="0"):
    layout.add_3dface([pt(*c) for c in corners], dxfattribs={"layer": layer})


def vertical_quad(layout, x1, y1, x2, y2, z1, z2, layer="0"):
    quad(layout, [(x1, y1, z1), (x2, y2, z1), (x2, y2, z2), (x1, y1, z2)], layer)


def crossed_leg(layout, x, y, half_width, height):
    """A leg seen from every side: two upright faces crossing at (x, y)."""
    vertical_quad(layout, x - half_width, y, x + half_width, y, 0, height)
    vertical_quad(layout, x, y - half_width, x, y + half_width, 0, height)


def define_blocks(doc):
    # DINING comes first and inserts TABLE, which the BLOCKS section defines
    # after it.
    dining = doc.blocks.new("DINING")
    table = doc.blocks.new("TABLE")
    chair = doc.blocks.new("CHAIR")

    z = 0.005  # just above the floor
    quad(dining, [(2.0, 1.5, z), (4.4, 1.5, z), (4.4, 3.3, z), (2.0, 3.3, z)], "RUG")
    dining.add_blockref("TABLE", (0, 0, 0))  # layer 0: takes DINING's texture

    # table top 1.4 x 0.9 at 0.75, with edges, and four legs; all on layer 0
    x1, y1, x2, y2, top, under = 2.5, 1.95, 3.9, 2.85, 0.75, 0.72
    quad(table, [(x1, y1, top), (x2, y1, top), (x2, y2, top), (x1, y2, top)])
    for a, b in (((x1, y1), (x2, y1)), ((x2, y1), (x2, y2)), ((x2, y2), (x1, y2)), ((x1, y2), (x1, y1))):
        vertical_quad(table, a[0], a[1], b[0], b[1], under, top)
    for x in (x1 + 0.08, x2 - 0.08):
        for y in (y1 + 0.08, y2 - 0.08):
            crossed_leg(table, x, y, 0.03, under)

    # chair facing +y, seat 0.42 x 0.42 at 0.45, backrest on its -y side
    x1, y1, x2, y2, seat = 2.99, 1.29, 3.41, 1.71, 0.45
    quad(chair, [(x1, y1, seat), (x2, y1, seat), (x2, y2, seat), (x1, y2, seat)])
    vertical_quad(chair, x1, y1, x2, y1, seat, 0.95)
    for x in (x1 + 0.03, x2 - 0.03):
        for y in (y1 + 0.03, y2 - 0.03):
            crossed_leg(chair, x, y, 0.02, seat)


def add_mesh(msp, layer, rows, smooth, m_close=False, n_close=False):
    """A polygon mesh of M rows of N points each, row by row."""
    m, n = len(rows), len(rows[0])
    mesh = msp.add_polymesh(size=(m, n), dxfattribs={"layer": layer})
    for i, row in enumerate(rows):
        for j, p in enumerate(row):
            mesh.set_mesh_vertex((i, j), pt(*p))
    mesh.close(m_close, n_close)
    mesh.set_xdata(APP, [(1070, 1 if smooth else 0)])
    return mesh


def folding_screen():
    xs = [4.3 + 0.275 * j for j in range(5)]
    ys = [4.55 if j % 2 == 0 else 4.8 for j in range(5)]
    return [[(x, y, z) for x, y in zip(xs, ys)] for z in (0.0, 1.6)]


def curtain():
    rows = []
    heights = (2.45, 1.65, 0.85, 0.05)
    for i, z in enumerate(heights):
        amplitude = 0.03 + 0.01 * i  # the folds open towards the hem
        row = []
        for j in range(13):
            t = j / 12
            row.append((1.15 + 0.8 * t, 4.88 - amplitude * math.sin(3 * 2 * math.pi * t), z))
        rows.append(row)
    return rows


def lifebuoy(cx, cy, major, minor, m=24, n=12):
    """Torus rows around the ring, points around the tube. The mesh leaves out
    the one cell between the last and the first row and column: it is put on
    the underside, on the far side from the camera."""
    rows = []
    for i in range(m):
        # clockwise, so that the cells face outwards
        u = math.radians(135) - math.pi / m - 2 * math.pi * i / m
        row = []
        for j in range(n):
            v = -math.pi / 2 + math.pi / n + 2 * math.pi * j / n
            ring = major + minor * math.cos(v)
            row.append((cx + ring * math.cos(u), cy + ring * math.sin(u), minor + minor * math.sin(v)))
        rows.append(row)
    return rows


def add_marker(msp, location, tags, layer="0"):
    point = msp.add_point(pt(*location), dxfattribs={"layer": layer})
    point.set_xdata(APP, tags)
    return point


def main() -> int:
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "sample.dxf")
    doc = ezdxf.new("R2000", setup=False)
    doc.appids.new(APP)
    doc.layers.remove("Defpoints")
    for name, colour in LAYERS:
        doc.layers.add(name, color=colour)
    define_blocks(doc)
    msp = doc.modelspace()
    h = WALL_HEIGHT

    # floor and walls; the back wall (y = 5) frames a window 2 m wide
    quad(msp, [(0, 0, 0), (6, 0, 0), (6, 5, 0), (0, 5, 0)], "FLOOR")
    quad(msp, [(0, 0, 0), (0, 5, 0), (0, 5, h), (0, 0, h)], "WALLS")
    vertical_quad(msp, 0, 5, 2, 5, 0, h, "WALLS")
    vertical_quad(msp, 4, 5, 6, 5, 0, h, "WALLS")
    vertical_quad(msp, 2, 5, 4, 5, 0, 1, "WALLS")
    vertical_quad(msp, 2, 5, 4, 5, 2, h, "WALLS")
    vertical_quad(msp, 2, 5, 4, 5, 1, 2, "WINDOWGLASS")

    # lines with a thickness: parapet and railing, and a plank leaning against
    # the left wall (thickness along the extrusion direction)
    msp.add_line(pt(6, 3), pt(6, 5), dxfattribs={"layer": "A-WALL", "thickness": 1.0})
    msp.add_line(pt(6, 3), pt(8.5, 3), dxfattribs={"layer": "A-WALL", "thickness": 0.9})
    msp.add_line(
        pt(0.6, 1.8), pt(0.6, 2.25),
        dxfattribs={"layer": "FURNITURE", "thickness": 2.0, "extrusion": (-0.3, 0.0, 0.95)},
    )

    # lightweight polylines: the canopy at the height of the walls, the terrace
    msp.add_lwpolyline(
        [(0, 0), (1, 0), (1, 4.6), (0.6, 5), (0, 5)], dxfattribs={"layer": "ROOF", "elevation": h}
    )
    msp.add_lwpolyline([(6, 0), (8.5, 0), (8.5, 3), (6, 3)], dxfattribs={"layer": "TERRACE"})

    # blocks: two chairs (the second one turned to the far side of the table)
    # and the dining group
    msp.add_blockref("CHAIR", (0, 0, 0), dxfattribs={"layer": "FURNITURE"})
    msp.add_blockref("CHAIR", (6.4, 4.8, 0), dxfattribs={"layer": "FURNITURE", "rotation": 180})
    msp.add_blockref("DINING", (0, 0, 0), dxfattribs={"layer": "FURNITURE"})

    # polygon meshes
    add_mesh(msp, "SCREEN", folding_screen(), smooth=False)
    add_mesh(msp, "CURTAIN", curtain(), smooth=True)
    add_mesh(msp, "RING", lifebuoy(7.4, 2.0, 0.38, 0.1), smooth=True, m_close=True, n_close=True)

    # primitives and CSG
    add_solid(msp, "GROUND", plane((0, 0, 1), -0.01))
    add_solid(msp, "CABINET", box((0.05, 0.2, 0), (0.5, 1.2, 0), 0.9))
    add_solid(msp, "WINDOWGLASS", sphere((1.9, 0.6, 1.0), 0.2, photons=(1, 1, 0)))
    add_solid(msp, "COLUMN", cylinder((5.75, 4.75, 0), (5.75, 4.75, h), 0.15))
    upright = ((1, 0, 0), (0, 0, 1), (0, -1, 0))  # ring plane turned to stand on edge
    add_solid(msp, "HOOP", torus(0.35, 0.05, rows=upright, move=(4.9, 0.9, 0.4)))
    add_solid(msp, "CONE", cone((6.6, 0.6, 0), 0.2, (6.6, 0.6, 0.75)))
    bowl = [(0, 0), (0.16, 0), (0.24, 0.1), (0.22, 0.1), (0.14, 0.015), (0, 0.015)]
    add_solid(msp, "BOWL", lathe(0, bowl, move=(3.2, 2.4, 0.75)))
    vase = [(0, 0), (0.12, 0), (0.2, 0.2), (0.21, 0.42), (0.12, 0.68), (0.08, 0.8), (0.12, 0.9), (0, 0.9)]
    add_solid(msp, "VASE", lathe(8, vase, move=(0.5, 3.4, 0)))
    hexagon = [(0.3 * math.cos(math.pi * k / 3), 0.3 * math.sin(math.pi * k / 3)) for k in range(6)]
    turn = math.radians(15)
    about_up = ((math.cos(turn), 0, -math.sin(turn)), (0, 1, 0), (math.sin(turn), 0, math.cos(turn)))
    add_solid(msp, "PLANTER", prism(0, 0.45, hexagon, rows=about_up, move=(7.9, 0.8, 0)))
    # a block 0.6 x 0.6 x 0.8 whose two front top corners are bitten off;
    # built round its own base centre and moved into place as a whole
    bites = csg("union", [sphere((-0.3, 0, 0), 0.22), sphere((0.3, 0, 0), 0.22)], move=(0, -0.3, 0.8))
    pedestal = csg("difference", [box((-0.3, -0.3, 0), (0.3, 0.3, 0), 0.8), bites], move=(1.9, 0.6, 0))
    add_solid(msp, "STONE", pedestal)

    # lights: the colour text carries the keyword that the light needs
    add_marker(msp, (3.2, 2.4, 2.3), [
        (1000, "light_source"), (1011, pt(3.2, 2.4, 2.3)), (1000, "rgb <1, 0.95, 0.85>"),
        (1041, 3.0), (1070, 2),
    ], "LIGHTS")
    add_marker(msp, (9, -7, 11), [
        (1000, "area_light_source"), (1011, pt(9, -7, 11)), (1000, "rgb <0.75, 0.75, 0.7> area_light"),
        (1011, pt(1.5, 0, 0)), (1011, pt(0, 1.5, 0)), (1070, 4), (1070, 4),
    ], "LIGHTS")
    add_marker(msp, (1.4, -0.6, 2.9), [
        (1000, "spot_light_source"), (1011, pt(1.4, -0.6, 2.9)), (1000, "rgb <1, 0.9, 0.7> spotlight"),
        (1011, pt(1.9, 0.6, 1.0)), (1071, 10), (1071, 20),
    ], "LIGHTS")

    # camera high in front of the open corner, looking at the table
    camera = (8.6, -4.2, 5.0)
    add_marker(msp, camera, [(1000, "camera"), (1011, pt(*camera)), (1011, pt(0, 0, 1))])
    add_marker(msp, (3.3, 2.1, 0.4), [(1000, "tpoint")])

    doc.saveas(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
