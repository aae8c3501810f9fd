#pragma once
// Points, directions and placements in the drawing's own axes (z up), for
// the branches that compute where things are rather than copy the file's
// texts: object coordinates, inserted blocks, walls of thick entities, and
// the extent a framing camera needs.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vantorel {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

// An affine map: p' = x * p.x + y * p.y + z * p.z + origin. The identity
// maps every point to itself.
struct Placement {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Vec3 origin;

    Vec3 Apply(Vec3 p) const { return p.x * x + p.y * y + p.z * z + origin; }
    Vec3 ApplyToDirection(Vec3 d) const { return d.x * x + d.y * y + d.z * z; }
    // This placement after `Inner`: first Inner, then this.
    Placement After(const Placement& Inner) const {
        return {ApplyToDirection(Inner.x), ApplyToDirection(Inner.y), ApplyToDirection(Inner.z),
                Apply(Inner.origin)};
    }
    bool IsIdentity() const {
        return x.x == 1 && x.y == 0 && x.z == 0 && y.x == 0 && y.y == 1 && y.z == 0 && z.x == 0 &&
               z.y == 0 && z.z == 1 && origin.x == 0 && origin.y == 0 && origin.z == 0;
    }
};

// The object coordinate system of an extrusion direction, by the arbitrary
// axis algorithm of DXF: its x axis is world y (or z, near the poles)
// crossed with the direction. `Extrusion` must not be zero; it need not be
// of unit length.
inline Placement ObjectCoordinates(Vec3 Extrusion) {
    const Vec3 n = (1 / Length(Extrusion)) * Extrusion;
    constexpr double kNearPole = 1.0 / 64;
    const Vec3 ax = (std::abs(n.x) < kNearPole && std::abs(n.y) < kNearPole)
                        ? Cross(Vec3{0, 1, 0}, n)
                        : Cross(Vec3{0, 0, 1}, n);
    const Vec3 x = (1 / Length(ax)) * ax;
    const Vec3 y = Cross(n, x);
    return {x, (1 / Length(y)) * y, n, {}};
}

// The eight corners of the box from `min` to `max`.
inline std::vector<Vec3> BoxCorners(Vec3 min, Vec3 max) {
    std::vector<Vec3> corners;
    corners.reserve(8);
    for (int corner = 0; corner < 8; ++corner)
        corners.push_back(
            {corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z});
    return corners;
}

// The directions an extent keeps a range along besides the three axes: the
// six diagonals of a cube's faces and the four of its body. A drawing of a
// few parts spread far apart leaves the corners of its box empty; the ranges
// along the diagonals cut those corners off, so that a camera framing what
// is drawn can come closer than one framing the box.
inline constexpr int kExtentDiagonals = 10;
inline constexpr Vec3 kExtentDiagonal[kExtentDiagonals] = {
    {1, 1, 0},  {1, -1, 0}, {1, 0, 1},  {1, 0, -1}, {0, 1, 1},
    {0, 1, -1}, {1, 1, 1},  {1, 1, -1}, {1, -1, 1}, {-1, 1, 1}};

// What every point that was written spans, in the drawing's axes: the box
// around them (min, max) and their range along each diagonal, which together
// bound a convex solid holding all the points and tighter than the box.
struct Extent {
    Vec3 min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    Vec3 max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()};
    double low[kExtentDiagonals] = {}, high[kExtentDiagonals] = {};

    bool Empty() const { return !(min.x <= max.x); }
    void Add(Vec3 p) {
        // A point that is not finite would stretch the box without bound.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
        const bool first = Empty();
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        for (int k = 0; k < kExtentDiagonals; ++k) {
            const double along = Dot(kExtentDiagonal[k], p);
            low[k] = first ? along : std::min(low[k], along);
            high[k] = first ? along : std::max(high[k], along);
        }
    }
    void Add(const Extent& Other) {
        if (Other.Empty()) return;
        if (Empty()) {
            *this = Other;
            return;
        }
        min = {std::min(min.x, Other.min.x), std::min(min.y, Other.min.y),
               std::min(min.z, Other.min.z)};
        max = {std::max(max.x, Other.max.x), std::max(max.y, Other.max.y),
               std::max(max.z, Other.max.z)};
        for (int k = 0; k < kExtentDiagonals; ++k) {
            low[k] = std::min(low[k], Other.low[k]);
            high[k] = std::max(high[k], Other.high[k]);
        }
    }
    // What `Other` spans after `Where`: the corners of its solid, placed.
    void Add(const Extent& Other, const Placement& Where) {
        for (Vec3 corner : Other.Corners()) Add(Where.Apply(corner));
    }
    // The corners of the solid the ranges bound (the box's eight when the
    // diagonals cut nothing off); none when nothing was added. Every point
    // added lies in the solid they span.
    std::vector<Vec3> Corners() const;
};

}  // namespace vantorel
