/*
 * Turns a face's polygons in the parameter plane into triangles appended to a body mesh.
 * FaceCut::Run inserts every ring point into a CGAL constrained Delaunay triangulation, using u
 * and v multiplied by the map's scales. It joins each point to the next with a constraint and
 * labels every triangle with how many constraints lie between it and the infinite face. It then
 * adds grid points inside curved faces, relabels, and writes the triangles at odd levels. Each
 * vertex carries an index into points_ and, once written, into the mesh, so it is written once
 * however many triangles share it. TriangulateFace undoes any partial append when Run fails.
 */
#include "solids/FaceTriangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "solids/Tolerances.h"

namespace vantorel::solids {
namespace {

// Marks an index that is not set; a real index never reaches the largest std::uint32_t.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

struct VertexInfo {
    std::uint32_t point = kNone;  // in the face's points; none: made where constraints cross
    std::uint32_t out = kNone;    // in the body's mesh, once written
};
// -1 means MarkNesting has not reached the face yet; every face of the triangulation gets a level
// once it runs.
struct FaceInfo {
    int nesting = -1;
    // Odd levels lie inside: 1 inside the outer ring, 2 in a hole, 3 on an island in that hole.
    bool Inside() const { return nesting % 2 == 1; }
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBaseInfo = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceBaseInfo>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Point2 = Cdt::Point;

// The nesting level of every face: 0 outside all polygons, one more each
// time a constraint is crossed (CGAL's polygon triangulation example).
void MarkFrom(Cdt& cdt, Cdt::Face_handle start, int level, std::vector<Cdt::Edge>& border) {
    // A start already labelled keeps its level, so a region reached through several border edges
    // is filled only once.
    if (start->info().nesting != -1) return;
    std::vector<Cdt::Face_handle> queue{start};
    while (!queue.empty()) {
        const Cdt::Face_handle face = queue.back();
        queue.pop_back();
        if (face->info().nesting != -1) continue;
        face->info().nesting = level;
        for (int i = 0; i < 3; ++i) {
            const Cdt::Face_handle next = face->neighbor(i);
            if (next->info().nesting != -1) continue;
            // A constrained edge is not crossed here; it is kept so MarkNesting can fill the far
            // side one level deeper.
            if (cdt.is_constrained(Cdt::Edge(face, i))) border.emplace_back(face, i);
            else queue.push_back(next);
        }
    }
}

void MarkNesting(Cdt& cdt) {
    // Every label is reset first, so this can run again after AddInnerPoints has inserted points.
    for (const Cdt::Face_handle face : cdt.all_face_handles()) face->info().nesting = -1;
    std::vector<Cdt::Edge> border;
    MarkFrom(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        const Cdt::Edge edge = border.back();
        border.pop_back();
        const Cdt::Face_handle next = edge.first->neighbor(edge.second);
        if (next->info().nesting == -1) MarkFrom(cdt, next, edge.first->info().nesting + 1, border);
    }
}

// Projects p onto the line through a and b and clamps to the segment; a zero-length segment gives
// the distance to a. For a = (0, 0), b = (2, 0), p = (3, 1): t = 6 / 4 = 1.5, clamped to 1, giving
// (2 − 3)² + (0 − 1)² = 2.
double SquaredDistanceToSegment(const Point2& p, const Point2& a, const Point2& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x() + t * dx - p.x(), ey = a.y() + t * dy - p.y();
    return ex * ex + ey * ey;
}

class FaceCut {
public:
    FaceCut(const SurfaceMap& map, bool reversed) : map_(map), facing_(reversed ? -1 : 1) {}

    const char* Run(const std::vector<DomainRing>& rings, BodyMesh& mesh);

private:
    // Scaling makes distances in u and v comparable for the Delaunay angles; Written divides the
    // scales back out for vertices it has no point for.
    Point2 Scaled(UV uv) const { return {uv.u * map_.scaleU, uv.v * map_.scaleV}; }
    const char* AddInnerPoints(Cdt& cdt, UV low, UV high);
    std::uint32_t Written(Cdt::Vertex_handle vertex, BodyMesh& mesh);

