// ACIS entities under all 3D geometry: a body of the shared drawings
// becomes one mesh2 whose every vertex has a normal, in the entity's
// texture, inside the scene's extent. The shapes themselves are checked
// against closed forms in tests/solids.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/Corpus.h"
#include "translate/Translator.h"

namespace vantorel {
namespace {

// The vectors of one list of a mesh2 ("vertex_vectors", "normal_vectors"):
// its count and the vectors that follow it, each <a,b,c>.
std::vector<Vec3> Vectors(const std::string& text, const std::string& list, std::size_t& count) {
    std::vector<Vec3> vectors;
    count = 0;
    std::size_t at = text.find(list + " { ");
    if (at == std::string::npos) return vectors;
    at += list.size() + 3;
    const std::size_t end = text.find('}', at);
    count = std::stoul(text.substr(at));
    for (std::size_t open = text.find('<', at); open < end; open = text.find('<', open + 1)) {
        double v[3];
        std::size_t from = open + 1;
        for (double& value : v) {
            std::size_t used = 0;
            value = std::stod(text.substr(from), &used);
            from += used + 1;
        }
        vectors.push_back({v[0], v[1], v[2]});
    }
    return vectors;
}

TEST(AcisSolids, TorusBecomesOneMeshWithANormalAtEveryVertex) {
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no shared drawings";
    DxfDocument document;
    ASSERT_EQ(document.ReadFile((test::CorpusDir() / "ezdxf__torus_r2007.dxf").string()), 0);
    ConversionWarnings warnings;
    Extent extent;
    TranslateContext context;
    context.AllGeometry = true;
    context.Warnings = &warnings;
    context.Written = &extent;
    context.Document = &document;
    std::string text;
    for (DxfEntity entity = document.FirstEntity(); entity; entity = entity.NextEntity()) {
        std::int32_t last = 0;
        text += WriteEntity(context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2, last, 0, 0,
                            entity);
    }
    EXPECT_TRUE(warnings.Empty());
    ASSERT_EQ(text.find("mesh2 {"), 2u);
    EXPECT_EQ(text.find("mesh2 {", 3), std::string::npos);
    std::size_t vertexCount = 0, normalCount = 0;
    const std::vector<Vec3> vertices = Vectors(text, "vertex_vectors", vertexCount);
    const std::vector<Vec3> normals = Vectors(text, "normal_vectors", normalCount);
    ASSERT_GT(vertexCount, 1000u);
    EXPECT_EQ(vertices.size(), vertexCount);
    EXPECT_EQ(normalCount, vertexCount);
    ASSERT_EQ(normals.size(), vertexCount);
    for (std::size_t k = 0; k < vertexCount; ++k) {
        EXPECT_NEAR(Length(normals[k]), 1, 1e-9);
        // Written x, z, y: the torus (R 32, r 10) lies about its axis, y up.
        const Vec3 p = vertices[k], n = normals[k];
        const double fromAxis = std::hypot(p.x - 128, p.z - 135);
        EXPECT_NEAR(std::hypot(fromAxis - 32, p.y), 10, 0.1);
        // Outward: from the tube's core towards the point.
        const Vec3 core{128 + 32 * (p.x - 128) / fromAxis, 0, 135 + 32 * (p.z - 135) / fromAxis};
        EXPECT_GT(Dot(n, p - core), 0);
    }
    EXPECT_NE(text.find("texture {"), std::string::npos);
    EXPECT_NEAR(extent.max.z - extent.min.z, 20, 0.01);
    EXPECT_NEAR(extent.max.x - extent.min.x, 84, 0.01);
}

}  // namespace
}  // namespace vantorel
