/*
 * Turns every face of an ACIS body into triangles in one shared mesh. Tessellate derives a chord
 * tolerance from the body's size and shares one EdgeSamples object across all faces. For each
 * face, LoopPoints joins the edge samples into closed loops in space. Those points let SurfaceMap
 * pick a cone's slope and the face's orientation, BuildFaceDomain places the loops in the
 * parameter plane, and TriangulateFace appends the triangles. Faces that fail are counted by
 * surface name and reason rather than stopping the body. Place then moves the finished mesh into
 * the drawing's axes.
 */
#include "solids/Tessellate.h"

#include <cmath>
#include <exception>

#include "solids/EdgeSamples.h"
#include "solids/FaceDomain.h"
#include "solids/FaceTriangulation.h"
#include "solids/SurfaceMap.h"
#include "solids/Tolerances.h"

namespace vantorel::solids {
namespace {

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Bounds a sphere by the cube round it, so the box grows by its radius each way; non-finite input
// is skipped so it cannot make the box infinite.
void AddBall(Extent& box, Vec3 centre, double radius) {
    if (!Finite(centre) || !std::isfinite(radius)) return;
    const double r = std::abs(radius);
    box.Add(centre - Vec3{r, r, r});
    box.Add(centre + Vec3{r, r, r});
}

const char* KindName(const Surface& surface) {
    switch (surface.kind) {
        case SurfaceKind::Plane: return "plane";
        case SurfaceKind::Cone: return "cone";
        case SurfaceKind::Sphere: return "sphere";
        case SurfaceKind::Torus: return "torus";
        case SurfaceKind::Spline: return "spline";
        case SurfaceKind::Unsupported: break;
    }
    return "surface";
}

// The face's loops as points in space, each edge's points in the way its
// coedge runs; nullptr, or why the loops cannot be followed.
const char* LoopPoints(const Face& face, EdgeSamples& samples, double chord,
                       std::vector<std::vector<Vec3>>& loops) {
    for (const Loop& loop : face.loops) {
        std::vector<Vec3> points;
        for (const Coedge& coedge : loop.coedges) {
            const char* failure = nullptr;
            const std::vector<Vec3>* edge = samples.Of(coedge.edge, failure);
            if (!edge) return failure;
            const std::vector<Vec3>& along = *edge;
            // A reversed coedge enters at its edge's last sample, so that is the end that must
            // meet the loop so far, within one chord.
            if (!points.empty() &&
                Length((coedge.reversed ? along.back() : along.front()) - points.back()) > chord)
                return "a loop whose edges do not meet";
            // Both edges sample their shared vertex, so one copy is dropped before the next edge
            // is appended.
            if (!points.empty()) points.pop_back();  // the vertex they share
            if (coedge.reversed) points.insert(points.end(), along.rbegin(), along.rend());
            else points.insert(points.end(), along.begin(), along.end());
        }
        // A closed loop ends on its first point. For example, two edges of 3 samples give 3 + 2 =
        // 5 points, and 4 remain once the repeat goes. A loop of a single point is kept as it is.
        if (points.size() > 1) {
            if (Length(points.back() - points.front()) > chord) return "a loop that does not close";
            points.pop_back();
        }
        loops.push_back(std::move(points));
    }
    return nullptr;
}

const char* FaceTriangles(const Body& body, const Face& face, EdgeSamples& samples, double chord,
                          BodyMesh& mesh) {
    std::vector<std::vector<Vec3>> loops;
    if (const char* failure = LoopPoints(face, samples, chord, loops)) return failure;
    // Every loop's points together, so Prepare sees the whole face.
    std::vector<Vec3> boundary;
    for (const std::vector<Vec3>& loop : loops)
        boundary.insert(boundary.end(), loop.begin(), loop.end());
    SurfaceMap map;
    if (const char* failure =
            map.Prepare(body.surfaces[static_cast<std::size_t>(face.surface)], chord, boundary))
        return failure;
    std::vector<DomainRing> rings;
    if (const char* failure = BuildFaceDomain(map, loops, face.reversed, rings)) return failure;
    return TriangulateFace(map, rings, face.reversed, mesh);
}

// A linear search merges repeated name-and-reason strings into a single count, keeping the order
// in which they were first met.
void LeaveOut(BodyMesh& mesh, std::string what) {
    for (auto& [name, count] : mesh.facesLeftOut)
        if (name == what) {
            ++count;
            return;
        }
    mesh.facesLeftOut.emplace_back(std::move(what), 1);
}

// Into the drawing's axes: points by the transform, normals by its inverse
// transposed (a transform that mirrors keeps them pointing out), and every
// triangle turned to run counterclockwise about its corners' normals.
void Place(BodyMesh& mesh, const Placement& where) {
    // The columns of the cofactor matrix: they equal det times the inverse transposed. Multiplying
    // by the determinant's sign keeps mirrored normals pointing out.
    const Vec3 cx = Cross(where.y, where.z), cy = Cross(where.z, where.x),
               cz = Cross(where.x, where.y);
    const double det = Dot(where.x, cx);
    const double sign = det < 0 ? -1 : 1;
    if (!where.IsIdentity()) {
        for (Vec3& p : mesh.positions) p = where.Apply(p);
        for (Vec3& n : mesh.normals) {
            const Vec3 m = sign * (n.x * cx + n.y * cy + n.z * cz);
            const double length = Length(m);
            // A normal that maps to zero length keeps its old value.
            if (length > 0) n = (1 / length) * m;
        }
    }
    for (auto& t : mesh.triangles) {
        const Vec3 a = mesh.positions[t[0]];
        const Vec3 g = Cross(mesh.positions[t[1]] - a, mesh.positions[t[2]] - a);
        // The corners' summed normals decide the side, so winding follows shading whatever the
        // face's sense was.
        if (Dot(g, mesh.normals[t[0]] + mesh.normals[t[1]] + mesh.normals[t[2]]) < 0)
            std::swap(t[1], t[2]);
    }
}

}  // namespace

std::size_t BodyMesh::FacesLeftOut() const {
    std::size_t total = 0;
    for (const auto& entry : facesLeftOut) total += entry.second;
    return total;
}

double ChordTolerance(const Body& body) {
    Extent box;
    for (const Vec3& p : body.vertices) box.Add(p);
    for (const Curve& curve : body.curves) {
        if (curve.kind == CurveKind::Ellipse) AddBall(box, curve.origin, Length(curve.major));
        if (curve.kind == CurveKind::Spline)
            for (const Vec3& p : curve.spline.points) box.Add(p);
    }
    for (const Surface& surface : body.surfaces) {
        if (surface.kind == SurfaceKind::Sphere) AddBall(box, surface.origin, surface.radius);
        if (surface.kind == SurfaceKind::Torus)
            AddBall(box, surface.origin, std::abs(surface.majorRadius) + std::abs(surface.radius));
        if (surface.kind == SurfaceKind::Spline)
            for (const Vec3& p : surface.spline.points) box.Add(p);
    }
    // With no vertices and no curved extents the tolerance is 0, which Tessellate rejects.
    if (box.Empty()) return 0;
    const double diagonal = Length(box.max - box.min);
    // For example, a box diagonal of 200 gives a chord of 0.2.
    return std::isfinite(diagonal) ? kChordFraction * diagonal : 0;
}

BodyMesh Tessellate(const Body& body) {
    BodyMesh mesh;
    if (body.faces.empty()) {
        mesh.failure = "ACIS body without faces";
        return mesh;
    }
    const double chord = ChordTolerance(body);
    if (!(chord > 0)) {
        mesh.failure = "ACIS body of no size, or of a size beyond any number";
        return mesh;
    }
    EdgeSamples samples(body, chord);
    for (const Face& face : body.faces) {
        const char* failure = "a face without a surface";
        // The cap is checked before each face, so the face that crosses it still finishes and only
        // later faces are left out.
        if (mesh.positions.size() > kMostBodyVertices) {
            failure = "a body with more vertices than one body may have";
        } else if (face.surface >= 0) {
            try {
                failure = FaceTriangles(body, face, samples, chord, mesh);
            } catch (const std::exception&) {
                failure = "a face the triangulation refused";
            }
        }
        if (failure) {
            // The entry reads like "sphere (a sphere of no radius)". The kind name stands in when
            // the surface record has no name.
            const std::string kind =
                face.surface < 0 ? "no surface"
                                 : body.surfaces[static_cast<std::size_t>(face.surface)].name;
            LeaveOut(
                mesh,
                (kind.empty() && face.surface >= 0
                     ? std::string(KindName(body.surfaces[static_cast<std::size_t>(face.surface)]))
                     : kind) +
                    " (" + failure + ")");
        } else {
            ++mesh.facesDrawn;
        }
    }
    // When nothing was drawn, Place is skipped and the body fails as a whole.
    if (mesh.triangles.empty()) {
        mesh.failure = "ACIS body none of whose faces could be drawn";
        return mesh;
    }
    Place(mesh, body.transform);
    return mesh;
}

}  // namespace vantorel::solids
