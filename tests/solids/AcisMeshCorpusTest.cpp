// The ACIS bodies of the shared drawings, decoded and cut into triangles:
// the curved ones against their closed forms, every solid closed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "solids/AcisDecode.h"
#include "solids/MeshMeasures.h"
#include "solids/Tessellate.h"
#include "support/Corpus.h"
#include "translate/text/TextOut.h"

namespace vantorel::solids {
namespace {

using testing::Area;
using testing::OpenEdges;
using testing::Volume;

constexpr double kPi = 3.14159265358979323846;

// Drawings of the shared corpus that hold ACIS entities, each opened by file name inside
// test::CorpusDir(); every entity they yield is checked below.
const char* const kAcisDrawings[] = {
    "ezdxf__3dsolids.dxf",
    "ezdxf__sphere.dxf",
    "ezdxf__torus_r2000.dxf",
    "ezdxf__torus_r2007.dxf",
    "generated__ezdxf-torus_r2000_as_binary_R2000.dxf",
    "ezdxf__uncommon.dxf",
    "dxf-parser__api-cw750-details.dxf",
};

// One ACIS entity as found: its group 0 type and group 5 handle, kept as text for the failure
// traces, and whatever bodies its decoding gave.
struct Decoded {
    std::string type, handle;
    std::vector<Body> bodies;
};

bool IsAcis(std::string_view type) {
    // Besides the three named types, any type longer than seven characters ending in SURFACE
    // counts, such as EXTRUDEDSURFACE; a bare SURFACE, exactly seven long, does not.
    return type == "3DSOLID" || type == "REGION" || type == "BODY" ||
           (type.size() > 7 && type.substr(type.size() - 7) == "SURFACE");
}

// Every ACIS entity of the drawing, in model space and in blocks.
std::vector<Decoded> AcisEntities(const std::string& name) {
    std::vector<Decoded> found;
    const std::filesystem::path dir = test::CorpusDir();
    if (dir.empty()) return found;
    DxfDocument document;
    document.ReadFile((dir / name).string());
    auto take = [&](DxfEntity entity) {
        for (; entity; entity = entity.NextEntity()) {
            const DxfGroup groups = entity.FirstGroup();
            const std::string_view type = detail::Value(groups, 0);
            if (!IsAcis(type)) continue;
            AcisBodies bodies = DecodeEntityAcis(document, groups);
            // A failed decode fails the calling test with the drawing, the handle and the
            // decoder's reason, yet the entity is still pushed, so the count of entities does not
            // drop on failure.
            EXPECT_TRUE(bodies) << name << " " << detail::Value(groups, 5) << ": "
                                << bodies.failure;
            found.push_back({std::string(type), std::string(detail::Value(groups, 5)),
                             std::move(bodies.bodies)});
        }
    };
    // Model space first, then each block's own entities, so an ACIS entity inside a block
    // definition is found there; the result keeps this order.
    take(document.FirstEntity());
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock())
        take(block.FirstEntity());
    return found;
}

TEST(AcisMeshCorpusTest, TorusAndSphereMatchTheirClosedForms) {
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no shared drawings";
    struct Case {
        const char* drawing;
        double area, volume;
    };
    // R and r are the torus's ring and tube radii, s the sphere's radius: the torus gives area
    // 4·π²·32·10 ≈ 12633 and volume 2·π²·32·100 ≈ 63165, the sphere 100π ≈ 314.2 and 500π/3 ≈
    // 523.6.
    const double R = 32, r = 10, s = 5;
    const Case cases[] = {
        {"ezdxf__torus_r2000.dxf", 4 * kPi * kPi * R * r, 2 * kPi * kPi * R * r * r},
        {"ezdxf__torus_r2007.dxf", 4 * kPi * kPi * R * r, 2 * kPi * kPi * R * r * r},
        {"generated__ezdxf-torus_r2000_as_binary_R2000.dxf", 4 * kPi * kPi * R * r,
         2 * kPi * kPi * R * r * r},
        {"ezdxf__sphere.dxf", 4 * kPi * s * s, 4.0 / 3 * kPi * s * s * s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        const std::vector<Decoded> entities = AcisEntities(c.drawing);
        ASSERT_EQ(entities.size(), 1u);
        ASSERT_EQ(entities[0].bodies.size(), 1u);
        const BodyMesh mesh = Tessellate(entities[0].bodies[0]);
        ASSERT_EQ(mesh.failure, nullptr);
        EXPECT_EQ(mesh.FacesLeftOut(), 0u);
        EXPECT_NEAR(Area(mesh), c.area, 0.01 * c.area);
        EXPECT_NEAR(Volume(mesh), c.volume, 0.01 * c.volume);
        EXPECT_EQ(OpenEdges(mesh), 0u);
    }
}

// A face on a cylinder bounded by two arcs across its axis of the same
// sweep and lines along it: a band of area r h times the sweep (2 pi r h
// when the arcs are whole circles).
bool IsCylinderBand(const Body& body, const Face& face, double& radius, double& height,
                    double& sweep) {
    const Surface& s = body.surfaces[static_cast<std::size_t>(face.surface)];
    // Only a Cone surface with a half-angle sine of exactly 0 and a ratio of exactly 1 qualifies;
    // the comparisons are exact, so near values reject the face.
    if (s.kind != SurfaceKind::Cone || s.sinHalfAngle != 0 || s.ratio != 1) return false;
    // The normal is scaled to unit length so that dotting a vertex's offset from the origin with
    // it gives that vertex's height along the axis.
    const Vec3 axis = (1 / Length(s.normal)) * s.normal;
    double low = INFINITY, high = -INFINITY;
    int circles = 0;
    for (const Loop& loop : face.loops)
        for (const Coedge& coedge : loop.coedges) {
            const Edge& edge = body.edges[static_cast<std::size_t>(coedge.edge)];
            if (edge.curve < 0) return false;
            const Curve& curve = body.curves[static_cast<std::size_t>(edge.curve)];
            // Only each edge's start vertex is measured; in a band the two arcs lie at its two
            // ends, so their starts already span its height.
            const double at =
                Dot(body.vertices[static_cast<std::size_t>(edge.start)] - s.origin, axis);
            low = std::min(low, at);
            high = std::max(high, at);
            if (curve.kind == CurveKind::Ellipse) {
                // The sweep is the arc's absolute parameter span, and a second arc must match the
                // first within 1e-9: spans 0..π and π..2π both give π and pass, π and π/2 do not.
                const double turn = std::abs(edge.endParam - edge.startParam);
                if (circles > 0 && std::abs(turn - sweep) > 1e-9) return false;
                sweep = turn;
                ++circles;
            } else if (curve.kind != CurveKind::Line) {
                return false;
            }
        }
    radius = Length(s.major);
    height = high - low;
    // A face with one or three arcs, or whose edges all start at one level, is not a band.
    return circles == 2 && height > 0;
}

TEST(AcisMeshCorpusTest, CylindersOfTheDetailDrawingHaveTheirLateralArea) {
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no shared drawings";
    int bands = 0;
    for (const Decoded& entity : AcisEntities("dxf-parser__api-cw750-details.dxf"))
        for (const Body& body : entity.bodies)
            for (const Face& face : body.faces) {
                double radius = 0, height = 0, sweep = 0;
                if (!IsCylinderBand(body, face, radius, height, sweep)) continue;
                SCOPED_TRACE(entity.handle);
                // A copy holding only this face, so the mesh area is the band's alone; surfaces,
                // curves, edges and transform stay, so the face's indices still resolve.
                Body alone = body;
                alone.faces = {face};
                const BodyMesh mesh = Tessellate(alone);
                ASSERT_EQ(mesh.failure, nullptr);
                // The length of the transform's x column is taken as the scale, and area grows
                // with its square: radius 2, sweep π, height 3 at scale 10 gives 2·π·3·100 ≈ 1885.
                const double scale = Length(body.transform.x);
                const double area = radius * sweep * height * scale * scale;
                EXPECT_NEAR(Area(mesh), area, 0.01 * area);
                ++bands;
            }
    EXPECT_GT(bands, 10);
}

TEST(AcisMeshCorpusTest, EverySolidIsDrawnWholeAndClosed) {
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no shared drawings";
    // Every body of every listed drawing must tessellate with no failure and no face left out;
    // closedness and a positive volume are asked only of 3DSOLID entities.
    for (const char* drawing : kAcisDrawings) {
        for (const Decoded& entity : AcisEntities(drawing)) {
            SCOPED_TRACE(std::string(drawing) + " " + entity.type + " " + entity.handle);
            for (const Body& body : entity.bodies) {
                const BodyMesh mesh = Tessellate(body);
                ASSERT_EQ(mesh.failure, nullptr);
                for (const auto& [kind, count] : mesh.facesLeftOut)
                    ADD_FAILURE() << count << " faces left out: " << kind;
                if (entity.type == "3DSOLID") {
                    EXPECT_EQ(OpenEdges(mesh), 0u);
                    // Positive rather than just nonzero: the divergence-theorem volume is negative
                    // when triangles face inward, so this also checks their turning.
                    EXPECT_GT(Volume(mesh), 0);
                }
            }
        }
    }
}

}  // namespace
}  // namespace vantorel::solids
