#include "geometry/Geometry.h"

#include <array>

namespace vantorel {

std::vector<Vec3> Extent::Corners() const {
    if (Empty()) return {};
    // Rounding may leave a true corner a hair outside a plane through it.
    const double scale = std::max({std::abs(min.x), std::abs(min.y), std::abs(min.z),
                                   std::abs(max.x), std::abs(max.y), std::abs(max.z), 1.0});
    const double slack = 1e-9 * scale;

    // Most often the diagonals cut nothing off the box.
    bool box = true;
    for (int k = 0; k < kExtentDiagonals && box; ++k) {
        const Vec3 d = kExtentDiagonal[k];
        const auto reach = [&](bool up) {
            const auto pick = [&](double n, double lo, double hi) {
                return n == 0 ? 0.0 : ((n > 0) == up ? hi : lo) * n;
            };
            return pick(d.x, min.x, max.x) + pick(d.y, min.y, max.y) + pick(d.z, min.z, max.z);
        };
        box = high[k] >= reach(true) - slack && low[k] <= reach(false) + slack;
    }
    if (box) return BoxCorners(min, max);

    // Each range is two planes, n . x <= c, with n outward.
    struct Plane {
        Vec3 n;
        double c;
    };
    std::array<Plane, 6 + 2 * kExtentDiagonals> planes;
    std::size_t count = 0;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double lows[3] = {min.x, min.y, min.z}, highs[3] = {max.x, max.y, max.z};
    for (int a = 0; a < 3; ++a) {
        planes[count++] = {axes[a], highs[a]};
        planes[count++] = {-1 * axes[a], -lows[a]};
    }
    for (int k = 0; k < kExtentDiagonals; ++k) {
        planes[count++] = {kExtentDiagonal[k], high[k]};
        planes[count++] = {-1 * kExtentDiagonal[k], -low[k]};
    }

    // A corner is where three planes meet and no other plane cuts it off.
    // The normals have small whole components, so three of them are either
    // dependent (a determinant of 0) or far from it.
    std::vector<Vec3> corners;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            const Vec3 ij = Cross(planes[i].n, planes[j].n);
            if (Dot(ij, ij) == 0) continue;
            for (std::size_t k = j + 1; k < count; ++k) {
                const double det = Dot(ij, planes[k].n);
                if (std::abs(det) < 0.5) continue;
                const Vec3 p =
                    (1 / det) * (planes[i].c * Cross(planes[j].n, planes[k].n) +
                                 planes[j].c * Cross(planes[k].n, planes[i].n) + planes[k].c * ij);
                bool inside = true;
                for (std::size_t m = 0; m < count && inside; ++m)
                    inside = Dot(planes[m].n, p) <= planes[m].c + slack;
                if (!inside) continue;
                bool known = false;
                for (const Vec3& q : corners)
                    if (std::abs(q.x - p.x) <= slack && std::abs(q.y - p.y) <= slack &&
                        std::abs(q.z - p.z) <= slack) {
                        known = true;
                        break;
                    }
                if (!known) corners.push_back(p);
            }
        }
    }
    // None only when rounding failed every corner: the box is safe.
    return corners.empty() ? BoxCorners(min, max) : corners;
}

}  // namespace vantorel
