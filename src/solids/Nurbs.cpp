/*
 * Evaluates and checks rational B-spline curves and surfaces. Control points are lifted to
 * homogeneous form (x·w, y·w, z·w, w), the degree + 1 of them that bear on the parameter are
 * reduced by de Boor's scheme in the knot span that holds it, and the result is divided by its
 * weight. A surface reduces each bearing row of its net along v and then those results along u.
 * CurvePoint and SurfacePoint index knots and points without checks and hold points in arrays of
 * kMostDegree + 1, so they expect data that passes IsValidSpline.
 */
#include "solids/Nurbs.h"

#include <algorithm>
#include <cmath>

namespace vantorel::solids {
namespace {

// A point in homogeneous form: the weighted point and its weight.
struct Weighted {
    double x = 0, y = 0, z = 0, w = 1;
};

Weighted Lerp(const Weighted& a, const Weighted& b, double t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
            a.w + t * (b.w - a.w)};
}

// The span k with knots[k] <= t < knots[k + 1], degree <= k < count.
int Span(const std::vector<double>& knots, int degree, int count, double t) {
    // The top of the range belongs to the last span. With degree 2, count 4 and knots
    // {0,0,0,1,2,2,2}: t = 2 gives span 3; t = 0.5 searches {0,1,2}, upper_bound lands on index 3,
    // so k = 2, where 0 <= 0.5 < 1.
    if (t >= knots[static_cast<std::size_t>(count)]) return count - 1;
    const auto begin = knots.begin() + degree, end = knots.begin() + count + 1;
    const int k = static_cast<int>(std::upper_bound(begin, end, t) - knots.begin()) - 1;
    return std::clamp(k, degree, count - 1);
}

// de Boor on the degree + 1 points that bear on `t` in span `k`.
Weighted DeBoor(const std::vector<double>& knots, int degree, int k, double t,
                Weighted* points /* degree + 1, overwritten */) {
    // j runs downward so points[j − 1] still holds the previous round's value when points[j] is
    // overwritten.
    for (int r = 1; r <= degree; ++r)
        for (int j = degree; j >= r; --j) {
            const std::size_t i = static_cast<std::size_t>(j + k - degree);
            const double left = knots[i],
                         right = knots[i + static_cast<std::size_t>(degree - r) + 1];
            // A zero-length knot interval, from repeated knots, gives a = 0 instead of a division
            // by zero.
            const double a = right > left ? (t - left) / (right - left) : 0;
            points[j] = Lerp(points[j - 1], points[j], a);
        }
    return points[degree];
}

Weighted Homogeneous(Vec3 p, double w) { return {p.x * w, p.y * w, p.z * w, w}; }

Vec3 Project(const Weighted& p) { return {p.x / p.w, p.y / p.w, p.z / p.w}; }

bool KnotsGoUp(const std::vector<double>& knots) {
    for (std::size_t k = 0; k < knots.size(); ++k) {
        if (!std::isfinite(knots[k])) return false;
        if (k > 0 && knots[k] < knots[k - 1]) return false;
    }
    return true;
}

// No weights means every weight is 1, as CurvePoint and SurfacePoint read them.
bool WeightsFit(const std::vector<double>& weights, std::size_t count) {
    if (weights.empty()) return true;
    if (weights.size() != count) return false;
    return std::all_of(weights.begin(), weights.end(),
                       [](double w) { return std::isfinite(w) && w > 0; });
}

// Also sizes the stack arrays in CurvePoint and SurfacePoint.
constexpr int kMostDegree = 25;

}  // namespace

bool IsValidSpline(const SplineCurve& Curve) {
    // max guards the cast before the degree is checked. Knots must number points + degree + 1: a
    // cubic with 4 points needs 8.
    const auto n = static_cast<std::size_t>(std::max(Curve.degree, 0));
    return Curve.degree >= 1 && Curve.degree <= kMostDegree && Curve.points.size() > n &&
           Curve.knots.size() == Curve.points.size() + n + 1 && KnotsGoUp(Curve.knots) &&
           WeightsFit(Curve.weights, Curve.points.size()) && Range(Curve).high > Range(Curve).low;
}

bool IsValidSpline(const SplineSurface& S) {
    if (S.degreeU < 1 || S.degreeV < 1 || S.degreeU > kMostDegree || S.degreeV > kMostDegree ||
        S.countU <= S.degreeU || S.countV <= S.degreeV)
        return false;
    const auto cu = static_cast<std::size_t>(S.countU), cv = static_cast<std::size_t>(S.countV);
    return S.points.size() == cu * cv &&
           S.knotsU.size() == cu + static_cast<std::size_t>(S.degreeU) + 1 &&
           S.knotsV.size() == cv + static_cast<std::size_t>(S.degreeV) + 1 && KnotsGoUp(S.knotsU) &&
           KnotsGoUp(S.knotsV) && WeightsFit(S.weights, S.points.size()) &&
           RangeU(S).high > RangeU(S).low && RangeV(S).high > RangeV(S).low;
}

// From knots[degree] to knots[number of points]: knots {0,0,0,0,1,1,1,1} for a cubic with 4 points
// give [0, 1].
KnotRange Range(const SplineCurve& C) {
    return {C.knots[static_cast<std::size_t>(C.degree)], C.knots[C.points.size()]};
}
KnotRange RangeU(const SplineSurface& S) {
    return {S.knotsU[static_cast<std::size_t>(S.degreeU)],
            S.knotsU[static_cast<std::size_t>(S.countU)]};
}
KnotRange RangeV(const SplineSurface& S) {
    return {S.knotsV[static_cast<std::size_t>(S.degreeV)],
            S.knotsV[static_cast<std::size_t>(S.countV)]};
}

Vec3 CurvePoint(const SplineCurve& C, double T) {
    const KnotRange range = Range(C);
    // Parameters outside the range give the end point.
    const double t = std::clamp(T, range.low, range.high);
    const int count = static_cast<int>(C.points.size());
    const int k = Span(C.knots, C.degree, count, t);
    Weighted local[kMostDegree + 1];
    for (int j = 0; j <= C.degree; ++j) {
        const std::size_t i = static_cast<std::size_t>(k - C.degree + j);
        local[j] = Homogeneous(C.points[i], C.weights.empty() ? 1 : C.weights[i]);
    }
    return Project(DeBoor(C.knots, C.degree, k, t, local));
}

Vec3 SurfacePoint(const SplineSurface& S, double U, double V) {
    const KnotRange ru = RangeU(S), rv = RangeV(S);
    const double u = std::clamp(U, ru.low, ru.high), v = std::clamp(V, rv.low, rv.high);
    const int ku = Span(S.knotsU, S.degreeU, S.countU, u);
    const int kv = Span(S.knotsV, S.degreeV, S.countV, v);
    // Each row of the net that bears on u is reduced in v first.
    Weighted rows[kMostDegree + 1], local[kMostDegree + 1];
    for (int a = 0; a <= S.degreeU; ++a) {
        const std::size_t i = static_cast<std::size_t>(ku - S.degreeU + a);
        for (int b = 0; b <= S.degreeV; ++b) {
            // The net is stored row by row: point (i, j) is at i · countV + j.
            const std::size_t at = i * static_cast<std::size_t>(S.countV) +
                                   static_cast<std::size_t>(kv - S.degreeV + b);
            local[b] = Homogeneous(S.points[at], S.weights.empty() ? 1 : S.weights[at]);
        }
        rows[a] = DeBoor(S.knotsV, S.degreeV, kv, v, local);
    }
    return Project(DeBoor(S.knotsU, S.degreeU, ku, u, rows));
}

}  // namespace vantorel::solids
