#pragma once
// Measures of a tessellated body for the tests: its area, the volume it
// encloses, and whether it is closed once vertices of equal position are
// merged.

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "solids/Tessellate.h"

namespace vantorel::solids::testing {

inline double Area(const BodyMesh& mesh) {
    double area = 0;
    for (const auto& t : mesh.triangles) {
        const Vec3 a = mesh.positions[t[0]];
        area += Length(Cross(mesh.positions[t[1]] - a, mesh.positions[t[2]] - a)) / 2;
    }
    return area;
}

// By the divergence theorem: right for a closed mesh whose triangles turn
// counterclockwise about its outside.
inline double Volume(const BodyMesh& mesh) {
    double volume = 0;
    for (const auto& t : mesh.triangles)
        volume += Dot(mesh.positions[t[0]], Cross(mesh.positions[t[1]], mesh.positions[t[2]])) / 6;
    return volume;
}

// The number of edges (vertices of equal position merged) not used by
// exactly two triangles running opposite ways; 0 for a closed, consistently
// turned surface.
inline std::size_t OpenEdges(const BodyMesh& mesh) {
    std::map<std::tuple<double, double, double>, std::size_t> merged;
    std::vector<std::size_t> id(mesh.positions.size());
    for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
        const Vec3 p = mesh.positions[k];
        id[k] = merged.emplace(std::make_tuple(p.x, p.y, p.z), merged.size()).first->second;
    }
    std::map<std::pair<std::size_t, std::size_t>, int> uses;  // +1 one way, +1000 the other
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k) {
            const std::size_t a = id[t[static_cast<std::size_t>(k)]],
                              b = id[t[static_cast<std::size_t>((k + 1) % 3)]];
            uses[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : 1000;
        }
    std::size_t open = 0;
    for (const auto& [edge, count] : uses) open += count != 1001;
    return open;
}

}  // namespace vantorel::solids::testing
