#include "solids/SurfaceMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "solids/Nurbs.h"
#include "solids/Tolerances.h"

namespace vantorel::solids {
namespace {

constexpr double kHalfPi = kTwoPi / 4;
// A grid whose steps keep a chord within the tolerance has triangles whose
// middles lie deeper: their corners are a diagonal apart. Steps across a
// face curved both ways are shorter by this much, so the middles keep to it.
constexpr double kAcrossFace = 0.7071067811865476;

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The vector at unit length, or none when it has no direction.
std::optional<Vec3> Unit(Vec3 a) {
    const double length = Length(a);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return (1 / length) * a;
}

// A unit direction across `Axis`: `Hint` without its part along the axis
// when it has a direction left, else any.
Vec3 Across(Vec3 Axis, Vec3 Hint) {
    if (const auto along = Unit(Hint - Dot(Hint, Axis) * Axis)) return *along;
    const Vec3 other = std::abs(Axis.x) < 0.6 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return *Unit(other - Dot(other, Axis) * Axis);
}

// The value of a periodic parameter that lies nearest `Near`.
double NearestTurn(double value, double near) {
    return value + kTwoPi * std::round((near - value) / kTwoPi);
}

}  // namespace

const char* SurfaceMap::Prepare(const Surface& S, double Chord, const std::vector<Vec3>& Boundary) {
    surface_ = &S;
    kind_ = S.kind;
    singularTolerance_ = Chord * 1e-3;
    if (kind_ == SurfaceKind::Unsupported) return "a kind of surface that is not drawn";
    if (kind_ != SurfaceKind::Spline) {
        if (!Finite(S.origin) || !Finite(S.normal) || !Finite(S.major) ||
            !std::isfinite(S.radius) || !std::isfinite(S.majorRadius) || !std::isfinite(S.ratio))
            return "a surface whose numbers are beyond any number";
        const auto axis = Unit(S.normal);
        if (!axis) return "a surface without an axis";
        origin_ = S.origin;
        axis_ = *axis;
        x_ = Across(axis_, S.major);
        y_ = Cross(axis_, x_);
    }
    switch (kind_) {
        case SurfaceKind::Plane: straightV = true; break;
        case SurfaceKind::Cone: {
            straightV = true;
            if (!std::isfinite(S.sinHalfAngle) || !std::isfinite(S.cosHalfAngle) ||
                S.cosHalfAngle == 0)
                return "a cone of no angle";
            radius_ = Length(S.major - Dot(S.major, axis_) * axis_);
            if (!(radius_ > 0) || S.ratio == 0) return "a cone of no radius";
            x_ = radius_ * x_;
            y_ = (radius_ * std::abs(S.ratio)) * y_;
            facing_ = S.cosHalfAngle < 0 ? -1 : 1;
            // The radius grows along the axis by sine over cosine (a cone
            // facing inward narrows the way an outward one widens). A
            // boundary that plainly lies on the other slope wins: data
            // written the other way round still draws.
            const double tangent = S.sinHalfAngle / S.cosHalfAngle / radius_;
            double misfit[2] = {0, 0};
            double widest = radius_;
            for (const Vec3& p : Boundary) {
                const double t = Dot(p - origin_, axis_);
                const Vec3 d = p - origin_ - t * axis_;
                const double cx = Dot(d, x_) / Dot(x_, x_), cy = Dot(d, y_) / Dot(y_, y_);
                const double factor = std::sqrt(cx * cx + cy * cy);
                for (int k = 0; k < 2; ++k) {
                    const double off = factor - (1 + (k == 0 ? tangent : -tangent) * t);
                    misfit[k] += off * off;
                }
                widest = std::max(widest, Length(d));
            }
            const double fits = static_cast<double>(Boundary.size()) * 1e-12;
            slope_ = misfit[0] > fits && 4 * misfit[1] < misfit[0] ? -tangent : tangent;
            periodicU = true;
            stepU = ArcStep(widest, Chord);
            // Straight along the axis: rows there only keep triangles from
            // reaching far round the axis.
            stepV = 3 * widest * stepU;
            scaleU = widest;
            break;
        }
        case SurfaceKind::Sphere:
            radius_ = std::abs(S.radius);
            if (!(radius_ > 0)) return "a sphere of no radius";
            facing_ = S.radius < 0 ? -1 : 1;
            periodicU = bounded = true;
            low = {0, -kHalfPi};
            high = {kTwoPi, kHalfPi};
            stepU = stepV = kAcrossFace * ArcStep(radius_, Chord);
            scaleU = scaleV = radius_;
            break;
        case SurfaceKind::Torus:
            radius_ = std::abs(S.radius);
            major_ = S.majorRadius;
            if (!(radius_ > 0) || !(major_ > 0)) return "a torus of no radius";
            facing_ = S.radius < 0 ? -1 : 1;
            periodicU = periodicV = bounded = true;
            low = {0, 0};
            high = {kTwoPi, kTwoPi};
            stepU = kAcrossFace * ArcStep(major_ + radius_, Chord);
            stepV = kAcrossFace * ArcStep(radius_, Chord);
            scaleU = major_;
            scaleV = radius_;
            break;
        case SurfaceKind::Spline: {
            if (!IsValidSpline(S.spline))
                return "a spline surface whose knots or points do not fit";
            for (const Vec3& p : S.spline.points)
                if (!Finite(p)) return "a spline surface whose points are beyond any number";
            bounded = true;
            low = {RangeU(S.spline).low, RangeV(S.spline).low};
            high = {RangeU(S.spline).high, RangeV(S.spline).high};
            PrepareSplineSteps(Chord);
            break;
        }
        case SurfaceKind::Unsupported: break;
    }
    // Which way u and v turn about the normal, seen where the face is.
    UV probe =
        bounded ? UV{low.u + 0.37 * (high.u - low.u), low.v + 0.41 * (high.v - low.v)} : UV{0.3, 0};
    if (!Boundary.empty() && kind_ != SurfaceKind::Sphere) {
        // Where the face is widest round its axis: never an apex.
        std::size_t widest = 0;
        double reach = -1;
        for (std::size_t k = 0; k < Boundary.size(); ++k) {
            const Vec3 d = Boundary[k] - origin_;
            const double off = Length(d - Dot(d, axis_) * axis_);
            if (off > reach) {
                reach = off;
                widest = k;
            }
        }
        probe = Invert(Boundary[widest], nullptr);
    }
    Vec3 du, dv;
    PartialDerivatives(probe, du, dv);
    orientation_ = Dot(Cross(du, dv), Normal(probe)) < 0 ? -1 : 1;
    return nullptr;
}

void SurfaceMap::PrepareSplineSteps(double Chord) {
    // A coarse net, kept for finding parameters, tells how much the surface
    // bends each way: a chord's standoff shrinks with the square of its
    // length, so the steps follow from the standoff of the net's.
    constexpr int kNet = 32;
    gridU_ = gridV_ = kNet + 1;
    grid_.clear();
    for (int i = 0; i <= kNet; ++i)
        for (int j = 0; j <= kNet; ++j)
            grid_.push_back(SurfacePoint(surface_->spline, low.u + (high.u - low.u) * i / kNet,
                                         low.v + (high.v - low.v) * j / kNet));
    auto at = [&](int i, int j) { return grid_[static_cast<std::size_t>(i * gridV_ + j)]; };
    double standoffU = 0, standoffV = 0, lengthU = 0, lengthV = 0;
    for (int i = 0; i <= kNet; ++i)
        for (int j = 0; j <= kNet; ++j) {
            if (i + 2 <= kNet) {
                standoffU =
                    std::max(standoffU, Length(at(i + 1, j) - 0.5 * (at(i, j) + at(i + 2, j))));
                lengthU += Length(at(i + 1, j) - at(i, j));
            }
            if (j + 2 <= kNet) {
                standoffV =
                    std::max(standoffV, Length(at(i, j + 1) - 0.5 * (at(i, j) + at(i, j + 2))));
                lengthV += Length(at(i, j + 1) - at(i, j));
            }
        }
    // The standoff measured is over two net steps.
    auto step = [&](double standoff, double range) {
        if (!(standoff > Chord * 1e-6)) return 0.0;
        const double steps = 0.5 * kNet * std::sqrt(standoff / Chord);
        return range / std::clamp(steps, 1.0, kMostStepsAcross);
    };
    stepU = step(standoffU, high.u - low.u);
    stepV = step(standoffV, high.v - low.v);
    scaleU = std::max(lengthU / ((kNet + 1) * (high.u - low.u)), 1e-300);
    scaleV = std::max(lengthV / ((kNet + 1) * (high.v - low.v)), 1e-300);
}

double SurfaceMap::StepUAt(double V) const {
    // Rows near a pole thinned to the same spacing in space would let the
    // triangulation, which works in the parameter plane, join points rows
    // apart; only the row at a pole itself is left out.
    if (kind_ == SurfaceKind::Sphere && std::cos(V) < 1e-6) return kTwoPi;
    return stepU;
}

Vec3 SurfaceMap::Point(UV At) const {
    const double cu = std::cos(At.u), su = std::sin(At.u);
    switch (kind_) {
        case SurfaceKind::Plane: return origin_ + At.u * x_ + At.v * y_;
        case SurfaceKind::Cone:
            return origin_ + (1 + slope_ * At.v) * (cu * x_ + su * y_) + At.v * axis_;
        case SurfaceKind::Sphere: {
            const double cv = std::cos(At.v), sv = std::sin(At.v);
            return origin_ + radius_ * (cv * (cu * x_ + su * y_) + sv * axis_);
        }
        case SurfaceKind::Torus: {
            const double cv = std::cos(At.v), sv = std::sin(At.v);
            return origin_ + (major_ + radius_ * cv) * (cu * x_ + su * y_) + (radius_ * sv) * axis_;
        }
        case SurfaceKind::Spline: return SurfacePoint(surface_->spline, At.u, At.v);
        case SurfaceKind::Unsupported: break;
    }
    return origin_;
}

void SurfaceMap::PartialDerivatives(UV At, Vec3& Du, Vec3& Dv) const {
    const double hu = 1e-6 * (bounded ? high.u - low.u : 1);
    const double hv = 1e-6 * (bounded ? high.v - low.v : 1);
    UV a = At, b = At;
    a.u -= hu;
    b.u += hu;
    if (kind_ == SurfaceKind::Spline) {
        a.u = std::max(a.u, low.u);
        b.u = std::min(b.u, high.u);
    }
    Du = (1 / (b.u - a.u)) * (Point(b) - Point(a));
    a = At;
    b = At;
    a.v -= hv;
    b.v += hv;
    if (kind_ == SurfaceKind::Spline || kind_ == SurfaceKind::Sphere) {
        a.v = std::max(a.v, low.v);
        b.v = std::min(b.v, high.v);
    }
    Dv = (1 / (b.v - a.v)) * (Point(b) - Point(a));
}

Vec3 SurfaceMap::Normal(UV At) const {
    const double cu = std::cos(At.u), su = std::sin(At.u);
    switch (kind_) {
        case SurfaceKind::Plane: return axis_;
        case SurfaceKind::Sphere: {
            const double cv = std::cos(At.v), sv = std::sin(At.v);
            return facing_ * (cv * (cu * x_ + su * y_) + sv * axis_);
        }
        case SurfaceKind::Torus: {
            const double cv = std::cos(At.v), sv = std::sin(At.v);
            return facing_ * (cv * (cu * x_ + su * y_) + sv * axis_);
        }
        case SurfaceKind::Cone:
        case SurfaceKind::Spline: {
            // At an apex or a collapsed edge of a spline the derivatives
            // say nothing; the normal is taken a little way into the face.
            UV at = At;
            for (int attempt = 0; attempt < 4; ++attempt) {
                Vec3 du, dv;
                PartialDerivatives(at, du, dv);
                if (const auto n = Unit(Cross(du, dv))) {
                    if (kind_ == SurfaceKind::Spline) return *n;
                    // Away from the axis, then as the record faces.
                    const Vec3 radial = cu * x_ + su * y_;
                    const double away = Dot(*n, radial) * (1 + slope_ * at.v) < 0 ? -1 : 1;
                    return (facing_ * away) * *n;
                }
                // Towards a cone's base ellipse (its apex is a point of it
                // alone), or the middle of a spline's range.
                const UV toward = kind_ == SurfaceKind::Cone
                                      ? UV{at.u, 0}
                                      : UV{0.5 * (low.u + high.u), 0.5 * (low.v + high.v)};
                const double step = 1e-6 * std::pow(30.0, attempt);
                at = {at.u + step * (toward.u - at.u), at.v + step * (toward.v - at.v)};
            }
            return axis_;
        }
        case SurfaceKind::Unsupported: break;
    }
    return axis_;
}

UV SurfaceMap::Invert(Vec3 P, const UV* Near) const {
    const Vec3 d = P - origin_;
    UV at;
    switch (kind_) {
        case SurfaceKind::Plane: return {Dot(d, x_), Dot(d, y_)};
        case SurfaceKind::Cone: {
            at.v = Dot(d, axis_);
            const Vec3 r = d - at.v * axis_;
            at.u = std::atan2(Dot(r, y_) / Dot(y_, y_), Dot(r, x_) / Dot(x_, x_));
            break;
        }
        case SurfaceKind::Sphere: {
            const double length = Length(d);
            at.v = length > 0 ? std::asin(std::clamp(Dot(d, axis_) / length, -1.0, 1.0)) : 0;
            at.u = std::atan2(Dot(d, y_), Dot(d, x_));
            break;
        }
        case SurfaceKind::Torus: {
            const double h = Dot(d, axis_);
            const Vec3 q = d - h * axis_;
            at.u = std::atan2(Dot(q, y_), Dot(q, x_));
            at.v = std::atan2(h, Length(q) - major_);
            if (at.v < 0) at.v += kTwoPi;
            break;
        }
        case SurfaceKind::Spline: return InvertSpline(P, Near);
        case SurfaceKind::Unsupported: break;
    }
    if (at.u < 0) at.u += kTwoPi;
    if (Near) {
        if (periodicU) at.u = NearestTurn(at.u, Near->u);
        if (periodicV) at.v = NearestTurn(at.v, Near->v);
    }
    return at;
}

UV SurfaceMap::InvertSpline(Vec3 P, const UV* Near) const {
    auto solve = [&](UV at) {
        for (int iteration = 0; iteration < 24; ++iteration) {
            Vec3 du, dv;
            PartialDerivatives(at, du, dv);
            const Vec3 e = P - Point(at);
            const double a = Dot(du, du), b = Dot(du, dv), c = Dot(dv, dv);
            const double det = a * c - b * b;
            if (!(std::abs(det) > 1e-300)) break;
            const double ru = Dot(du, e), rv = Dot(dv, e);
            const UV next{std::clamp(at.u + (c * ru - b * rv) / det, low.u, high.u),
                          std::clamp(at.v + (a * rv - b * ru) / det, low.v, high.v)};
            const bool still = std::abs(next.u - at.u) <= 1e-13 * (high.u - low.u) &&
                               std::abs(next.v - at.v) <= 1e-13 * (high.v - low.v);
            at = next;
            if (still) break;
        }
        return at;
    };
    double best = std::numeric_limits<double>::infinity();
    std::size_t nearest = 0;
    for (std::size_t k = 0; k < grid_.size(); ++k) {
        const Vec3 e = grid_[k] - P;
        const double distance = Dot(e, e);
        if (distance < best) {
            best = distance;
            nearest = k;
        }
    }
    const int i = static_cast<int>(nearest) / gridV_, j = static_cast<int>(nearest) % gridV_;
    UV result = solve(
        {low.u + (high.u - low.u) * i / (gridU_ - 1), low.v + (high.v - low.v) * j / (gridV_ - 1)});
    if (Near) {
        const UV fromNear = solve(*Near);
        if (Length(Point(fromNear) - P) <= Length(Point(result) - P) * (1 + 1e-9)) return fromNear;
    }
    return result;
}

bool SurfaceMap::Singular(Vec3 P) const {
    const Vec3 d = P - origin_;
    switch (kind_) {
        case SurfaceKind::Sphere: return Length(d - Dot(d, axis_) * axis_) <= singularTolerance_;
        case SurfaceKind::Cone:
            if (slope_ == 0) return false;
            return std::abs(1 + slope_ * Dot(d, axis_)) * radius_ <= singularTolerance_;
        default: return false;
    }
}

std::optional<double> SurfaceMap::PoleV(bool Up) const {
    if (kind_ == SurfaceKind::Sphere) return Up ? kHalfPi : -kHalfPi;
    if (kind_ == SurfaceKind::Cone && slope_ != 0) {
        // The apex; the caller checks it lies on the side it asks for.
        return -1 / slope_;
    }
    return std::nullopt;
}

}  // namespace vantorel::solids
