#pragma once
// A surface of an ACIS body as a map from two parameters to points: where a
// face's boundary lies in the parameter plane, and where the points and
// normals of the triangles laid out there lie in space.
//
// Planes take the distances along two axes in the plane. Cones and
// cylinders take the angle round the axis (u, periodic) and the distance
// along it (v); spheres the longitude (u, periodic) and latitude (v, with a
// pole at either end); tori the angle round the axis (u) and the angle
// round the tube (v), both periodic. Splines take their own parameters.

#include <optional>
#include <vector>

#include "solids/AcisBody.h"

namespace vantorel::solids {

struct UV {
    double u = 0, v = 0;
};

inline constexpr double kTwoPi = 6.283185307179586476925;

class SurfaceMap {
public:
    // Makes the map of `Surface`; nullptr, or why the surface cannot be
    // drawn. `Boundary` are the points of the face's loops (a cone's slope
    // is told apart by them); `Chord` the body's chord tolerance.
    const char* Prepare(const Surface& Surface, double Chord, const std::vector<Vec3>& Boundary);

    Vec3 Point(UV At) const;
    // Of unit length, pointing where the surface faces (a sphere of
    // negative radius inward), before the face's sense.
    Vec3 Normal(UV At) const;
    // The parameters of a point on (or near) the surface; for a periodic
    // parameter the value nearest `Near`'s, when given.
    UV Invert(Vec3 Point, const UV* Near) const;
    // Whether the point is a pole or apex, where u says nothing.
    bool Singular(Vec3 Point) const;
    // The v of the pole or apex on the side of `From` that `Up` names
    // (larger v when true); none when that side has none.
    std::optional<double> PoleV(bool Up) const;
    // +1 when the u and v directions turn round the normal
    // counterclockwise, -1 otherwise.
    int Orientation() const { return orientation_; }

    bool periodicU = false, periodicV = false;  // with period kTwoPi
    // Whether a face without loops is the whole surface (a sphere, a
    // torus, a spline) over [low, high]; planes and cones are unbounded.
    bool bounded = false;
    UV low, high;
    // Steps of the grid of points inside a face, in parameter units; 0: no
    // points are needed across that parameter. StepUAt gives the step
    // along a row (none at a pole).
    double stepU = 0, stepV = 0;
    double StepUAt(double V) const;
    // Lengths of one parameter unit, roughly: the plane the triangulation
    // works in is scaled by them, so its triangles are well shaped in space.
    double scaleU = 1, scaleV = 1;
    // Straight along v (planes, cones): rows across it only keep the
    // triangles well shaped, so a few do.
    bool straightV = false;

private:
    void PartialDerivatives(UV At, Vec3& Du, Vec3& Dv) const;
    UV InvertSpline(Vec3 Point, const UV* Near) const;
    void PrepareSplineSteps(double Chord);

    const Surface* surface_ = nullptr;
    SurfaceKind kind_ = SurfaceKind::Unsupported;
    Vec3 origin_, axis_, x_, y_;  // unit axis; x_, y_ complete it (for cones, scaled)
    double radius_ = 0;           // |radius|: sphere, torus tube; cone: major radius
    double major_ = 0;            // torus
    double slope_ = 0;            // cone: growth of the radius factor per unit along the axis
    double facing_ = 1;           // -1: the surface faces inward
    int orientation_ = 1;
    double singularTolerance_ = 0;
    std::vector<Vec3> grid_;  // spline: a coarse net of points for inversion
    int gridU_ = 0, gridV_ = 0;
};

}  // namespace vantorel::solids
