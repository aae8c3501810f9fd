// The mesh2 text of meshes large enough for every way it is made to show:
// vertex indices of one digit to six (their texts are made once, counting
// up), text that crosses the writer's buffer and goes to the spill in
// pieces, and degenerate triangles left out with the indices of the others
// kept. The text is read back and compared with the mesh it was made from.

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "translate/meshes/Mesh2.h"

namespace vantorel {
namespace {

struct ReadBack {
    std::vector<Vec3> vertices;
    std::vector<TriangleMesh::Triangle> triangles;
};

// The numbers of "{ COUNT," and of the "<a,b,c>" vectors after it, up to "}".
template <class Row>
bool ReadList(std::string_view text, std::string_view keyword, std::vector<Row>& rows) {
    std::size_t at = text.find(keyword);
    if (at == std::string_view::npos) return false;
    at = text.find('{', at) + 1;
    while (text[at] == ' ') ++at;
    std::size_t count = 0;
    const char* end = text.data() + text.size();
    auto read = std::from_chars(text.data() + at, end, count);
    const char* p = read.ptr;
    for (;;) {
        while (*p == ',' || *p == '\n' || *p == ' ') ++p;
        if (*p != '<') break;
        Row row{};
        for (auto* value : {&row[0], &row[1], &row[2]}) {
            read = std::from_chars(p + 1, end, *value);
            if (read.ec != std::errc()) return false;
            p = read.ptr;
        }
        if (*p++ != '>') return false;
        rows.push_back(row);
    }
    return *p == '}' && rows.size() == count;
}

ReadBack Read(std::string_view text) {
    ReadBack back;
    std::vector<std::array<double, 3>> points;
    EXPECT_TRUE(ReadList(text, "vertex_vectors", points));
    for (const auto& p : points) back.vertices.push_back(Vec3{p[0], p[2], p[1]});  // x z y
    EXPECT_TRUE(ReadList(text, "face_indices", back.triangles));
    return back;
}

// A strip of `count` vertices zigzagging along x, each triangle three
// neighbours; every tenth triangle named with a repeated corner, which no
// writer may keep.
TriangleMesh Strip(std::uint32_t count, std::vector<TriangleMesh::Triangle>& kept) {
    TriangleMesh mesh;
    for (std::uint32_t k = 0; k < count; ++k)
        mesh.Add(Vec3{0.5 * k, static_cast<double>(k % 2), 0.25 * (k % 7)});
    for (std::uint32_t k = 0; k + 2 < count; ++k) {
        if (k % 10 == 9) {
            mesh.Add(k, k + 1, k);
            continue;
        }
        mesh.Add(k, k + 1, k + 2);
        kept.push_back({k, k + 1, k + 2});
    }
    return mesh;
}

TEST(Mesh2Text, ReadsBackAsTheMeshAcrossDigitCountsAndPieces) {
    for (const std::uint32_t count : {3u, 11u, 101u, 1001u, 12345u, 123457u}) {
        SCOPED_TRACE(count);
        std::vector<TriangleMesh::Triangle> kept;
        TriangleMesh mesh = Strip(count, kept);
        const std::vector<Vec3> vertices = mesh.vertices;

        TranslateContext context;
        std::string file;  // what the spill took, then what was left
        std::size_t spills = 0;
        context.Spill = [&](std::string& text) {
            file += text;
            text.clear();
            ++spills;
        };
        std::string out;
        ASSERT_TRUE(AppendMesh2(out, context, 2, mesh));
        file += out;
        if (count > 10000) {
            EXPECT_GT(spills, 0u);
        }

        const ReadBack back = Read(file);
        ASSERT_EQ(back.vertices.size(), vertices.size());
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            EXPECT_EQ(back.vertices[k].x, vertices[k].x);
            EXPECT_EQ(back.vertices[k].y, vertices[k].y);
            EXPECT_EQ(back.vertices[k].z, vertices[k].z);
        }
        EXPECT_EQ(back.triangles, kept);
    }
}


// Normals, when a mesh has one per vertex, come between the vertices and the
// faces, in POV-Ray's axes like the vertices; a mesh without them has none.
TEST(Mesh2Text, WritesOneNormalPerVertexInSceneAxes) {
    std::vector<TriangleMesh::Triangle> kept;
    for (bool withNormals : {false, true}) {
        SCOPED_TRACE(withNormals);
        TriangleMesh mesh = Strip(40, kept);
        if (withNormals)
            for (std::size_t k = 0; k < mesh.vertices.size(); ++k)
                mesh.normals.push_back(Vec3{0.5, -0.25 * (k % 3), 1.0 + k});
        const std::vector<Vec3> normals = mesh.normals;
        TranslateContext context;
        std::string out;
        ASSERT_TRUE(AppendMesh2(out, context, 2, mesh));
        std::vector<std::array<double, 3>> read;
        EXPECT_EQ(ReadList(out, "normal_vectors", read), withNormals);
        ASSERT_EQ(read.size(), normals.size());
        for (std::size_t k = 0; k < normals.size(); ++k) {
            EXPECT_EQ(read[k][0], normals[k].x);
            EXPECT_EQ(read[k][1], normals[k].z);
            EXPECT_EQ(read[k][2], normals[k].y);
        }
        EXPECT_LT(out.find("vertex_vectors"), out.find("face_indices"));
        if (withNormals) {
            EXPECT_LT(out.find("normal_vectors"), out.find("face_indices"));
        }
    }
}

}  // namespace
}  // namespace vantorel
