#include "translate/meshes/SmoothNormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vantorel {
namespace {

// The corners at one vertex, joined into fans that share a normal. Each
// corner keeps whether its triangle faces the other way from the first
// triangle of its fan (a union-find with parity).
class Fans {
public:
    void Reset(std::size_t count) {
        parent_.resize(count);
        turned_.assign(count, 0);
        for (std::size_t k = 0; k < count; ++k) parent_[k] = static_cast<std::uint32_t>(k);
    }
    std::uint32_t Find(std::uint32_t x, char& turned) {
        std::uint32_t root = x;
        char way = 0;
        while (parent_[root] != root) {
            way ^= turned_[root];
            root = parent_[root];
        }
        // Every corner on the way now hangs from the root directly.
        for (std::uint32_t at = x, atWay = way; parent_[at] != at;) {
            const std::uint32_t next = parent_[at];
            const char nextWay = static_cast<char>(atWay ^ turned_[at]);
            parent_[at] = root;
            turned_[at] = static_cast<char>(atWay);
            at = next;
            atWay = static_cast<std::uint32_t>(nextWay);
        }
        turned = way;
        return root;
    }
    // Joins the fans of a and b; `turned`: b's triangle faces the other way
    // from a's.
    void Join(std::uint32_t a, std::uint32_t b, char turned) {
        char wayA = 0, wayB = 0;
        const std::uint32_t rootA = Find(a, wayA), rootB = Find(b, wayB);
        if (rootA == rootB) return;
        parent_[rootB] = rootA;
        turned_[rootB] = static_cast<char>(wayA ^ wayB ^ turned);
    }

private:
    std::vector<std::uint32_t> parent_;
    std::vector<char> turned_;
};

struct UnitNormal {
    float x, y, z;
};

double Dot(const UnitNormal& a, const UnitNormal& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

Vec3 Unit(Vec3 v) {
    const double length = Length(v);
    return length > 0 ? (1 / length) * v : Vec3{};
}

// The angle of a triangle at its corner `c`.
double CornerAngle(const TriangleMesh& mesh, const TriangleMesh::Triangle& t, int c) {
    const Vec3 at = mesh.vertices[t[static_cast<std::size_t>(c)]];
    const Vec3 u = Unit(mesh.vertices[t[static_cast<std::size_t>((c + 1) % 3)]] - at);
    const Vec3 v = Unit(mesh.vertices[t[static_cast<std::size_t>((c + 2) % 3)]] - at);
    return std::acos(std::clamp(Dot(u, v), -1.0, 1.0));
}

// One edge of a corner's triangle that leaves or reaches its vertex.
struct Spoke {
    std::uint32_t other;   // the vertex at the edge's far end
    std::uint32_t corner;  // the corner's place among the vertex's corners
    bool leaving;          // the triangle runs from the vertex to `other`
    bool soft;
};

}  // namespace

Vec3 FaceNormal(const TriangleMesh& Mesh, const TriangleMesh::Triangle& Triangle) {
    const Vec3 a = Mesh.vertices[Triangle[0]];
    return Unit(Cross(Mesh.vertices[Triangle[1]] - a, Mesh.vertices[Triangle[2]] - a));
}

void SmoothNormals(TriangleMesh& Mesh, double Degrees, const std::vector<char>& Pick) {
    const std::size_t triangles = Mesh.triangles.size(), vertices = Mesh.vertices.size();
    auto picked = [&Pick](std::size_t t) { return Pick.empty() || Pick[t] != 0; };

    // Two faces are one surface when their normals differ by less than the
    // angle.
    const double least = std::cos(std::min(Degrees, 180.0) * std::numbers::pi / 180);

    std::vector<UnitNormal> faces(triangles);
    std::vector<std::uint32_t> start(vertices + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        if (!picked(t)) continue;
        const Vec3 n = FaceNormal(Mesh, Mesh.triangles[t]);
        faces[t] = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
        for (const std::uint32_t v : Mesh.triangles[t]) ++start[v + 1];
    }
    for (std::size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
    // Each vertex's corners, as triangle * 3 + corner.
    std::vector<std::uint32_t> corners(start[vertices]);
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t t = 0; t < triangles; ++t)
            if (picked(t))
                for (std::uint32_t c = 0; c < 3; ++c)
                    corners[next[Mesh.triangles[t][c]]++] = static_cast<std::uint32_t>(3 * t + c);
    }

    Fans fans;
    std::vector<Spoke> spokes;
    std::vector<Vec3> sums;
    std::vector<std::array<std::uint32_t, 2>> written;  // per fan: its normal, each way
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    for (std::size_t v = 0; v < vertices; ++v) {
        const std::uint32_t first = start[v], count = start[v + 1] - first;
        if (count == 0) continue;
        fans.Reset(count);
        spokes.clear();
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t t = corners[first + k] / 3, c = corners[first + k] % 3;
            const TriangleMesh::Triangle& tri = Mesh.triangles[t];
            const std::uint8_t soft = t < Mesh.soft.size() ? Mesh.soft[t] : 0;
            // Edge c leaves the corner, edge c + 2 reaches it.
            spokes.push_back({tri[(c + 1) % 3], k, true, ((soft >> c) & 1) != 0});
            spokes.push_back({tri[(c + 2) % 3], k, false, ((soft >> ((c + 2) % 3)) & 1) != 0});
        }
        std::sort(spokes.begin(), spokes.end(),
                  [](const Spoke& a, const Spoke& b) { return a.other < b.other; });
        for (std::size_t a = 0; a < spokes.size();) {
            std::size_t end = a + 1;
            while (end < spokes.size() && spokes[end].other == spokes[a].other) ++end;
            // The triangles along one edge: each joins the first of them.
            for (std::size_t b = a + 1; b < end; ++b) {
                const Spoke& one = spokes[a];
                const Spoke& two = spokes[b];
                // Faces that run along their edge the same way face apart.
                const bool turned = one.leaving == two.leaving;
                const double agree = Dot(faces[corners[first + one.corner] / 3],
                                         faces[corners[first + two.corner] / 3]);
                if (one.soft || two.soft || (turned ? -agree : agree) > least)
                    fans.Join(one.corner, two.corner, turned);
            }
            a = end;
        }
        sums.assign(count, Vec3{});
        for (std::uint32_t k = 0; k < count; ++k) {
            char turned = 0;
            const std::uint32_t root = fans.Find(k, turned);
            const std::uint32_t t = corners[first + k] / 3, c = corners[first + k] % 3;
            const UnitNormal& n = faces[t];
            const double weight =
                CornerAngle(Mesh, Mesh.triangles[t], static_cast<int>(c)) * (turned ? -1.0 : 1.0);
            sums[root] = sums[root] + weight * Vec3{n.x, n.y, n.z};
        }
        written.assign(count, {kNone, kNone});
        for (std::uint32_t k = 0; k < count; ++k) {
            char turned = 0;
            const std::uint32_t root = fans.Find(k, turned);
            const std::uint32_t t = corners[first + k] / 3, c = corners[first + k] % 3;
            std::uint32_t& index = written[root][turned ? 1 : 0];
            if (index == kNone) {
                Vec3 n = Unit(sums[root]);
                if (turned) n = -1.0 * n;
                // Faces that cancel out keep their own normal.
                if (Length(n) == 0) n = Vec3{faces[t].x, faces[t].y, faces[t].z};
                index = static_cast<std::uint32_t>(Mesh.normals.size());
                Append(Mesh.normals, n);
            }
            Mesh.normalIndices[t][c] = index;
        }
    }
}

}  // namespace vantorel
