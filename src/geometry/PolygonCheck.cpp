#include "geometry/PolygonCheck.h"

#include <cmath>
#include <limits>

namespace vantorel {
namespace {

// POV-Ray's polygon compares every length, squared length and distance with
// this one number.
constexpr double kPovRay = 1e-10;
// A factor of two either side of it is the band where a last-bit
// difference in POV-Ray's arithmetic (fused multiply-adds, x87 registers)
// could change its answer; ours stays out of it.
constexpr double kBelow = kPovRay / 2, kAbove = kPovRay * 2;
constexpr double kUlp = std::numeric_limits<double>::epsilon();

bool Within(Vec3 a, Vec3 b, double tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

// +1 when POV-Ray surely takes `squared` as above 1e-10, -1 when surely not,
// 0 when it might go either way (and NaN).
int Compare(double squared) { return squared > kAbove ? 1 : squared <= kBelow ? -1 : 0; }

// The points of the ring as POV-Ray holds them: with the first appended
// when the list does not end on it.
struct Ring {
    const Vec3* points;
    std::size_t count;  // as written
    bool appended;
    std::size_t Size() const { return count + (appended ? 1 : 0); }
    Vec3 operator[](std::size_t i) const { return i < count ? points[i] : points[0]; }
};

// POV-Ray draws the ring as one outline only when no point but the last
// comes back to the first (an early return starts a new ring: a a b c
// draws nothing), and no point recurs further on (a b c b: its edges cancel
// out), runs of one point (a b b c) aside.
bool IsOneRing(const Vec3* p, std::size_t n, bool& closed) {
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (Within(p[i], p[0], kAbove)) return false;
    closed = Within(p[n - 1], p[0], kBelow);
    if (!closed && Within(p[n - 1], p[0], kAbove)) return false;
    const std::size_t ring = closed ? n - 1 : n;
    for (std::size_t i = 1; i < ring; ++i)
        for (std::size_t j = i + 2; j < ring; ++j) {
            if (!Within(p[i], p[j], kAbove)) continue;
            for (std::size_t k = i + 1; k < j; ++k)
                if (!Within(p[k], p[i], kAbove)) return false;
        }
    return true;
}

// A floor, or an upright wall along an axis, is in its plane exactly: the
// normal has a single component and every point is off by 0, however
// POV-Ray's build rounds. Most faces of a building are such faces.
bool InPlaneOfAxes(const Vec3* p, std::size_t n) {
    bool x = true, y = true, z = true;
    for (std::size_t k = 1; k < n; ++k) {
        x = x && p[k].x == p[0].x;
        y = y && p[k].y == p[0].y;
        z = z && p[k].z == p[0].z;
    }
    return x || y || z;
}

}  // namespace

bool PovRayDrawsPolygon(const Vec3* Points, std::size_t Count) {
    if (Count < 3) return false;
    bool closed = false;
    if (!IsOneRing(Points, Count, closed)) return false;
    const Ring ring{Points, Count, !closed};

    // The plane, chosen as POV-Ray chooses it.
    const Vec3 o = ring[0];
    Vec3 u, v, w;
    std::size_t i = 1;
    for (;; ++i) {
        if (i == ring.Size()) return false;
        u = ring[i] - o;
        const int size = Compare(Dot(u, u));
        if (size == 0) return false;
        if (size > 0) break;
    }
    for (++i;; ++i) {
        if (i == ring.Size()) return false;
        v = ring[i] - o;
        w = Cross(u, v);
        const int size = Compare(Dot(v, v)), area = Compare(Dot(w, w));
        if (size == 0 || area == 0) return false;
        if (size > 0 && area > 0) break;
    }
    if (InPlaneOfAxes(Points, Count)) return true;

    // Every point within half of POV-Ray's distance, with room for what its
    // build may round differently: each product of its cross product by a
    // few units in the last place, which tilts the normal, and each term of
    // its dot product. POV-Ray divides by the length of w; we compare with
    // it instead, squared, which spares a root and a division on every face.
    // The first point, and the copy of it POV-Ray appends, lie on the plane
    // whatever the normal.
    const Vec3 room{std::fabs(w.x) + std::fabs(u.y * v.z) + std::fabs(u.z * v.y),
                    std::fabs(w.y) + std::fabs(u.z * v.x) + std::fabs(u.x * v.z),
                    std::fabs(w.z) + std::fabs(u.x * v.y) + std::fabs(u.y * v.x)};
    const double limit = kBelow * kBelow * Dot(w, w) * (1 - 16 * kUlp);
    for (std::size_t k = 1; k < Count; ++k) {
        const Vec3 x = Points[k] - o;
        const Vec3 size{std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)};
        const double distance = std::fabs(Dot(x, w)) + 12 * kUlp * Dot(size, room);
        if (!(distance * distance <= limit)) return false;
    }
    return true;
}

bool PovRayDrawsTriangle(Vec3 A, Vec3 B, Vec3 C) {
    // POV-Ray's cross product of A - B and C - B must not be zero. Ours must
    // stand clear of the rounding of its products, so that POV-Ray's build
    // cannot find zero where we do not.
    const Vec3 a = A - B, c = C - B;
    const Vec3 cross = Cross(a, c);
    const Vec3 magnitude{std::fabs(a.y * c.z) + std::fabs(a.z * c.y),
                         std::fabs(a.z * c.x) + std::fabs(a.x * c.z),
                         std::fabs(a.x * c.y) + std::fabs(a.y * c.x)};
    return std::fabs(cross.x) > 4 * kUlp * magnitude.x ||
           std::fabs(cross.y) > 4 * kUlp * magnitude.y ||
           std::fabs(cross.z) > 4 * kUlp * magnitude.z;
}

bool SamePolygonPoint(Vec3 A, Vec3 B) { return Within(A, B, kAbove); }

}  // namespace vantorel
