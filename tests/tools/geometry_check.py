#!/usr/bin/python3
"""Small drawings of the 3D geometry CAD programs write, and a check of what
Vantorel made of them against ezdxf's own reading of the same entities.

usage: geometry_check.py make DIR    writes DIR/CASE.dxf, one drawing a case
       geometry_check.py check DIR   reads DIR/CASE.dxf and DIR/CASE.txt and
                                     prints "CASE ok" or "CASE FAIL: why"

CASE.txt holds the translator's text of every entity, each after a line
"=== HANDLE". The check parses the POV-Ray text (mesh2, mesh, polygon,
cylinder) and compares it with what ezdxf computes for the entity: its
vertices, faces and areas (disassemble and render modules), its outline in
the drawing's axes (path module, which applies elevation and extrusion),
its thickness along the unit extrusion direction, its colour, and for a
wide polyline the faces of ezdxf's own band (render.trace)."""

import math
import os
import re
import sys

import ezdxf
from ezdxf import colors, disassemble
from ezdxf import path as ezpath
from ezdxf.math import BSpline, Vec3, linspace
from ezdxf.render import forms
from ezdxf.render.trace import TraceBuilder

TOL = 1e-7


# ---- drawings ---------------------------------------------------------------

def polyface_cube(msp):
    pf = msp.add_polyface()
    for face in forms.cube().faces_as_vertices():
        pf.append_face(face)
    pf.optimize()
    # One face gets an invisible edge: its second corner index turns negative.
    faces = [v for v in pf.vertices if v.dxf.flags & 192 == 128]
    faces[2].dxf.vtx1 = -faces[2].dxf.vtx1


def polygon_mesh(msp):
    # A plane, so that either diagonal of a cell makes the same area.
    pm = msp.add_polymesh((3, 4))
    for i in range(3):
        for j in range(4):
            pm.set_mesh_vertex((i, j), (j, i, 0.5 * j + 0.25 * i))


def smoothed_surface_grids(control, dm, dn):
    """The fitted vertices of a quadratic B-spline surface over the control
    grid, dm x dn, row by row: each control row as a curve, then each
    column of those curves' points."""
    rows = []
    for row in control:
        curve = BSpline(row, order=3)
        rows.append(list(curve.points(linspace(0, curve.max_t, dn))))
    columns = []
    for j in range(dn):
        curve = BSpline([row[j] for row in rows], order=3)
        columns.append(list(curve.points(linspace(0, curve.max_t, dm))))
    return [columns[j][i] for i in range(dm) for j in range(dn)]


def polygon_mesh_smoothed(msp):
    # Smoothed surfaces (flag 4): control vertices flagged 16, fitted ones
    # 8, the first control vertex before the fitted ones as some writers
    # put it. The first mesh has all 5 x 4 fitted vertices its densities
    # call for; the second lacks one, so its control frame is what is left.
    # A plane (the fitted surface of a flat frame is flat), so that either
    # diagonal of a cell makes the same area; unevenly spaced, so that the
    # fitted vertices lie elsewhere than the control ones.
    control = [[(x, y, 0.5 * x + 0.25 * y) for y in (0, 3, 11)] for x in (0, 10, 14, 30)]
    for dropped in (False, True):
        pm = msp.add_polymesh((4, 3), dxfattribs={'flags': 16 | 4, 'm_smooth_density': 5,
                                                  'n_smooth_density': 4, 'smooth_type': 5})
        pm.vertices.clear()
        fitted = smoothed_surface_grids(control, 5, 4)
        if dropped:
            fitted = fitted[:-1]
        points = [(p, 64 | 16) for row in control for p in row]
        points = points[:1] + [(p, 64 | 8) for p in fitted] + points[1:]
        for location, flags in points:
            pm.append_vertex(location, dxfattribs={'flags': flags})


def mesh_box(msp):
    forms.cube().scale(2, 3, 4).translate(1, 1, 1).render_mesh(msp)


def solid_thick(msp):
    msp.add_solid([(0, 0), (2, 0), (0, 1), (3, 2)],
                  dxfattribs={'thickness': 2, 'extrusion': (0, 0, -1), 'elevation': 1})


def trace_thick(msp):
    msp.add_trace([(1, 1, 3), (4, 1, 3), (1, 2, 3)],
                  dxfattribs={'thickness': -1.5, 'extrusion': (0, 0, -1)})


