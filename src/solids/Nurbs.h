#pragma once
// Points on the B-spline curves and surfaces of an ACIS body, rational or
// not, by de Boor's algorithm.

#include "solids/AcisBody.h"

namespace vantorel::solids {

// The parameter range a spline is defined over: from the knot at its
// degree to the one at its count of points.
struct KnotRange {
    double low = 0, high = 0;
};
// False when the knots and points do not make a spline (too few knots or
// points, a degree below 1, knots that go down, weights not one a point).
bool IsValidSpline(const SplineCurve& Curve);
bool IsValidSpline(const SplineSurface& Surface);
KnotRange Range(const SplineCurve& Curve);
KnotRange RangeU(const SplineSurface& Surface);
KnotRange RangeV(const SplineSurface& Surface);

// The point at `T` (clamped to the range). The spline must be valid.
Vec3 CurvePoint(const SplineCurve& Curve, double T);
Vec3 SurfacePoint(const SplineSurface& Surface, double U, double V);

}  // namespace vantorel::solids
