// Hand-made bodies of each kind of face, against the areas and volumes of
// their closed forms, and closed where the solid is.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "solids/MeshMeasures.h"
#include "solids/Nurbs.h"
#include "solids/Tessellate.h"
#include "solids/Tolerances.h"

namespace vantorel::solids {
namespace {

using testing::Area;
using testing::OpenEdges;
using testing::Volume;

constexpr double kPi = 3.14159265358979323846;

// Builds bodies record by record, the way a decoder fills them.
struct Builder {
    // The body being filled; each method appends to one of its arrays and returns the new
    // element's index, which is how faces, edges and coedges refer to one another.
    Body body;

    int Vertex(Vec3 p) {
        body.vertices.push_back(p);
        return static_cast<int>(body.vertices.size()) - 1;
    }
    // An edge from vertex a to vertex b on a new line through a with unit direction, its parameter
    // running from 0 to their distance, so (0,0,0) to (10,0,0) gives 0 to 10; equal vertices would
    // divide by a zero length.
    int Line(int a, int b) {
        const Vec3 pa = body.vertices[static_cast<std::size_t>(a)];
        const Vec3 d = body.vertices[static_cast<std::size_t>(b)] - pa;
        Curve c;
        c.kind = CurveKind::Line;
        c.origin = pa;
        c.major = (1 / Length(d)) * d;
        body.curves.push_back(c);
        Edge e{a, b, static_cast<int>(body.curves.size()) - 1, 0, Length(d), false};
        body.edges.push_back(e);
        return static_cast<int>(body.edges.size()) - 1;
    }
    // A full circle about `axis` through the vertex at angle 0, counterclockwise.
    int Circle(int vertex, Vec3 centre, Vec3 axis) {
        // The major vector runs from the centre to the vertex, so its length is the radius and
        // angle 0 lies at the vertex; the edge starts and ends there over 0 to 2π.
        Curve c;
        c.kind = CurveKind::Ellipse;
        c.origin = centre;
        c.normal = axis;
        c.major = body.vertices[static_cast<std::size_t>(vertex)] - centre;
        body.curves.push_back(c);
        body.edges.push_back(
            {vertex, vertex, static_cast<int>(body.curves.size()) - 1, 0, 2 * kPi, false});
        return static_cast<int>(body.edges.size()) - 1;
    }
    int Surface(Surface s) {
        body.surfaces.push_back(std::move(s));
        return static_cast<int>(body.surfaces.size()) - 1;
    }
    int Plane(Vec3 origin, Vec3 normal) {
        solids::Surface s;
        s.kind = SurfaceKind::Plane;
        s.name = "plane";
        s.origin = origin;
        s.normal = normal;
        return Surface(s);
    }
    // The returned reference holds only until the next face is added, since push_back may move the
    // vector's elements.
    Face& AddFace(int surface, bool reversed = false) {
        body.faces.push_back({surface, reversed, false, {}});
        return body.faces.back();
    }
};

// A polyhedron from corner lists counterclockwise seen from outside: one
// line per pair of corners, each face a plane.
Body Polyhedron(const std::vector<Vec3>& corners, const std::vector<std::vector<int>>& faces) {
    Builder b;
    for (const Vec3& p : corners) b.Vertex(p);
    std::map<std::pair<int, int>, int> edges;
    for (const std::vector<int>& face : faces) {
        // Summing cross products of successive corners gives twice the face's area along its
        // normal, outward for a counterclockwise list; it is left unscaled, so a unit square gives
        // length 2.
        Vec3 normal;
        for (std::size_t k = 0; k < face.size(); ++k)
            normal = normal + Cross(corners[static_cast<std::size_t>(face[k])],
                                    corners[static_cast<std::size_t>(face[(k + 1) % face.size()])]);
        Loop loop;
        for (std::size_t k = 0; k < face.size(); ++k) {
            const int from = face[k], to = face[(k + 1) % face.size()];
            // An edge already made between these corners the other way belongs to a neighbour and
            // is reused reversed, so each edge is made once and used by two faces in opposite
            // senses.
            const auto known = edges.find({to, from});
            if (known != edges.end()) {
                loop.coedges.push_back({known->second, true});
            } else {
                const int e = b.Line(from, to);
                edges[{from, to}] = e;
                loop.coedges.push_back({e, false});
            }
        }
        b.AddFace(b.Plane(corners[static_cast<std::size_t>(face[0])], normal))
            .loops.push_back(loop);
    }
    return b.body;
}

Body Box(Vec3 size) {
    const double x = size.x, y = size.y, z = size.z;
    // Each face lists its corners counterclockwise seen from outside, so the bottom, seen from
    // below, runs 0, 3, 2, 1.
    return Polyhedron(
        {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}},
        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

Surface Cone(Vec3 base, Vec3 axis, double radius, double sine, double cosine) {
    Surface s;
    s.kind = SurfaceKind::Cone;
    s.name = "cone";
    s.origin = base;
    s.normal = axis;
    // The base radius is the length of the major vector; half-angle sine and cosine are 0 and 1
    // for a cylinder, while 0.6 and 0.8 change the radius by 0.75 per unit along the axis.
    s.major = {radius, 0, 0};
    s.sinHalfAngle = sine;
    s.cosHalfAngle = cosine;
    return s;
}

// A cylinder of radius r from z = 0 to h: its side one face bounded by the
// two circles, or (`seam`) by one loop that runs up a seam line and back.
Body Cylinder(double r, double h, bool seam) {
    Builder b;
    const int v0 = b.Vertex({r, 0, 0}), v1 = b.Vertex({r, 0, h});
    const int bottom = b.Circle(v0, {0, 0, 0}, {0, 0, 1});
    const int top = b.Circle(v1, {0, 0, h}, {0, 0, 1});
    // The bottom cap faces down and runs the bottom circle reversed, the top cap runs the top
    // circle forward; the side uses each the other way, so every circle is used once in each
    // sense.
    b.AddFace(b.Plane({0, 0, 0}, {0, 0, -1})).loops.push_back({{{bottom, true}}});
    b.AddFace(b.Plane({0, 0, h}, {0, 0, 1})).loops.push_back({{{top, false}}});
    Face& side = b.AddFace(b.Surface(Cone({0, 0, 0}, {0, 0, 1}, r, 0, 1)));
    if (seam) {
        const int line = b.Line(v0, v1);
        // The loop goes round the bottom, up the seam, round the top against its sense and back
        // down the seam, so the seam is used both ways within one face.
        side.loops.push_back({{{bottom, false}, {line, false}, {top, true}, {line, true}}});
    } else {
        side.loops.push_back({{{bottom, false}}});
        side.loops.push_back({{{top, true}}});
    }
    return b.body;
}

TEST(TessellateTest, BoxGivesItsAreaAndVolumeExactlyAndIsClosed) {
    Body box = Box({2, 3, 5});
    box.transform.origin = {10, -4, 7};  // moved: the volume must not change
    const BodyMesh mesh = Tessellate(box);
    ASSERT_EQ(mesh.failure, nullptr);
    EXPECT_EQ(mesh.facesDrawn, 6u);
    // Each rectangular face becomes two triangles; the area 2·(2·3 + 2·5 + 3·5) = 62 and volume
    // 2·3·5 = 30 come out exact.
    EXPECT_EQ(mesh.triangles.size(), 12u);
    EXPECT_NEAR(Area(mesh), 2 * (6 + 10 + 15), 1e-9);
    EXPECT_NEAR(Volume(mesh), 30, 1e-9);
    EXPECT_EQ(OpenEdges(mesh), 0u);
}

TEST(TessellateTest, FlatFacesKeepTheirPlanesNormal) {
    const BodyMesh mesh = Tessellate(Box({1, 1, 1}));
    ASSERT_EQ(mesh.failure, nullptr);
    for (const auto& t : mesh.triangles) {
        const Vec3 a = mesh.positions[t[0]];
        // Each corner's normal must equal the unit normal of its triangle's winding, so a flat
        // face has one normal and its triangles turn counterclockwise about it.
        const Vec3 g = Cross(mesh.positions[t[1]] - a, mesh.positions[t[2]] - a);
        for (const std::uint32_t corner : t)
            EXPECT_NEAR(Dot(mesh.normals[corner], (1 / Length(g)) * g), 1, 1e-12);
    }
}

TEST(TessellateTest, PlateWithHoleLeavesTheHoleOpen) {
    Builder b;
    const int c0 = b.Vertex({0, 0, 0}), c1 = b.Vertex({10, 0, 0}), c2 = b.Vertex({10, 10, 0}),
              c3 = b.Vertex({0, 10, 0});
    const int e0 = b.Line(c0, c1), e1 = b.Line(c1, c2), e2 = b.Line(c2, c3), e3 = b.Line(c3, c0);
    // Centre (5,5), radius 2, vertex at (7,5), run reversed as the inner loop; the expected area
    // is 100 − 4π ≈ 87.43, within 0.2%.
    const int hole = b.Circle(b.Vertex({7, 5, 0}), {5, 5, 0}, {0, 0, 1});
    Face& face = b.AddFace(b.Plane({0, 0, 0}, {0, 0, 1}));
    face.loops.push_back({{{e0, false}, {e1, false}, {e2, false}, {e3, false}}});
    face.loops.push_back({{{hole, true}}});
    const BodyMesh mesh = Tessellate(b.body);
    ASSERT_EQ(mesh.failure, nullptr);
    EXPECT_NEAR(Area(mesh), 100 - kPi * 4, 0.002 * (100 - kPi * 4));
    for (const auto& t : mesh.triangles) {  // nothing drawn inside the hole
        const Vec3 c =
            (1.0 / 3) * (mesh.positions[t[0]] + mesh.positions[t[1]] + mesh.positions[t[2]]);
        EXPECT_GT(Length(c - Vec3{5, 5, 0}), 1.9);
    }
}

TEST(TessellateTest, CylinderWithOrWithoutSeamIsClosedAndRound) {
    for (const bool seam : {false, true}) {
        SCOPED_TRACE(seam ? "seam" : "two rings");
        const double r = 5, h = 10;
        const BodyMesh mesh = Tessellate(Cylinder(r, h, seam));
        ASSERT_EQ(mesh.failure, nullptr);
        EXPECT_EQ(mesh.facesDrawn, 3u);
        // For r = 5 and h = 10 the side gives 100π and the two caps 50π, 150π ≈ 471.2 in all; the
        // volume is 250π ≈ 785.4.
        EXPECT_NEAR(Area(mesh), 2 * kPi * r * h + 2 * kPi * r * r, 0.01 * (2 * kPi * r * (h + r)));
        EXPECT_NEAR(Volume(mesh), kPi * r * r * h, 0.01 * kPi * r * r * h);
        EXPECT_EQ(OpenEdges(mesh), 0u);
        // The side's normals point away from the axis, the caps' along it.
        for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
            const Vec3 p = mesh.positions[k], n = mesh.normals[k];
            // Vertices whose normal is mostly sideways are taken as the side's; their normal must
            // be the radial direction (p.x, p.y)/r, which also needs them at radius r.
            if (std::abs(n.z) < 0.5) {
                EXPECT_NEAR(Dot(n, (1 / r) * Vec3{p.x, p.y, 0}), 1, 1e-6);
            }
        }
    }
}

TEST(TessellateTest, WholeSphereAndTorusMatchTheirClosedForms) {
    struct Case {
        const char* name;
        Surface surface;
        double area, volume;
    };
    Surface sphere;
    sphere.kind = SurfaceKind::Sphere;
    sphere.normal = {0, 0, 1};
    sphere.radius = 5;
    Surface torus;
    torus.kind = SurfaceKind::Torus;
    torus.normal = {0, 0, 1};
    torus.majorRadius = 32;
    torus.radius = 10;
    const Case cases[] = {
        {"sphere", sphere, 4 * kPi * 25, 4.0 / 3 * kPi * 125},
        {"torus", torus, 4 * kPi * kPi * 32 * 10, 2 * kPi * kPi * 32 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        b.AddFace(b.Surface(c.surface));
        // The body is moved by (1,2,3), so that offset is subtracted again before each distance to
        // the surface is taken.
        b.body.transform.origin = {1, 2, 3};
        const BodyMesh mesh = Tessellate(b.body);
        ASSERT_EQ(mesh.failure, nullptr);
        EXPECT_NEAR(Area(mesh), c.area, 0.01 * c.area);
        EXPECT_NEAR(Volume(mesh), c.volume, 0.01 * c.volume);
        EXPECT_EQ(OpenEdges(mesh), 0u);
        // Each triangle's middle within the chord tolerance of the surface.
        const double chord =
            0.001 * Length(Vec3{1, 1, 1}) * 2 * (c.surface.kind == SurfaceKind::Sphere ? 5 : 42);
        for (const auto& t : mesh.triangles) {
            const Vec3 m =
                (1.0 / 3) * (mesh.positions[t[0]] + mesh.positions[t[1]] + mesh.positions[t[2]]) -
                Vec3{1, 2, 3};
            double off;
            if (c.surface.kind == SurfaceKind::Sphere) {
                off = 5 - Length(m);
            } else {
                const double ring = std::hypot(m.x, m.y) - 32;
                off = 10 - std::hypot(ring, m.z);
            }
            // Inside a sphere; a torus bends both ways on its inner side.
            ASSERT_LE(std::abs(off), chord * 1.01);
            if (c.surface.kind == SurfaceKind::Sphere) {
                // Chords of a sphere only cut inside it, so a centroid outside by more than
                // rounding fails.
                ASSERT_GE(off, -1e-9);
            }
        }
    }
}

TEST(TessellateTest, InwardSphereFacesItsCentre) {
    Builder b;
    Surface sphere;
    sphere.kind = SurfaceKind::Sphere;
    sphere.normal = {0, 0, 1};
    // A negative radius turns the sphere inside out: normals must point to the centre at the
    // origin and the volume comes out as −(4/3)·π·8 ≈ −33.5.
    sphere.radius = -2;
    b.AddFace(b.Surface(sphere));
    const BodyMesh mesh = Tessellate(b.body);
    ASSERT_EQ(mesh.failure, nullptr);
    for (std::size_t k = 0; k < mesh.positions.size(); ++k)
        EXPECT_NEAR(Dot(mesh.normals[k], (1 / Length(mesh.positions[k])) * mesh.positions[k]), -1,
                    1e-9);
    EXPECT_NEAR(Volume(mesh), -4.0 / 3 * kPi * 8, 0.01 * 4.0 / 3 * kPi * 8);
}

TEST(TessellateTest, ConeCloseToItsApex) {
    // Radius 3 at z = 4, narrowing to its apex at the origin.
    Builder b;
    const int v = b.Vertex({3, 0, 4});
    const int rim = b.Circle(v, {0, 0, 4}, {0, 0, 1});
    b.AddFace(b.Plane({0, 0, 4}, {0, 0, 1})).loops.push_back({{{rim, false}}});
    // The cap faces up and runs the rim forward, the side runs it reversed; sine 0.6 and cosine
    // 0.8 bring radius 3 to the apex over height 4.
    b.AddFace(b.Surface(Cone({0, 0, 4}, {0, 0, 1}, 3, 0.6, 0.8))).loops.push_back({{{rim, true}}});
    const BodyMesh mesh = Tessellate(b.body);
    ASSERT_EQ(mesh.failure, nullptr);
    // The slant height is 5, so the side is π·3·5 = 15π and the cap 9π; the volume is 9π·4/3 = 12π
    // ≈ 37.7.
    EXPECT_NEAR(Area(mesh), 15 * kPi + 9 * kPi, 0.01 * 24 * kPi);
    EXPECT_NEAR(Volume(mesh), 12 * kPi, 0.01 * 12 * kPi);
    EXPECT_EQ(OpenEdges(mesh), 0u);
}

TEST(TessellateTest, RationalSplineQuarterCylinder) {
    // A quarter of a cylinder of radius 5 and height 10, exact as a
    // rational quadratic in u, a line in v.
    Builder b;
    Surface s;
    s.kind = SurfaceKind::Spline;
    s.name = "spline";
    SplineSurface& net = s.spline;
    net.degreeU = 2;
    net.degreeV = 1;
    net.countU = 3;
    net.countV = 2;
    net.knotsU = {0, 0, 0, 1, 1, 1};
    net.knotsV = {0, 0, 1, 1};
    // With clamped quadratic knots in u and weight √½ on the middle corner point (5,5), the u
    // curve is an exact quarter circle, so every position must lie at radius 5 within 1e-9.
    const double w = std::sqrt(0.5);
    for (const Vec3 p : {Vec3{5, 0, 0}, Vec3{5, 5, 0}, Vec3{0, 5, 0}}) {
        net.points.push_back(p);
        // v varies fastest: the pair at z 0 and 10 for each u, matching the weights given in
        // pairs.
        net.points.push_back(p + Vec3{0, 0, 10});
    }
    net.weights = {1, 1, w, w, 1, 1};
    b.AddFace(b.Surface(s));
    const BodyMesh mesh = Tessellate(b.body);
    ASSERT_EQ(mesh.failure, nullptr);
    EXPECT_NEAR(Area(mesh), kPi / 2 * 5 * 10, 0.01 * kPi / 2 * 50);
    for (const Vec3& p : mesh.positions) EXPECT_NEAR(std::hypot(p.x, p.y), 5, 1e-9);
}

TEST(TessellateTest, UndrawableFacesAreCountedByKindAndTheRestDrawn) {
    Body box = Box({1, 1, 1});
    Surface blend;
    // A surface with only this name set; two faces point at it, so both are left out under one
    // entry counting 2 while the other four are drawn.
    blend.name = "rb_blend_spl_sur";
    box.surfaces.push_back(blend);
    box.faces[0].surface = static_cast<int>(box.surfaces.size()) - 1;
    box.faces[1].surface = box.faces[0].surface;
    const BodyMesh mesh = Tessellate(box);
    ASSERT_EQ(mesh.failure, nullptr);
    EXPECT_EQ(mesh.facesDrawn, 4u);
    ASSERT_EQ(mesh.facesLeftOut.size(), 1u);
    EXPECT_EQ(mesh.facesLeftOut[0].second, 2u);
    EXPECT_NE(mesh.facesLeftOut[0].first.find("rb_blend_spl_sur"), std::string::npos);
}

TEST(TessellateTest, BadDataLeavesTheFaceOutWithoutCrashing) {
    struct Case {
        const char* name;
        void (*spoil)(Body&);
        bool wholeBody;  // the body gives nothing, with its reason
    };
    const Case cases[] = {
        {"NaN vertex", [](Body& b) { b.vertices[0].x = std::nan(""); }, false},
        {"huge vertex",
         [](Body& b) {
             // Vertex 6 is the corner (1,1,1); at 1e300 the whole body is refused, not just one
             // face.
             b.vertices[6] = {1e300, 1e300, 1e300};
         },
         true},
        {"loop that does not close", [](Body& b) { b.faces[0].loops[0].coedges.pop_back(); },
         false},
        {"no loops on a plane", [](Body& b) { b.faces[2].loops.clear(); }, false},
        {"plane without a normal",
         [](Body& b) {
             // Surface 0 is face 0's plane, since Polyhedron adds one plane per face in order.
             b.surfaces[0].normal = {0, 0, 0};
         },
         false},
        {"no faces", [](Body& b) { b.faces.clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body box = Box({1, 1, 1});
        c.spoil(box);
        const BodyMesh mesh = Tessellate(box);
        // A refused body must give a reason and no triangles; otherwise the spoiled faces are left
        // out, the six faces still add up, and no position is NaN or infinite.
        if (c.wholeBody) {
            EXPECT_NE(mesh.failure, nullptr);
            EXPECT_TRUE(mesh.triangles.empty());
            continue;
        }
        EXPECT_EQ(mesh.failure, nullptr);
        EXPECT_GE(mesh.FacesLeftOut(), 1u);
        EXPECT_EQ(mesh.facesDrawn + mesh.FacesLeftOut(), 6u);
        for (const Vec3& p : mesh.positions) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    }
}

TEST(TessellateTest, ToleranceFollowsTheBodysSize) {
    // The same cylinder at a thousandth of the size gets the same triangles.
    Body small = Cylinder(0.005, 0.01, false), large = Cylinder(5, 10, false);
    // The chord tolerance grows in step with the body, here 1000 times over, so every step count
    // and thus the triangle count match: the shape, not its units, decides the mesh.
    EXPECT_NEAR(ChordTolerance(large) / ChordTolerance(small), 1000, 1e-6);
    EXPECT_EQ(Tessellate(small).triangles.size(), Tessellate(large).triangles.size());
    // No step wider than the most an arc may turn: a circle is 36 steps at least.
    EXPECT_GE(ArcSteps(2 * kPi, 1e-9, 1), 36);
}

}  // namespace
}  // namespace vantorel::solids
