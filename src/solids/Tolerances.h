#pragma once
// How finely an ACIS body is cut into triangles: every number that decides
// it lives here. The chord tolerance follows the body's size, so a part
// drawn in millimetres and the same part in metres get the same triangles;
// an arc is never cut coarser than kMostArcStep whatever its size.

#include <cmath>
#include <cstddef>

namespace vantorel::solids {

// The most a triangle may stand off its surface, as a part of the diagonal
// of the body's box.
inline constexpr double kChordFraction = 0.001;
// The widest angle one step may turn on an arc or a curved face.
inline constexpr double kMostArcStep = 10.0 * 3.14159265358979323846 / 180.0;
// Bounds that keep bad data (a radius of 1e300, a box of nothing) from
// asking for more triangles than any drawing needs: a face needing more
// samples across than this is left out.
inline constexpr double kMostStepsAcross = 4096;
inline constexpr std::size_t kMostFaceSamples = 2000000;
// Once a body has this many vertices its further faces are left out: no
// drawing made by a CAD program comes near, and made-up data cannot keep
// the conversion busy for hours.
inline constexpr std::size_t kMostBodyVertices = 8000000;
// A spline curve or surface is cut in halves until its midpoint lies
// within the tolerance, at most this deep.
inline constexpr int kMostSplitDepth = 8;

// The angle one step may turn on a circle of `Radius` so that its chord
// stands at most `Chord` off the arc, bounded by kMostArcStep.
inline double ArcStep(double Radius, double Chord) {
    const double r = std::abs(Radius);
    if (!(r > Chord) || !(Chord > 0)) return kMostArcStep;
    return std::min(kMostArcStep, 2 * std::acos(1 - Chord / r));
}

// The steps an arc of `Sweep` radians on `Radius` is cut into: at least
// one. The small allowance keeps an exact multiple of the step from
// gaining a step by rounding on one machine and not another.
inline double ArcSteps(double Sweep, double Radius, double Chord) {
    return std::max(1.0, std::ceil(std::abs(Sweep) / ArcStep(Radius, Chord) - 1e-9));
}

}  // namespace vantorel::solids