    const SurfaceMap& map_;
    double facing_;
    // The DomainPoint of each vertex made from a ring or grid point, indexed by VertexInfo::point.
    std::vector<DomainPoint> points_;
};

const char* FaceCut::Run(const std::vector<DomainRing>& rings, BodyMesh& mesh) {
    Cdt cdt;
    UV low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};
    for (const DomainRing& ring : rings) {
        // Rings of fewer than three points bound no area.
        if (ring.size() < 3) continue;
        std::vector<Cdt::Vertex_handle> handles;
        for (const DomainPoint& p : ring) {
            if (!std::isfinite(p.uv.u) || !std::isfinite(p.uv.v))
                return "a boundary that does not lie on its surface";
            low = {std::min(low.u, p.uv.u), std::min(low.v, p.uv.v)};
            high = {std::max(high.u, p.uv.u), std::max(high.v, p.uv.v)};
            // Inserting a point that is already present returns the existing vertex, so a point
            // shared by two rings or two sides of a seam keeps the first DomainPoint given for it.
            const Cdt::Vertex_handle vertex = cdt.insert(Scaled(p.uv));
            if (vertex->info().point == kNone) {
                vertex->info().point = static_cast<std::uint32_t>(points_.size());
                points_.push_back(p);
            }
            handles.push_back(vertex);
        }
        for (std::size_t k = 0; k < handles.size(); ++k) {
            // The last point is joined back to the first because rings do not repeat their first
            // point; coinciding neighbours give no constraint.
            const Cdt::Vertex_handle a = handles[k], b = handles[(k + 1) % handles.size()];
            if (a != b) cdt.insert_constraint(a, b);
        }
    }
    if (cdt.number_of_faces() == 0) return "a face whose boundary encloses nothing";
    MarkNesting(cdt);
    if (const char* failure = AddInnerPoints(cdt, low, high)) return failure;

