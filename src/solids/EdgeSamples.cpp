/*
 * Turns each edge of a body into a run of points and keeps them per edge. `Of` samples an edge on
 * its first request and stores the points or the failure text, so every later request gets the
 * same result. `Sample` starts from the edge's vertices. A line adds only its end, an ellipse is
 * cut into even steps of angle, and a spline is cut into pieces that `Refine` halves until they
 * lie within the chord tolerance. Before stepping, the parameter range is matched against the
 * vertices to choose which way to follow the curve.
 */
#include "solids/EdgeSamples.h"

#include <cmath>
#include <functional>

#include "solids/Nurbs.h"
#include "solids/Tolerances.h"

namespace vantorel::solids {
namespace {

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Cuts [a, b] of `at` in halves until each piece's middle and quarters lie
// within `chord` of its chord, `depth` halvings at most; appends the points
// after `a`, up to and with `b`.
void Refine(const std::function<Vec3(double)>& at, double a, Vec3 pa, double b, Vec3 pb,
            double chord, int depth, std::vector<Vec3>& points) {
    // The middle is checked against the chord, and the quarters against the half-chords within
    // 0.375 of the tolerance (0.00375 for a chord of 0.01). This catches an S-shaped piece whose
    // middle happens to land on its chord.
    const double m = 0.5 * (a + b);
    const Vec3 pm = at(m);
    // At depth zero the piece is taken as it is, so one call adds at most 2^depth points.
    bool flat = depth <= 0;
    if (!flat) {
        const double off = Length(pm - 0.5 * (pa + pb));
        const Vec3 q1 = at(0.5 * (a + m)), q3 = at(0.5 * (m + b));
        const double offQuarters =
            std::max(Length(q1 - 0.5 * (pa + pm)), Length(q3 - 0.5 * (pm + pb)));
        flat = off <= chord && offQuarters <= chord / 4 * 1.5;
    }
    if (flat) {
        points.push_back(pb);
        return;
    }
    // The left half goes first so the points come out in order from a to b.
    Refine(at, a, pa, m, pm, chord, depth - 1, points);
    Refine(at, m, pm, b, pb, chord, depth - 1, points);
}

}  // namespace

EdgeSamples::EdgeSamples(const Body& body, double Chord)
    : body_(body), chord_(Chord), entries_(body.edges.size()) {}

// The entry is marked done before sampling, and a failure is stored like points are. Both faces of
// an edge therefore get the very same points or the very same failure.
const std::vector<Vec3>* EdgeSamples::Of(int EdgeAt, const char*& Failure) {
    Entry& entry = entries_[static_cast<std::size_t>(EdgeAt)];
    if (!entry.done) {
        entry.done = true;
        entry.failure = Sample(body_.edges[static_cast<std::size_t>(EdgeAt)], entry.points);
    }
    Failure = entry.failure;
    return entry.failure ? nullptr : &entry.points;
}

const char* EdgeSamples::Sample(const Edge& E, std::vector<Vec3>& points) const {
    if (E.start < 0 || E.end < 0) return "an edge without its vertices";
    const Vec3 start = body_.vertices[static_cast<std::size_t>(E.start)];
    const Vec3 end = body_.vertices[static_cast<std::size_t>(E.end)];
    if (!Finite(start) || !Finite(end)) return "a vertex beyond any number";
    points.clear();
    points.push_back(start);
    // An edge with no curve is accepted only when its ends lie within the tolerance. A closed one
    // yields just the start point.
    if (E.curve < 0) {
        if (E.start != E.end && Length(end - start) > chord_) return "an edge without a curve";
        if (E.start != E.end) points.push_back(end);
        return nullptr;
    }
    const Curve& C = body_.curves[static_cast<std::size_t>(E.curve)];
    std::function<Vec3(double)> at;
    double radius = 0;  // of an ellipse, for its steps
    switch (C.kind) {
        case CurveKind::Line: points.push_back(end); return nullptr;
        case CurveKind::Ellipse: {
            const Vec3 major = C.major;
            // The minor axis is ratio times normal cross major, divided by the normal's length. A
            // major of length 2 with ratio 0.5 gives a minor of length 1.
            const Vec3 minor = C.ratio * Cross(C.normal, major);
            const double normal = Length(C.normal);
            if (!Finite(C.origin) || !Finite(major) || !(normal > 0) || !std::isfinite(C.ratio))
                return "an ellipse whose numbers are beyond any number";
            const Vec3 minorUnit = (1 / normal) * minor;
            const Vec3 centre = C.origin;
            at = [centre, major, minorUnit](double t) {
                return centre + std::cos(t) * major + std::sin(t) * minorUnit;
            };
            radius = Length(major);
            break;
        }
        case CurveKind::Spline:
            if (!IsValidSpline(C.spline)) return "a spline edge whose knots or points do not fit";
            at = [&C](double t) { return CurvePoint(C.spline, t); };
            break;
        case CurveKind::Unsupported: return "an edge on a kind of curve that is not drawn";
    }
    if (!std::isfinite(E.startParam) || !std::isfinite(E.endParam))
        return "an edge whose range is beyond any number";
    // The parameters are the curve's at the start and the end vertex. Data
    // whose vertices lie at the other end, or at the parameters negated (a
    // sense applied twice), is followed the way the vertices say.
    const double s = E.startParam, e = E.endParam;
    // For example, if the vertices sit at e then s, the second way {e, s} matches them best.
    const double ways[4][2] = {{s, e}, {e, s}, {-s, -e}, {-e, -s}};
    const int order[4] = {0, 1, 2, 3};
    int best = order[0];
    double bestOff = Length(at(ways[best][0]) - start) + Length(at(ways[best][1]) - end);
    for (int k = 1; k < 4; ++k) {
        const int way = order[k];
        const double off = Length(at(ways[way][0]) - start) + Length(at(ways[way][1]) - end);
        // A later way replaces the current best only when it is closer by more than the tolerance,
        // so near ties keep the given order {s, e}.
        if (off < bestOff - chord_) {
            best = way;
            bestOff = off;
        }
    }
    const double from = ways[best][0], to = ways[best][1];
    if (C.kind == CurveKind::Ellipse) {
        // Only the inner points k = 1 … n-1 are added; the two ends come from the vertices.
        const double steps = ArcSteps(to - from, radius, chord_);
        if (steps > kMostStepsAcross) return "an edge too long for its tolerance";
        const int n = static_cast<int>(steps);
        for (int k = 1; k < n; ++k) points.push_back(at(from + (to - from) * k / n));
    } else {
        // A spline: each knot span cut until it lies within the tolerance.
        const KnotRange range = Range(C.spline);
        const double a = std::max(std::min(from, to), range.low);
        const double b = std::min(std::max(from, to), range.high);
        if (!(b > a)) return "a spline edge outside its curve";
        // There are four pieces per knot span, up to 1024 in all. Seven points of degree 3 give 4
        // spans and 16 pieces.
        const int spans = static_cast<int>(C.spline.points.size()) - C.spline.degree;
        const int pieces = std::min(4 * spans, 1024);
        std::vector<Vec3> inner;
        Vec3 previous = at(from);
        for (int k = 1; k <= pieces; ++k) {
            const double t0 = from + (to - from) * (k - 1) / pieces;
            const double t1 = from + (to - from) * k / pieces;
            const Vec3 next = at(t1);
            Refine(at, t0, previous, t1, next, chord_, kMostSplitDepth, inner);
            previous = next;
        }
        // That last point is pushed again as the end vertex below.
        if (!inner.empty()) inner.pop_back();  // the end, which is the vertex
        points.insert(points.end(), inner.begin(), inner.end());
    }
    // A closed edge that gained no inner points stays a single point, as a pole or apex does.
    if (!(E.start == E.end && points.size() == 1)) points.push_back(end);
    return nullptr;
}

}  // namespace vantorel::solids