def solid_flat(msp):
    msp.add_solid([(0, 0, 2), (2, 0, 2), (0, 1, 2), (3, 2, 2)], dxfattribs={'extrusion': (0, 0, -1)})


def circle_thick(msp):
    msp.add_circle((1, 2, 3), 4, dxfattribs={'thickness': 2.5, 'extrusion': (1, 1, 1)})


def arc_thick(msp):
    msp.add_arc((2, -1, 1.5), 3, 30, 250, dxfattribs={'thickness': 2, 'extrusion': (0, 0, -1)})


def lwpolyline_thick(msp):
    msp.add_lwpolyline([(0, 0, 0.5), (4, 0, 0), (4, 3, -1), (0, 3, 0)], format='xyb', close=True,
                       dxfattribs={'thickness': 1.5, 'elevation': 2, 'extrusion': (0, -1, 1)})


def polyline2d_thick(msp):
    pl = msp.add_polyline2d([(0, 0), (3, 0), (3, 2)], dxfattribs={'thickness': -2})
    pl.vertices[0].dxf.bulge = 1
    pl.vertices[1].dxf.bulge = -0.3


def lwpolyline_band(msp):
    # One width for all (43), in a turned object plane at an elevation:
    # mitred at both bends and where it closes.
    msp.add_lwpolyline([(0, 0), (6, 0), (7, 4), (1, 3)], close=True,
                       dxfattribs={'const_width': 0.8, 'elevation': 1.5, 'extrusion': (0, -1, 1)})


def lwpolyline_tapered(msp):
    # A segment narrowing from 2 to 0.5, one widening from 0 to 1, and one
    # of no width between; the drawing's own axes.
    msp.add_lwpolyline([(0, 0, 2, 0.5), (5, 1, 0, 0), (8, 1, 0, 1), (9, 5, 0, 0)],
                       format='xyse')


def polyline2d_bulged_band(msp):
    # A half circle narrowing along its arc, a straight tapered segment, and
    # a clockwise arc of about 106 degrees; widths from the vertices, or
    # from the POLYLINE's own 40 and 41 where a vertex gives none.
    pl = msp.add_polyline2d([(0, 0), (4, 0), (6, 3), (9, 3)],
                            dxfattribs={'default_start_width': 0.6, 'default_end_width': 0.2,
                                        'elevation': (0, 0, -2)})
    first, second, third, _ = pl.vertices
    first.dxf.bulge = 1
    first.dxf.start_width = 1.2
    first.dxf.end_width = 0.4
    third.dxf.bulge = -0.5


def lwpolyline_band_thick(msp):
    # A band raised into a slab, open, with a bend.
    msp.add_lwpolyline([(0, 0), (4, 0), (4, 3)],
                       dxfattribs={'const_width': 1, 'thickness': 2, 'extrusion': (0, 0, -1)})


def colours(msp):
    doc = msp.doc
    doc.layers.get('0').color = 6
    doc.layers.add('WALLS', color=3)
    block = doc.blocks.new('PART')
    face = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
    block.add_3dface(face, dxfattribs={'color': 0})                        # by block
    block.add_3dface(face, dxfattribs={'layer': '0'})                      # layer 0: by insert
    block.add_3dface(face, dxfattribs={'color': 4})                        # its own
    block.add_3dface(face, dxfattribs={'layer': 'WALLS'})                  # its layer
    msp.add_blockref('PART', (5, 0), dxfattribs={'color': 1})              # the insert's colour
    msp.add_3dface(face, dxfattribs={'layer': 'WALLS'})                    # by layer
    msp.add_3dface(face, dxfattribs={'layer': '0'})                        # layer 0's colour
    msp.add_3dface(face, dxfattribs={'true_color': ezdxf.rgb2int((10, 200, 30)), 'color': 2})
    msp.add_3dface(face, dxfattribs={'color': 6, 'layer': 'WALLS'})


