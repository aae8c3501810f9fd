#pragma once
// Curves in an object plane as the CAD branches draw them: arcs in pieces
// of at most 10 degrees, and the arc a polyline's bulge makes of a segment.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantorel::detail {

struct Point2 {
    double x = 0, y = 0;
};

inline constexpr double kDegree = std::numbers::pi / 180;
inline constexpr double kLargestPiece = 10 * kDegree;

// Pieces for an arc of `angle` radians.
inline int Pieces(double angle) {
    return std::max(1, static_cast<int>(std::ceil(std::abs(angle) / kLargestPiece - 1e-9)));
}

// The arc from `from` to `to` whose bulge is `bulge` (not 0): the tangent of
// a quarter of its angle, positive counter-clockwise. `start` is the angle
// of `from` seen from the centre; `angle` runs from there to `to`.
struct BulgeArc {
    Point2 centre;
    double radius = 0, start = 0, angle = 0;
};

inline BulgeArc ArcOfBulge(Point2 from, Point2 to, double bulge) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    BulgeArc arc;
    arc.angle = 4 * std::atan(bulge);
    // The centre lies on the chord's perpendicular, on the left of the
    // chord for a counter-clockwise arc of less than half a turn.
    const double toCentre = chord / (2 * std::tan(arc.angle / 2));
    arc.centre = {(from.x + to.x) / 2 - dy / chord * toCentre,
                  (from.y + to.y) / 2 + dx / chord * toCentre};
    arc.radius = std::hypot(from.x - arc.centre.x, from.y - arc.centre.y);
    arc.start = std::atan2(from.y - arc.centre.y, from.x - arc.centre.x);
    return arc;
}

}  // namespace vantorel::detail
