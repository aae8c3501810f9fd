#pragma once
// An ACIS body as the tessellator needs it: the decoder (SAT text or SAB
// bytes) fills it, the tessellator turns it into triangles. Records refer to
// each other by position in the body's arrays; -1 is "none". Every position
// the decoder stores has been checked to lie inside its array, so the
// tessellator may index without checking again. Coordinates are the body's
// own, before its transform.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Geometry.h"

namespace vantorel::solids {

// A B-spline (nubs) or rational B-spline (nurbs) curve: the knots in full,
// each repeated as often as its multiplicity, so there are
// points.size() + degree + 1 of them.
struct SplineCurve {
    int degree = 0;
    std::vector<double> knots;
    std::vector<Vec3> points;
    std::vector<double> weights;  // empty: not rational
};

// The same for a surface: points are row by row, u the slower index
// (point (i, j) at i * countV + j).
struct SplineSurface {
    int degreeU = 0, degreeV = 0;
    int countU = 0, countV = 0;
    std::vector<double> knotsU, knotsV;
    std::vector<Vec3> points;
    std::vector<double> weights;  // empty: not rational
};

enum class SurfaceKind : std::uint8_t { Plane, Cone, Sphere, Torus, Spline, Unsupported };

struct Surface {
    SurfaceKind kind = SurfaceKind::Unsupported;
    // The record's own name ("plane", "spline", "rb_blend_spl_sur" for the
    // procedural kind inside a spline record...), for the report of faces
    // left out.
    std::string name;
    // Plane: a point on it and its normal. Cone: the centre of the base
    // ellipse and the axis. Sphere and torus: the centre and the axis (pole
    // direction).
    Vec3 origin, normal;
    // Cone: the base ellipse's major axis (its length the major radius), and
    // minor / major. Sphere, torus, plane: the direction of u = 0, where the
    // record gives one.
    Vec3 major;
    double ratio = 1;
    // Cone: sine and cosine of the half angle (0 and 1 for a cylinder).
    double sinHalfAngle = 0, cosHalfAngle = 1;
    // Sphere: its radius, negative when the sphere faces inward. Torus: the
    // minor (tube) radius, negative likewise.
    double radius = 0;
    double majorRadius = 0;  // torus
    SplineSurface spline;    // Spline: the control net
};

enum class CurveKind : std::uint8_t { Line, Ellipse, Spline, Unsupported };

struct Curve {
    CurveKind kind = CurveKind::Unsupported;
    std::string name;
    // Line: a point and the direction (of unit length: the parameter is
    // the distance from the point). Ellipse: centre, normal, the major axis
    // (its length the major radius) and minor / major; the parameter is the
    // angle from the major axis, counterclockwise about the normal.
    Vec3 origin, normal, major;
    double ratio = 1;
    SplineCurve spline;  // Spline: the exact curve of an intcurve
};

struct Edge {
    int start = -1, end = -1;  // vertex positions
    int curve = -1;            // -1: a degenerate edge (a pole, an apex)
    // The edge runs over [startParam, endParam] of its curve; `reversed`:
    // it runs against the curve (the record's sense). Both are the curve's
    // own parameters, at the start and at the end vertex, so a reversed
    // edge's start is the larger; for a spline curve, the spline's.
    double startParam = 0, endParam = 0;
    bool reversed = false;
};

struct Coedge {
    int edge = -1;
    bool reversed = false;  // runs against its edge
};

struct Loop {
    std::vector<Coedge> coedges;  // in the order the loop runs
};

struct Face {
    int surface = -1;
    bool reversed = false;     // the face's sense: its outside is the surface's inside
    bool doubleSided = false;  // "double" in the record: a sheet seen from both sides
    std::vector<Loop> loops;   // none: the whole surface
};

struct Body {
    std::vector<Vec3> vertices;
    std::vector<Edge> edges;
    std::vector<Curve> curves;
    std::vector<Surface> surfaces;
    std::vector<Face> faces;
    // The body's transform record, scale included, or the identity.
    Placement transform;
};

}  // namespace vantorel::solids