    // Where this face's vertices and triangles start, so they can be dropped if no triangle
    // survives.
    const std::size_t firstVertex = mesh.positions.size(), firstTriangle = mesh.triangles.size();
    for (const Cdt::Face_handle face : cdt.finite_face_handles()) {
        if (!face->info().Inside()) continue;
        std::array<std::uint32_t, 3> corner;
        for (int i = 0; i < 3; ++i)
            corner[static_cast<std::size_t>(i)] = Written(face->vertex(i), mesh);
        const Vec3 a = mesh.positions[corner[0]], b = mesh.positions[corner[1]],
                   c = mesh.positions[corner[2]];
        auto same = [](Vec3 p, Vec3 q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
        // Two corners on one pole: the triangle is a line there.
        if (same(a, b) || same(b, c) || same(a, c)) continue;
        mesh.triangles.push_back(corner);
    }
    // Only positions and normals were appended at this point, so truncating them leaves the mesh
    // as it was.
    if (mesh.triangles.size() == firstTriangle) {
        mesh.positions.resize(firstVertex);
        mesh.normals.resize(firstVertex);
        return "a face whose boundary encloses nothing";
    }
    return nullptr;
}

// Rows of points across a curved face, each kept only where the face is
// and not closer to its boundary than a third of a step.
const char* FaceCut::AddInnerPoints(Cdt& cdt, UV low, UV high) {
    // With only one step given, the other gets the same scaled length: stepV = 0.1, scaleV = 2,
    // scaleU = 4 gives stepU = 0.1 · 2 / 4 = 0.05. With neither given, the face gets no inner
    // points.
    double stepU = map_.stepU, stepV = map_.stepV;
    if (!(stepU > 0) && !(stepV > 0)) return nullptr;
    if (!(stepU > 0)) stepU = stepV * map_.scaleV / map_.scaleU;
    if (!(stepV > 0)) stepV = stepU * map_.scaleU / map_.scaleV;
    const double rangeU = high.u - low.u, rangeV = high.v - low.v;
    // The 1e-9 keeps an exact multiple from rounding up: a range of 1.0 with step 0.25 gives 4
    // rows even if the division comes out a hair above 4.
    double rows = std::ceil(rangeV / stepV - 1e-9);
    if (map_.straightV) rows = std::min(rows, 16.0);
    const double columns = std::ceil(rangeU / stepU - 1e-9);
    // The negated test also rejects a NaN product.
    if (!(rows * columns <= static_cast<double>(kMostFaceSamples)))
        return "a face too large for its tolerance";
    std::vector<std::pair<Point2, DomainPoint>> chosen;
    Cdt::Face_handle hint;
    const int rowCount = static_cast<int>(rows);
    // Only lines strictly between low and high are sampled; the boundary already carries points.
    for (int j = 1; j < rowCount; ++j) {
        const double v = low.v + rangeV * j / rowCount;
        const double rowStep = map_.StepUAt(v);
        if (rowStep > kTwoPi / 4) continue;
        const int count = static_cast<int>(std::ceil(rangeU / rowStep - 1e-9));
        // The squared keep-off distance: a scaled cell of 0.1 by 0.2 gives 0.3 · 0.1 = 0.03,
        // squared 0.0009.
        const double keepOff = std::pow(
            0.3 * std::min(rangeU / count * map_.scaleU, rangeV / rowCount * map_.scaleV), 2);
        for (int i = 1; i < count; ++i) {
            const UV uv{low.u + rangeU * i / count, v};
            const Point2 p = Scaled(uv);
            const Cdt::Face_handle face = cdt.locate(p, hint);
            if (cdt.is_infinite(face)) continue;
            hint = face;
            if (!face->info().Inside()) continue;
            bool near = false;
            // Only the corners and constrained edges of the triangle that holds p are tested;
            // constraint k is the edge opposite corner k, ending at ccw(k) and cw(k).
            for (int k = 0; k < 3 && !near; ++k) {
                near = CGAL::squared_distance(p, face->vertex(k)->point()) < keepOff;
                if (!near && face->is_constrained(k))
                    near = SquaredDistanceToSegment(p, face->vertex(Cdt::ccw(k))->point(),
                                                    face->vertex(Cdt::cw(k))->point()) < keepOff;
            }
            // Points are gathered and inserted after the scan, because inserting now would change
            // the triangles that locate, hint and the nearness test work on.
            if (!near) chosen.push_back({p, {uv, map_.Point(uv)}});
        }
    }
    Cdt::Vertex_handle last;
    for (const auto& [p, point] : chosen) {
        // The previous vertex's face is the locate hint, since consecutive points in a row lie
        // close together.
        const Cdt::Vertex_handle vertex =
            last == Cdt::Vertex_handle() ? cdt.insert(p) : cdt.insert(p, last->face());
        if (vertex->info().point == kNone) {
            vertex->info().point = static_cast<std::uint32_t>(points_.size());
            points_.push_back(point);
        }
        last = vertex;
    }
    // New points split labelled triangles into faces that carry the default -1, so the levels are
    // worked out again.
    if (!chosen.empty()) MarkNesting(cdt);
    return nullptr;
}

std::uint32_t FaceCut::Written(Cdt::Vertex_handle vertex, BodyMesh& mesh) {
    VertexInfo& info = vertex->info();
    // Later calls return the index stored by the first one.
    if (info.out != kNone) return info.out;
    DomainPoint point;
    if (info.point != kNone) {
        point = points_[info.point];
    } else {
        // A vertex made where constraints cross has no DomainPoint, so its uv is recovered from
        // the scaled coordinates and its point is taken from the map.
        point.uv = {vertex->point().x() / map_.scaleU, vertex->point().y() / map_.scaleV};
        point.point = map_.Point(point.uv);
    }
    info.out = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.push_back(point.point);
    mesh.normals.push_back(facing_ * map_.Normal(point.uv));
    return info.out;
}

}  // namespace

const char* TriangulateFace(const SurfaceMap& Map, const std::vector<DomainRing>& Rings,
                            bool Reversed, BodyMesh& Mesh) {
    // Sizes before this face, so a failure removes everything Run appended, triangles included.
    const std::size_t vertices = Mesh.positions.size(), triangles = Mesh.triangles.size();
    const char* failure = FaceCut(Map, Reversed).Run(Rings, Mesh);
    if (failure) {
        Mesh.positions.resize(vertices);
        Mesh.normals.resize(vertices);
        Mesh.triangles.resize(triangles);
    }
    return failure;
}

}  // namespace vantorel::solids