CASES = {
    'polyface_cube': polyface_cube,
    'polygon_mesh': polygon_mesh,
    'polygon_mesh_smoothed': polygon_mesh_smoothed,
    'mesh_box': mesh_box,
    'solid_thick': solid_thick,
    'trace_thick': trace_thick,
    'solid_flat': solid_flat,
    'circle_thick': circle_thick,
    'arc_thick': arc_thick,
    'lwpolyline_thick': lwpolyline_thick,
    'polyline2d_thick': polyline2d_thick,
    'colours': colours,
    'lwpolyline_band': lwpolyline_band,
    'lwpolyline_tapered': lwpolyline_tapered,
    'polyline2d_bulged_band': polyline2d_bulged_band,
    'lwpolyline_band_thick': lwpolyline_band_thick,
}


def make(folder):
    for name, build in CASES.items():
        doc = ezdxf.new('R2010')
        build(doc.modelspace())
        doc.saveas(os.path.join(folder, name + '.dxf'))


# ---- our text ---------------------------------------------------------------

NUMBER = r'[-+0-9.eE]+'
VECTOR = re.compile(r'<\s*(%s)\s*,\s*(%s)\s*,\s*(%s)\s*>' % (NUMBER, NUMBER, NUMBER))


def pov_point(match):
    """POV-Ray <x, z, y> back to the drawing's (x, y, z)."""
    x, z, y = (float(v) for v in match)
    return Vec3(x, y, z)


def parse_entities(text):
    """{handle: entity text}"""
    entities, handle, lines = {}, None, []
    for line in text.split('\n=== '):
        head, _, body = line.partition('\n')
        entities[head.replace('=== ', '').strip()] = body
    return entities


class Surface:
    """Triangles (and their corners) of one entity's text."""

    def __init__(self, text):
        self.triangles = []
        self.kind = None
        if 'mesh2 {' in text:
            self.kind = 'mesh2'
            vv = text[text.index('vertex_vectors'):text.index('face_indices')]
            fi = text[text.index('face_indices'):]
            count = int(re.search(r'\{\s*(\d+)', vv).group(1))
            points = [pov_point(m) for m in VECTOR.findall(vv)]
            assert len(points) == count, 'vertex_vectors count %d, %d vectors' % (count, len(points))
            fcount = int(re.search(r'\{\s*(\d+)', fi).group(1))
            faces = [tuple(int(float(v)) for v in m) for m in VECTOR.findall(fi.split('}')[0])]
            assert len(faces) == fcount, 'face_indices count %d, %d vectors' % (fcount, len(faces))
            self.points = points
            self.triangles = [tuple(points[i] for i in f) for f in faces]
        elif 'mesh {' in text:
            self.kind = 'mesh'
            for line in re.split('[\r\n]', text):
                vs = [pov_point(m) for m in VECTOR.findall(line)]
                if line.lstrip().startswith('triangle'):
                    self.triangles.append(tuple(vs))
            self.points = [p for t in self.triangles for p in t]
        elif 'polygon {' in text:
            self.kind = 'polygon'
            body = text[text.index('polygon {'):].split('texture')[0]
            self.points = [pov_point(m) for m in VECTOR.findall(body)]
        elif 'cylinder {' in text:
            self.kind = 'cylinder'
            body = text[text.index('cylinder {'):].split('texture')[0]
            a, b = [pov_point(m) for m in VECTOR.findall(body)]
            radius = float(re.search(r'>\s*,\s*(%s)\s+open' % NUMBER, body).group(1))
            self.cylinder = (a, b, radius)
            self.points = [a, b]

    def area(self):
        return sum(triangle_area(*t) for t in self.triangles)


def triangle_area(a, b, c):
    return (b - a).cross(c - a).magnitude / 2


def polygon_area(points):
    """Area of a planar polygon (Newell's normal)."""
    n = Vec3()
    for p, q in zip(points, points[1:] + points[:1]):
        n += p.cross(q)
    return n.magnitude / 2


def same_points(ours, theirs):
    def has(points, p):
        return any(p.isclose(q, abs_tol=TOL) for q in points)
    missing = [p for p in theirs if not has(ours, p)]
    extra = [p for p in ours if not has(theirs, p)]
    return missing, extra


def inside_face(point, face):
    """Whether `point` lies in the plane of the planar polygon `face` and inside it."""
    n = Vec3()
    for p, q in zip(face, face[1:] + face[:1]):
        n += p.cross(q)
    if n.magnitude == 0:
        return False
    n = n.normalize()
    if abs(n.dot(point - face[0])) > 1e-6:
        return False
    # Inside a convex or concave polygon: the winding angle round the point.
    total = 0.0
    for p, q in zip(face, face[1:] + face[:1]):
        a, b = p - point, q - point
        if a.magnitude < TOL or b.magnitude < TOL:
            return True
        total += math.atan2(a.cross(b).dot(n), a.dot(b))
    return abs(total) > math.pi


def check_faces(surface, faces):
    """Our triangles against ezdxf's planar faces: same corners, same area,
    every triangle inside one face."""
    faces = [list(f) for f in faces if len(f) >= 3]
    used = {p for f in faces for p in f}
    missing, extra = same_points([p for t in surface.triangles for p in t], list(used))
    if missing or extra:
        return 'corners differ: missing %s, extra %s' % (missing[:3], extra[:3])
    theirs = sum(polygon_area(f) for f in faces)
    if not math.isclose(surface.area(), theirs, rel_tol=1e-9):
        return 'area %.12g, ezdxf %.12g' % (surface.area(), theirs)
    for t in surface.triangles:
        centre = (t[0] + t[1] + t[2]) / 3
        if not any(inside_face(centre, f) for f in faces):
            return 'triangle %s lies in no face' % (t,)
    return None


# ---- checks by kind ---------------------------------------------------------

def check_mesh_entity(entity, surface):
    if surface.kind not in ('mesh2', 'mesh'):
        return 'no mesh written'
    meshes = list(disassemble.to_meshes(disassemble.to_primitives([entity])))
    faces = [f for m in meshes for f in m.faces_as_vertices()]
    return check_faces(surface, faces)


def check_smoothed_mesh(entity, surface):
    """A smoothed surface mesh (flag 4) as CAD shows it: the grid of its
    fitted vertices (flag 8) when there are as many as its densities (73 x
    74) call for, else its control frame (flag 16). ezdxf itself takes the
    first M x N records whatever their flags, so the grid is handed to it as
    a plain mesh of its own, whose faces ezdxf then makes."""
    if surface.kind not in ('mesh2', 'mesh'):
        return 'no mesh written'
    fitted = [v.dxf.location for v in entity.vertices if v.dxf.flags & 24 == 8]
    control = [v.dxf.location for v in entity.vertices if v.dxf.flags & 16]
    m, n = entity.dxf.m_smooth_density, entity.dxf.n_smooth_density
    grid = fitted if len(fitted) == m * n else control
    if grid is control:
        m, n = entity.dxf.m_count, entity.dxf.n_count
    plain = ezdxf.new('R2010').modelspace().add_polymesh((m, n))
    for k, location in enumerate(grid):
        plain.set_mesh_vertex((k // n, k % n), location)
    return check_mesh_entity(plain, surface)


def thickness_vector(entity):
    return Vec3(entity.dxf.extrusion).normalize() * entity.dxf.thickness


def check_solid(entity, surface):
    corners = entity.wcs_vertices()
    if entity.dxf.thickness == 0:
        if surface.kind != 'polygon':
            return 'no polygon written'
        ours = surface.points
        if not ours[0].isclose(ours[-1], abs_tol=TOL):
            return 'polygon not closed'
        ours = ours[:-1]
        if len(ours) != len(corners):
            return '%d corners, ezdxf %d' % (len(ours), len(corners))
        # The same outline, from any corner on.
        for shift in range(len(ours)):
            if all(p.isclose(q, abs_tol=TOL) for p, q in zip(ours[shift:] + ours[:shift], corners)):
                return None
        return 'outline %s, ezdxf %s' % (ours, corners)
    if surface.kind != 'mesh2':
        return 'no prism written'
    h = thickness_vector(entity)
    top = [p + h for p in corners]
    sides = [[corners[k], corners[(k + 1) % len(corners)], top[(k + 1) % len(corners)], top[k]]
             for k in range(len(corners))]
    return check_faces(surface, [corners, top] + sides)


def on_chain(point, chain, tolerance):
    best = min(segment_distance(point, a, b) for a, b in zip(chain, chain[1:]))
    return best <= tolerance


def segment_distance(p, a, b):
    d = b - a
    if d.magnitude == 0:
        return (p - a).magnitude
    t = max(0.0, min(1.0, (p - a).dot(d) / d.dot(d)))
    return (p - (a + d * t)).magnitude


def exact_outline(entity):
    """Points on the entity's outline in the drawing's axes, as ezdxf's own
    entities place them: lines and arcs (a polyline explodes into them),
    each arc in pieces whose bulge is below a millionth of its radius."""
    kind = entity.dxftype()
    if kind == 'LINE':
        return [Vec3(entity.dxf.start), Vec3(entity.dxf.end)]
    if kind == 'ARC':
        return list(entity.flattening(entity.dxf.radius * 1e-6))
    points = []
    for part in entity.virtual_entities():
        piece = exact_outline(part)
        if points and points[-1].isclose(piece[-1], abs_tol=TOL) and not points[-1].isclose(piece[0], abs_tol=TOL):
            piece.reverse()  # an arc runs counter-clockwise whatever the polyline's way
        points += piece if not points else piece[1:]
    return points


def check_walls(entity, surface):
    """Walls over ezdxf's outline of the entity (elevation and extrusion
    applied by ezdxf), raised by the thickness along the unit extrusion."""
    if surface.kind != 'mesh2':
        return 'no walls written'
    h = thickness_vector(entity)
    outline = exact_outline(entity)
    size = max((p - outline[0]).magnitude for p in outline)
    sagitta = size * (1 - math.cos(math.radians(5))) + 1e-9  # a 10-degree piece's bulge
    base = [p for p in surface.points if on_chain(p, outline, 1e-6 * size)]
    top = [p for p in surface.points if on_chain(p - h, outline, 1e-6 * size)]
    if len(base) + len(top) != len(surface.points):
        return 'vertices off the outline and its raised copy'
    if not all(any(b.isclose(t - h, abs_tol=1e-9) for t in top) for b in base):
        return 'a base vertex without its raised copy'
    # Our chain follows the outline: every outline point lies near it.
    chain = [p for p in surface.points if p in base]
    if not all(on_chain(p, chain, sagitta) for p in outline):
        return 'the outline strays from the walls'
    if not (chain[0].isclose(outline[0], abs_tol=1e-9) and chain[-1].isclose(outline[-1], abs_tol=1e-9)):
        return 'walls do not start and end where the outline does'
    length = sum((b - a).magnitude for a, b in zip(chain, chain[1:]))
    if not math.isclose(surface.area(), length * abs(entity.dxf.thickness), rel_tol=1e-9):
        return 'wall area %.12g, length x thickness %.12g' % (surface.area(), length * abs(entity.dxf.thickness))
    theirs = sum((b - a).magnitude for a, b in zip(outline, outline[1:]))
    if not (length <= theirs + 1e-9 and length > theirs * (1 - 0.002)):
        return 'walls %.9g long, outline %.9g' % (length, theirs)
    return None


def check_circle(entity, surface):
    if surface.kind != 'cylinder':
        return 'no cylinder written'
    a, b, radius = surface.cylinder
    centre = entity.ocs().to_wcs(entity.dxf.center)
    if not a.isclose(centre, abs_tol=TOL):
        return 'base %s, ezdxf centre %s' % (a, centre)
    if not (b - a).isclose(thickness_vector(entity), abs_tol=TOL):
        return 'axis %s, thickness vector %s' % (b - a, thickness_vector(entity))
    if not math.isclose(radius, entity.dxf.radius, rel_tol=1e-12):
        return 'radius %g' % radius
    for p in entity.flattening(radius * 1e-3):
        if not math.isclose((p - centre).magnitude, radius, rel_tol=1e-9):
            return 'ezdxf circle point %s off our cylinder' % p
    return None


def has_width(entity):
    if entity.dxftype() == 'LWPOLYLINE':
        return entity.dxf.const_width > 0 or any(p[2] or p[3] for p in entity.lwpoints)
    return entity.dxf.default_start_width > 0 or entity.dxf.default_end_width > 0 or any(
        v.dxf.start_width or v.dxf.end_width for v in entity.vertices)


def check_band(entity, surface):
    """A wide polyline against ezdxf's own faces of its band (TraceBuilder,
    arcs in pieces of at most 10 degrees as ours), in the drawing's axes;
    with a thickness, those faces raised too and the walls along each
    band's edges and across its open ends."""
    if surface.kind != 'mesh2':
        return 'no band written'
    if entity.dxftype() == 'LWPOLYLINE':
        elevation = entity.dxf.elevation
    else:
        elevation = Vec3(entity.dxf.elevation).z
    builder = TraceBuilder.from_polyline(entity, segments=36)
    ocs = entity.ocs()
    to_wcs = lambda face: [ocs.to_wcs(Vec3(p.x, p.y, elevation)) for p in face]
    faces = [to_wcs(f) for f in builder.faces()]
    if entity.dxf.thickness:
        h = thickness_vector(entity)
        raised = lambda points: [p + h for p in points]
        faces += [raised(f) for f in faces]
        for trace in builder:
            trace_faces = [to_wcs(f) for f in trace.faces()]
            for f in trace_faces:
                faces.append([f[1], f[2]] + raised([f[2], f[1]]))
                faces.append([f[3], f[0]] + raised([f[0], f[3]]))
            first, last = trace_faces[0], trace_faces[-1]
            if not (first[0].isclose(last[3], abs_tol=TOL) and first[1].isclose(last[2], abs_tol=TOL)):
                faces.append([first[0], first[1]] + raised([first[1], first[0]]))
                faces.append([last[2], last[3]] + raised([last[3], last[2]]))
    return check_faces(surface, faces)


def rgb_text(rgb):
    def number(v):
        text = '%.15g' % (v / 255)
        return text
    return '<%s, %s, %s>' % tuple(number(v) for v in rgb)


def expected_clause(doc, entity, in_block):
    """The clause a CAD program's colours call for, as text to look for in
    ours, or '' for none."""
    color = entity.dxf.color
    layer = entity.dxf.layer
    if entity.dxf.hasattr('true_color'):
        return 'color rgb ' + rgb_text(ezdxf.int2rgb(entity.dxf.true_color))
    if 1 <= color <= 255:
        return 'color rgb ' + rgb_text(colors.aci2rgb(color))
    if color == 0:
        return '' if in_block else 'color rgb ' + rgb_text(colors.aci2rgb(7))
    if layer == '0':
        return '' if in_block else 'color rgb ' + rgb_text(colors.aci2rgb(doc.layers.get('0').color))
    return 'texture { %s }' % layer


def check_colour(doc, entity, text, in_block):
    want = expected_clause(doc, entity, in_block)
    has_texture = 'texture' in text
    if want == '':
        return None if not has_texture else 'a texture where the insert\'s should show'
    if want not in text:
        return 'wanted %r in %r' % (want, text.split('\r')[-2:])
    return None


def check(folder):
    failed = 0
    for name in CASES:
        doc = ezdxf.readfile(os.path.join(folder, name + '.dxf'))
        with open(os.path.join(folder, name + '.txt'), encoding='latin-1', newline='') as f:
            ours = parse_entities('\n' + f.read())
        problems = []
        layouts = [(doc.modelspace(), False)]
        layouts += [(b, True) for b in doc.blocks if not b.name.startswith('*')]
        for layout, in_block in layouts:
            for entity in layout:
                handle = entity.dxf.handle
                text = ours.get(handle)
                if text is None:
                    problems.append('%s: not translated' % handle)
                    continue
                kind = entity.dxftype()
                try:
                    if name == 'colours':
                        why = check_colour(doc, entity, text, in_block)
                    elif kind == 'POLYLINE' and entity.is_polygon_mesh and entity.dxf.flags & 4:
                        why = check_smoothed_mesh(entity, Surface(text))
                    elif kind == 'MESH' or (kind == 'POLYLINE' and (entity.is_poly_face_mesh or entity.is_polygon_mesh)):
                        why = check_mesh_entity(entity, Surface(text))
                    elif kind in ('SOLID', 'TRACE'):
                        why = check_solid(entity, Surface(text))
                    elif kind in ('LWPOLYLINE', 'POLYLINE') and has_width(entity):
                        why = check_band(entity, Surface(text))
                    elif kind == 'CIRCLE':
                        why = check_circle(entity, Surface(text))
                    else:
                        why = check_walls(entity, Surface(text))
                except (AssertionError, ValueError) as error:
                    why = 'unreadable text: %s' % error
                if why:
                    problems.append('%s %s: %s' % (kind, handle, why))
        if problems:
            failed += 1
            print('%s FAIL: %s' % (name, '; '.join(problems)))
        else:
            print('%s ok' % name)
    return 1 if failed else 0


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in ('make', 'check'):
        sys.exit(__doc__)
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    else:
        sys.exit(check(sys.argv[2]))
