// All 3D geometry gathered into one mesh2 per texture: every texture's mesh
// holds the triangles the separate objects held, smoothing makes faceted
// curved surfaces render as the curved objects they stand for while edges
// sharper than the angle, and never those drawn invisible, stay creases,
// and the gathered scene draws the picture of the separate objects.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "reader/ValueText.h"
#include "support/DrawingText.h"
#include "support/PovRay.h"
#include "support/TempFolder.h"
#include "translate/Translator.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Gathering.h"

namespace vantorel {
namespace {

using test::Pairs;

Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string Num(double value) { return NumberText(value); }

// A drawing's unions translated with all 3D geometry: each block's body,
// then the drawing's own, one object a line.
struct Unions {
    std::vector<std::string> bodies;
};

Unions Translate(const Pairs& entities, const Pairs& blocks, bool gather, double smooth = 0) {
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities, blocks))), 0);
    const LayerStates layers(document);
    ConversionWarnings warnings;
    TranslateContext context;
    context.AllGeometry = true;
    context.Layers = &layers;
    context.Warnings = &warnings;
    MeshGathering gathering(smooth);
    if (gather) context.Gathering = &gathering;
    auto body = [&](DxfEntity entity) {
        std::string text;
        for (; entity; entity = entity.NextEntity()) {
            std::int32_t last = 0;
            if (AppendEntity(text, context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2,
                             last, 0, 0, entity))
                text += "\r\n";
        }
        if (gather) gathering.Write(text, context, 2, "\r\n");
        return text;
    };
    Unions unions;
    std::ptrdiff_t at = 0;
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock(), ++at) {
        context.EnterBlock(at);
        unions.bodies.push_back(body(block.FirstEntity()));
    }
    context.EnterBlock(-1);
    unions.bodies.push_back(body(document.FirstEntity()));
    EXPECT_EQ(warnings.SkippedEntities(), 0u);
    return unions;
}

// Every "<a, b, c>" of a text, in order.
std::vector<Vec3> Vectors(std::string_view text) {
    std::vector<Vec3> vectors;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        const std::size_t end = text.find('>', at);
        double v[3] = {0, 0, 0};
        std::size_t from = at + 1;
        for (int i = 0; i < 3; ++i) {
            const std::size_t to = i < 2 ? text.find(',', from) : end;
            std::string_view piece = text.substr(from, to - from);
            while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
            v[i] = NumberTextValue(piece).value_or(NAN);
            from = to + 1;
        }
        vectors.push_back({v[0], v[1], v[2]});
    }
    return vectors;
}

// The sections of a mesh2's text.
struct Mesh2 {
    std::vector<Vec3> vertices, normals, faces, normalIndices;
};

Mesh2 ReadMesh2(std::string_view text) {
    auto section = [text](std::string_view name) {
        const std::size_t at = text.find(name);
        if (at == std::string_view::npos) return std::vector<Vec3>();
        return Vectors(text.substr(at, text.find('}', at) - at));
    };
    return {section("vertex_vectors"), section("normal_vectors"), section("face_indices"),
            section("normal_indices")};
}

std::string Key(Vec3 p) { return Num(p.x) + " " + Num(p.y) + " " + Num(p.z); }

// What the objects of one texture draw: their corners, their triangles'
// count and area.
struct Surface {
    std::set<std::string> points;
    std::size_t triangles = 0;
    double area = 0;
    void Add(Vec3 a, Vec3 b, Vec3 c) {
        for (Vec3 p : {a, b, c}) points.insert(Key(p));
        ++triangles;
        area += Length(Cross(b - a, c - a)) / 2;
    }
};

struct Drawn {
    std::map<std::string, Surface> byClause;
    // Objects written: mesh2, other surfaces, inserts; and the normal
    // indices of the meshes.
    std::size_t meshes = 0, others = 0, inserts = 0, normalIndices = 0;
    // Vertices of a mesh2 at the point of another of the same mesh.
    std::size_t repeatedVertices = 0;
};

// Reads one union body back: each line an object, its clause from the
// texture or material line to its closing brace.
Drawn Read(const std::string& body) {
    Drawn drawn;
    for (std::size_t at = 0; at < body.size();) {
        const std::size_t end = body.find("\r\n", at);
        const std::string object = body.substr(at, end - at);
        at = end + 2;
        if (object.empty()) continue;
        std::size_t clauseAt = std::string::npos;
        for (const char* word : {"   texture {", "   material {"})
            for (std::size_t found = object.find(word); found != std::string::npos;
                 found = object.find(word, found + 1))
                if (found > 0 && (object[found - 1] == '\r' || object[found - 1] == '\n'))
                    clauseAt = found;
        const std::string geometry = object.substr(0, clauseAt);
        const std::string clause = clauseAt == std::string::npos
                                       ? ""
                                       : object.substr(clauseAt, object.size() - 3 - clauseAt);
        Surface& surface = drawn.byClause[clause];
        // Polygon meshes are written without indentation.
        const std::size_t start = geometry.find_first_not_of(' ');
        const std::string kind = geometry.substr(start, geometry.find(' ', start) - start);
        if (kind == "mesh2") {
            ++drawn.meshes;
            const Mesh2 mesh = ReadMesh2(geometry);
            drawn.normalIndices += mesh.normalIndices.size();
            std::set<std::string> points;
            for (const Vec3& p : mesh.vertices)
                drawn.repeatedVertices += !points.insert(Key(p)).second;
            EXPECT_TRUE(mesh.normalIndices.empty() ||
                        mesh.normalIndices.size() == mesh.faces.size());
            for (const Vec3& f : mesh.faces)
                surface.Add(mesh.vertices.at(std::size_t(f.x)), mesh.vertices.at(std::size_t(f.y)),
                            mesh.vertices.at(std::size_t(f.z)));
            continue;
        }
        if (kind == "object") {
            ++drawn.inserts;
            continue;
        }
        ++drawn.others;
        std::vector<Vec3> points = Vectors(geometry);
        if (kind == "polygon") {
            // A corner written twice in a row (a triangle's fourth) counts once.
            std::vector<Vec3> distinct;
            for (const Vec3& p : points)
                if (distinct.empty() || Key(p) != Key(distinct.back())) distinct.push_back(p);
            points = distinct;
            if (Key(points.back()) == Key(points.front())) points.pop_back();
            for (std::size_t k = 1; k + 1 < points.size(); ++k)
                surface.Add(points[0], points[k], points[k + 1]);
        } else if (kind == "triangle" || kind == "mesh") {
            // Smooth triangles give each corner's normal after its point.
            const std::size_t step = geometry.find("smooth_triangle") != std::string::npos ? 2 : 1;
            std::vector<Vec3> corners;
            for (std::size_t k = 0; k < points.size(); k += step) corners.push_back(points[k]);
            for (std::size_t k = 0; k + 2 < corners.size(); k += 3)
                surface.Add(corners[k], corners[k + 1], corners[k + 2]);
        }
    }
    return drawn;
}

Pairs Face(const char* layer, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Pairs extra = {}) {
    Pairs pairs = {{0, "3DFACE"}, {8, layer}};
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    const Vec3 corners[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k)
        pairs.insert(pairs.end(), {{10 + k, Num(corners[k].x)},
                                   {20 + k, Num(corners[k].y)},
                                   {30 + k, Num(corners[k].z)}});
    return pairs;
}

Pairs Square(const char* layer, double z, Pairs extra = {}) {
    return Face(layer, {0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}, std::move(extra));
}

// A polygon mesh on layer WALLS of M x N vertices, vertex (i, j) at
// `point(i, j)` counted from 0, with the flags `flags` (16, and 1 for closed
// in M, 32 for closed in N); smooth when the extended data says so.
template <class Point>
Pairs GridMesh(int m, int n, int flags, bool smooth, const Point& point) {
    Pairs pairs = {{0, "POLYLINE"},
                   {8, "WALLS"},
                   {66, "1"},
                   {70, std::to_string(flags)},
                   {71, std::to_string(m)},
                   {72, std::to_string(n)},
                   {1001, "VANTOREL"},
                   {1070, smooth ? "1" : "0"}};
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const Vec3 p = point(i, j);
            pairs.insert(pairs.end(), {{0, "VERTEX"},
                                       {8, "WALLS"},
                                       {10, Num(p.x)},
                                       {20, Num(p.y)},
                                       {30, Num(p.z)},
                                       {70, "64"}});
        }
    pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "WALLS"}});
    return pairs;
}

// A polygon mesh round the z axis (closed in N), rows along z; with
// `repeatFirst` its last column is its first again, as some exporters
// close a surface, and it is left open.
Pairs PolygonMesh(int m, int n, bool smooth, bool repeatFirst = false) {
    const int around = repeatFirst ? n - 1 : n;
    return GridMesh(m, n, repeatFirst ? 16 : 48, smooth, [around](int i, int j) {
        const double angle = 2 * std::numbers::pi * (j % around) / around;
        return Vec3{std::cos(angle), std::sin(angle), double(i)};
    });
}

// A polyface mesh of `points` and faces of up to four corners counted from
// 1 (negative: the edge leaving the corner is invisible).
Pairs Polyface(const char* layer, const std::vector<Vec3>& points,
               const std::vector<std::vector<int>>& faces) {
    Pairs pairs = {{0, "POLYLINE"},
                   {8, layer},
                   {66, "1"},
                   {70, "64"},
                   {71, std::to_string(points.size())},
                   {72, std::to_string(faces.size())}};
    for (const Vec3& p : points)
        pairs.insert(pairs.end(), {{0, "VERTEX"},
                                   {8, layer},
                                   {10, Num(p.x)},
                                   {20, Num(p.y)},
                                   {30, Num(p.z)},
                                   {70, "192"}});
    for (const std::vector<int>& face : faces) {
        pairs.insert(pairs.end(),
                     {{0, "VERTEX"}, {8, layer}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}});
        for (std::size_t k = 0; k < face.size(); ++k)
            pairs.push_back({71 + static_cast<int>(k), std::to_string(face[k])});
    }
    pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, layer}});
    return pairs;
}

// A polyface grid of (n + 1) x (n + 1) points in the plane z = 0, quads
// between them, with its first row of points written a second time for the
// quads along it to use (an exporter's seam): a part large enough to be
// taken into its mesh whole.
Pairs LargePolyface(const char* layer, int n) {
    std::vector<Vec3> points;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) points.push_back({double(i), double(j), 0});
    const int seam = static_cast<int>(points.size());
    for (int j = 0; j <= n; ++j) points.push_back({0, double(j), 0});
    auto at = [&](int i, int j) { return i == 0 ? seam + j + 1 : i * (n + 1) + j + 1; };
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    return Polyface(layer, points, faces);
}

struct GatherCase {
    const char* name;
    Pairs entities;
    Pairs blocks;
};

std::vector<GatherCase> GatherCases() {
    const Pairs block = Concat(
        {{{0, "BLOCK"}, {2, "PART"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "PART"}},
         Square("0", 0),
         Square("WALLS", 1),
         Square("0", 2, {{62, "5"}}),
         {{0, "ENDBLK"}}});
    const Pairs insert = {{0, "INSERT"}, {8, "WALLS"}, {2, "PART"}, {10, "0"}, {20, "0"}};
    const Pairs solid = {{0, "SOLID"}, {8, "WALLS"}, {39, "2"}, {10, "0"}, {20, "0"}, {11, "2"},
                         {21, "0"},    {12, "0"},    {22, "1"}, {13, "2"}, {23, "1"}};
    const Pairs flatSolid = {{0, "SOLID"}, {8, "0"},  {10, "5"}, {20, "0"}, {11, "6"},
                             {21, "0"},    {12, "5"}, {22, "1"}, {13, "5"}, {23, "1"}};
    const Pairs thickLine = {{0, "LINE"}, {8, "WALLS"}, {39, "1.5"}, {10, "0"},
                             {20, "3"},   {11, "4"},    {21, "3"}};
    return {
        {"two layers, interleaved",
         Concat({Square("WALLS", 0), Square("0", 1), Square("WALLS", 2), Square("0", 3)}),
         {}},
        {"entity colours beside the layer's",
         Concat({Square("WALLS", 0, {{62, "3"}}), Square("WALLS", 1), Square("0", 2, {{62, "3"}}),
                 Square("WALLS", 3, {{420, "16711935"}})}),
         {}},
        {"a block inserted twice", Concat({insert, insert, Square("WALLS", 5)}), block},
        {"faces that are not planar, and triangles",
         Concat({Face("WALLS", {0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}),
                 Face("WALLS", {0, 0, 3}, {2, 0, 3}, {2, 2, 4}, {2, 2, 4}),
                 Face("0", {0, 0, 1}, {1, 0, 2}, {1, 1, 1}, {0, 1, 2.5})}),
         {}},
        {"SOLID with thickness, flat SOLID, thick LINE", Concat({solid, flatSolid, thickLine}), {}},
        {"smooth and flat polygon meshes",
         Concat({PolygonMesh(3, 6, true), PolygonMesh(2, 5, false)}),
         {}},
        {"a large part first, then faces on its corners and another large part",
         Concat({LargePolyface("WALLS", 64), Square("WALLS", 0), LargePolyface("WALLS", 64)}),
         {}},
        // 4,160 vertices: mesh enough to be left in the drawing until written.
        {"a large flat polygon mesh alone", PolygonMesh(64, 65, false), {}},
        {"a large flat polygon mesh whose seam repeats, then a face on its layer",
         Concat({PolygonMesh(64, 65, false, true),
                 Face("WALLS", {1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0})}),
         {}},
        {"polyface mesh of quads and triangles",
         Polyface("WALLS", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}},
                  {{1, 2, 3, 4}, {1, -2, 5}, {4, 3, 5, 0}}),
         {}},
    };
}

TEST(Gathering, EachTexturesMeshHoldsTheTrianglesTheSeparateObjectsHeld) {
    for (const GatherCase& c : GatherCases()) {
        SCOPED_TRACE(c.name);
        const Unions separate = Translate(c.entities, c.blocks, false);
        const Unions gathered = Translate(c.entities, c.blocks, true);
        ASSERT_EQ(separate.bodies.size(), gathered.bodies.size());
        for (std::size_t u = 0; u < separate.bodies.size(); ++u) {
            const Drawn before = Read(separate.bodies[u]), after = Read(gathered.bodies[u]);
            std::size_t textures = 0;
            for (const auto& [clause, surface] : before.byClause) {
                SCOPED_TRACE(clause);
                if (surface.triangles == 0) continue;  // inserts
                ++textures;
                ASSERT_TRUE(after.byClause.count(clause));
                const Surface& mesh = after.byClause.at(clause);
                EXPECT_EQ(mesh.triangles, surface.triangles);
                EXPECT_NEAR(mesh.area, surface.area, 1e-9 * surface.area);
                EXPECT_EQ(mesh.points, surface.points);
            }
            EXPECT_GT(textures, 0u);
            // One mesh a texture and no surface of its own beside them,
            // its faces sharing their corners.
            EXPECT_EQ(after.meshes, textures);
            EXPECT_EQ(after.repeatedVertices, 0u);
            EXPECT_EQ(after.others, 0u);
            EXPECT_EQ(after.inserts, before.inserts);
            // Smooth triangles keep their normals.
            const bool smooth = separate.bodies[u].find("smooth_triangle") != std::string::npos;
            EXPECT_EQ(after.normalIndices > 0, smooth);
        }
    }
}

// A large flat polygon mesh is not held while its union is translated but
// written from the drawing at the union's end: the text, and the extent,
// are those the mesh made whole would have, whichever way it is closed,
// with triangles that show nothing among the others, and shifted.
TEST(Gathering, ALargeFlatPolygonMeshIsWrittenFromTheDrawingAsWhole) {
    const auto wavy = [](int i, int j) {
        return Vec3{0.25 * j, 0.5 * i, 0.1 * ((i * j) % 7) - 0.3};
    };
    const auto pinched = [&wavy](int i, int j) { return i == 0 ? Vec3{1, 2, 3} : wavy(i, j); };
    struct Case {
        const char* name;
        Pairs mesh;
        std::size_t triangles;
        Vec3 offset;
    };
    // 64 x 65 vertices: 63 x 64 cells, 64 more on the M seam, 63 on the N
    // seam and the corner. The row of one point leaves one triangle of each
    // cell along it, two on the seams.
    const Case cases[] = {
        {"open", GridMesh(64, 65, 16, false, wavy), 2 * 63 * 64, {}},
        {"closed in M", GridMesh(64, 65, 17, false, wavy), 2 * 64 * 64, {}},
        {"closed in N", GridMesh(65, 64, 48, false, wavy), 2 * 64 * 64, {}},
        {"closed both ways", GridMesh(64, 65, 49, false, wavy), 2 * 64 * 65, {}},
        {"first row one point, closed both ways",
         GridMesh(64, 65, 49, false, pinched),
         2 * 64 * 65 - 2 * 65,
         {}},
        {"shifted", GridMesh(64, 65, 49, false, wavy), 2 * 64 * 65, {1000, -2000, 3}},
    };
    auto same = [](Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfDocument document;
        ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(c.mesh, {}))), 0);
        const DxfEntity entity = document.FirstEntity();
        const MeshGathering gathering;
        const char* failure = nullptr;
        const std::unique_ptr<DeferredMesh> part = detail::DeferGridMesh(
            gathering, entity.FirstGroup(), entity.FirstExtDataGroup(), entity, failure);
        ASSERT_EQ(failure, nullptr);
        ASSERT_TRUE(part);
        auto write = [&c](const auto& how, Extent& extent) {
            TranslateContext context;
            context.Offset = c.offset;
            context.Written = &extent;
            std::string text = "before ";
            EXPECT_TRUE(how(text, context));
            return text;
        };
        Extent streamedExtent, wholeExtent;
        const std::string streamed =
            write([&](std::string& out,
                      TranslateContext& context) { return AppendMesh2(out, context, 2, *part); },
                  streamedExtent);
        TriangleMesh whole = part->Make();
        const std::size_t triangles = whole.triangles.size();
        const std::string expected = write(
            [&](std::string& out, TranslateContext& context) {
                return AppendMesh2(out, context, 2, std::move(whole));
            },
            wholeExtent);
        EXPECT_TRUE(streamed == expected);  // megabytes: not printed
        EXPECT_EQ(streamed.size(), expected.size());
        EXPECT_EQ(ReadMesh2(streamed).faces.size(), triangles);
        EXPECT_TRUE(same(streamedExtent.min, wholeExtent.min));
        EXPECT_TRUE(same(streamedExtent.max, wholeExtent.max));
        EXPECT_EQ(triangles, c.triangles);
        // A drawing of the mesh alone gathers it this way.
        if (same(c.offset, {})) {
            const std::string body = Translate(c.mesh, {}, true).bodies.back();
            EXPECT_EQ(body.compare(0, streamed.size() - 7, streamed, 7), 0);
        }
    }
}

// A union whose text is thrown away (the block files of an earlier
// conversion) still gives the extent every vertex of a deferred mesh.
TEST(Gathering, ADiscardedDeferredMeshStillGivesItsExtent) {
    const Pairs mesh = GridMesh(64, 65, 16, false, [](int i, int j) {
        return Vec3{0.25 * j, 0.5 * i, i - 10.0};
    });
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(mesh, {}))), 0);
    const DxfEntity entity = document.FirstEntity();
    MeshGathering gathering;
    const char* failure = nullptr;
    std::unique_ptr<DeferredMesh> part = detail::DeferGridMesh(
        gathering, entity.FirstGroup(), entity.FirstExtDataGroup(), entity, failure);
    ASSERT_TRUE(part);
    gathering.Take(std::move(part));
    gathering.Commit("");
    Extent extent;
    TranslateContext context;
    context.Written = &extent;
    gathering.Discard(context);
    EXPECT_EQ(extent.min.x, 0);
    EXPECT_EQ(extent.max.x, 16);
    EXPECT_EQ(extent.min.y, 0);
    EXPECT_EQ(extent.max.y, 31.5);
    EXPECT_EQ(extent.min.z, -10);
    EXPECT_EQ(extent.max.z, 53);
    EXPECT_TRUE(gathering.Empty());
}

// The one mesh2 of a drawing translated and gathered.
Mesh2 GatheredMesh(const Pairs& entities, double smooth) {
    const Unions unions = Translate(entities, {}, true, smooth);
    const std::string& body = unions.bodies.back();
    EXPECT_EQ(body.find("mesh2"), body.rfind("mesh2"));
    return ReadMesh2(body);
}

bool Parallel(Vec3 a, Vec3 b) { return std::abs(Dot(a, b)) > 0.9999 * Length(a) * Length(b); }

// A large part alone in its mesh is welded when smoothing needs its seams
// closed: the seam's points are one, and the plane's normals all upright.
TEST(Smoothing, ALargePartAloneIsWeldedAcrossItsSeam) {
    const int n = 64;
    const Mesh2 mesh = GatheredMesh(LargePolyface("WALLS", n), 30);
    EXPECT_EQ(mesh.vertices.size(), std::size_t((n + 1) * (n + 1)));
    EXPECT_EQ(mesh.faces.size(), std::size_t(2 * n * n));
    ASSERT_EQ(mesh.normalIndices.size(), mesh.faces.size());
    for (const Vec3& normal : mesh.normals) EXPECT_TRUE(Parallel(normal, {0, 1, 0}));
}

// A fold of two unit squares at a right angle along the y axis, with the
// fold's edge drawn invisible or not, as polyface faces and as 3DFACEs.
TEST(Smoothing, AnInvisibleEdgeNeverCreasesAVisibleOneSharperThanTheAngleDoes) {
    const std::vector<Vec3> points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                      {1, 0, 0}, {0, 1, 1}, {0, 0, 1}};
    const struct {
        const char* name;
        Pairs entities;
        bool invisible;
    } cases[] = {
        {"polyface, fold visible", Polyface("WALLS", points, {{1, 2, 3, 4}, {2, 1, 6, 5}}), false},
        {"polyface, fold invisible", Polyface("WALLS", points, {{-1, 2, 3, 4}, {-2, 1, 6, 5}}),
         true},
        {"3DFACEs, fold visible",
         Concat({Face("WALLS", points[0], points[1], points[2], points[3]),
                 Face("WALLS", points[1], points[0], points[5], points[4])}),
         false},
        {"3DFACEs, fold invisible",
         Concat({Face("WALLS", points[0], points[1], points[2], points[3], {{70, "1"}}),
                 Face("WALLS", points[1], points[0], points[5], points[4], {{70, "1"}})}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh2 mesh = GatheredMesh(c.entities, 30);
        ASSERT_EQ(mesh.faces.size(), 4u);
        ASSERT_EQ(mesh.normalIndices.size(), 4u);
        // The normals at each end of the fold, per triangle that has it.
        std::map<std::string, std::map<std::string, Vec3>> normalsAt;
        for (std::size_t t = 0; t < 4; ++t) {
            const double corner[3] = {mesh.faces[t].x, mesh.faces[t].y, mesh.faces[t].z};
            const double normal[3] = {mesh.normalIndices[t].x, mesh.normalIndices[t].y,
                                      mesh.normalIndices[t].z};
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = mesh.vertices.at(std::size_t(corner[k]));
                const Vec3 n = mesh.normals.at(std::size_t(normal[k]));
                if (p.x == 0 && p.y == 0)  // written x, z, y: the fold is x = 0, z = 0
                    normalsAt[Key(p)][Key(n)] = n;
            }
        }
        ASSERT_EQ(normalsAt.size(), 2u);
        for (const auto& [point, normals] : normalsAt) {
            EXPECT_EQ(normals.size(), c.invisible ? 1u : 2u) << point;
            // Smoothed across the fold: halfway between its faces.
            const Vec3 n = normals.begin()->second;
            if (c.invisible) {
                EXPECT_TRUE(Parallel(n, {1, 1, 0}) || Parallel(n, {1, -1, 0}))
                    << point << ": " << Key(n);
            }
        }
    }
}

// A sphere of radius 1 round the origin as a polyface of quads (triangles
// at the poles), `segments` round and half as many from pole to pole.
Pairs FacetedSphere(int segments) {
    const int rings = segments / 2;
    std::vector<Vec3> points = {{0, 0, -1}, {0, 0, 1}};
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double polar = std::numbers::pi * i / rings,
                         around = 2 * std::numbers::pi * j / segments;
            points.push_back({std::sin(polar) * std::cos(around),
                              std::sin(polar) * std::sin(around), -std::cos(polar)});
        }
    auto at = [segments](int ring, int j) { return 3 + (ring - 1) * segments + (j % segments); };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < segments; ++j) {
        faces.push_back({1, at(1, j + 1), at(1, j)});
        faces.push_back({2, at(rings - 1, j), at(rings - 1, j + 1)});
        for (int i = 1; i + 1 < rings; ++i)
            faces.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    }
    return Polyface("WALLS", points, faces);
}

// A closed cylinder of radius 1 along z from -1 to 1: side quads and caps
// as fans round their centres.
Pairs FacetedCylinder(int segments) {
    std::vector<Vec3> points = {{0, 0, -1}, {0, 0, 1}};
    for (int j = 0; j < segments; ++j) {
        const double around = 2 * std::numbers::pi * j / segments;
        points.push_back({std::cos(around), std::sin(around), -1});
        points.push_back({std::cos(around), std::sin(around), 1});
    }
    auto bottom = [segments](int j) { return 3 + 2 * (j % segments); };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < segments; ++j) {
        faces.push_back({bottom(j), bottom(j + 1), bottom(j + 1) + 1, bottom(j) + 1});
        faces.push_back({1, bottom(j + 1), bottom(j)});
        faces.push_back({2, bottom(j) + 1, bottom(j + 1) + 1});
    }
    return Polyface("WALLS", points, faces);
}

TEST(Smoothing, ACylindersCapsKeepTheirEdges) {
    const Mesh2 mesh = GatheredMesh(FacetedCylinder(24), 30);
    ASSERT_EQ(mesh.normalIndices.size(), mesh.faces.size());
    std::size_t caps = 0, sides = 0;
    for (std::size_t t = 0; t < mesh.faces.size(); ++t) {
        const double corner[3] = {mesh.faces[t].x, mesh.faces[t].y, mesh.faces[t].z};
        const double normal[3] = {mesh.normalIndices[t].x, mesh.normalIndices[t].y,
                                  mesh.normalIndices[t].z};
        // Written x, z, y: the cylinder's axis is POV-Ray's y.
        const bool cap = mesh.vertices.at(std::size_t(corner[0])).y ==
                             mesh.vertices.at(std::size_t(corner[1])).y &&
                         mesh.vertices.at(std::size_t(corner[1])).y ==
                             mesh.vertices.at(std::size_t(corner[2])).y;
        (cap ? caps : sides) += 1;
        for (int k = 0; k < 3; ++k) {
            const Vec3 n = mesh.normals.at(std::size_t(normal[k]));
            if (cap) {
                EXPECT_TRUE(Parallel(n, {0, 1, 0})) << Key(n);
            } else {
                // Round the side: across the axis, pointing along the corner.
                const Vec3 p = mesh.vertices.at(std::size_t(corner[k]));
                EXPECT_NEAR(n.y, 0, 1e-12) << Key(n);
                EXPECT_TRUE(Parallel(n, {p.x, 0, p.z})) << Key(n) << " at " << Key(p);
            }
        }
    }
    EXPECT_EQ(caps, 48u);
    EXPECT_EQ(sides, 48u);
}

// The share of pixels that differ by more than `levels` in a channel,
// among all of them or, `inside`, among those that both pictures cover
// (the background is black).
double Differing(const test::Image& a, const test::Image& b, int levels = 16, bool inside = false) {
    EXPECT_EQ(a.rgb.size(), b.rgb.size());
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1;
    std::size_t differ = 0, counted = 0;
    for (std::size_t k = 0; k < a.rgb.size(); k += 3) {
        int most = 0;
        bool coverA = false, coverB = false;
        for (std::size_t c = 0; c < 3; ++c) {
            most = std::max(most, std::abs(a.rgb[k + c] - b.rgb[k + c]));
            coverA = coverA || a.rgb[k + c] > 0;
            coverB = coverB || b.rgb[k + c] > 0;
        }
        if (inside && !(coverA && coverB)) continue;
        ++counted;
        differ += most > levels;
    }
    return counted ? double(differ) / double(counted) : 1;
}

// Renders `objects` (a union body, or any object text) lit from the upper
// left, seen from above the x axis.
test::Image Render(const test::TempFolder& folder, const std::string& name,
                   const std::string& objects) {
    folder.Write(
        name + ".pov",
        "#declare WALLS = texture { pigment { color rgb <1, 0.8, 0.6> } }\n"
        "camera { orthographic location <0, 2.5, -5> look_at <0, 0, 0> right 3.2*x up 2.4*y }\n"
        "light_source { <-10, 10, -10> color rgb 1 }\n"
        "union {\n" +
            objects + "\n}\n");
    const test::Rendering rendering =
        test::RenderScene(folder.Path(), name + ".pov", name + ".ppm", 160, 120);
    EXPECT_TRUE(rendering.ok) << rendering.output;
    return test::ReadPpm(folder.File(name + ".ppm"));
}

TEST(Smoothing, FacetedSphereAndCylinderRenderCloseToPovRaysOwn) {
    if (!test::HavePovRay()) GTEST_SKIP() << "POV-Ray is not installed";
    const test::TempFolder folder;
    const struct {
        const char* name;
        Pairs faceted;
        const char* own;
    } cases[] = {
        {"sphere", FacetedSphere(24), "sphere { <0, 0, 0>, 1 texture { WALLS } }"},
        {"cylinder", FacetedCylinder(24),
         "cylinder { <0, -1, 0>, <0, 1, 0>, 1 texture { WALLS } }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Image own = Render(folder, std::string(c.name) + "-own", c.own);
        const test::Image flat = Render(folder, std::string(c.name) + "-flat",
                                        Translate(c.faceted, {}, true).bodies.back());
        const test::Image smooth = Render(folder, std::string(c.name) + "-smooth",
                                          Translate(c.faceted, {}, true, 30).bodies.back());
        // The shading inside the outline, where facets show; the outline
        // itself is the facets' whatever the normals.
        const double flatShare = Differing(own, flat, 4, true),
                     smoothShare = Differing(own, smooth, 4, true);
        std::cout << c.name << ": pixels inside differing from POV-Ray's own, faceted " << flatShare
                  << ", smooth " << smoothShare << ", all pixels, smooth " << Differing(own, smooth)
                  << "\n";
        EXPECT_LT(smoothShare, 0.06);
        EXPECT_LT(smoothShare, flatShare / 4);
        EXPECT_LT(Differing(own, smooth), 0.02);
    }
}

TEST(Gathering, TheGatheredSceneDrawsThePictureOfTheSeparateObjects) {
    if (!test::HavePovRay()) GTEST_SKIP() << "POV-Ray is not installed";
    const test::TempFolder folder;
    Pairs all;
    for (const GatherCase& c : GatherCases())
        if (c.blocks.empty()) all = Concat({all, c.entities});
    // A SOLID whose corners cross, drawn as POV-Ray fills its polygon.
    all = Concat({all,
                  {{0, "SOLID"},
                   {8, "WALLS"},
                   {10, "-2"},
                   {20, "-1"},
                   {11, "-1"},
                   {21, "-1"},
                   {12, "-2"},
                   {22, "0"},
                   {13, "-1"},
                   {23, "0"}}});
    const std::string layers = "#declare WALLS = texture { pigment { color rgb <1, 0.8, 0.6> } }\n";
    const test::Image separate =
        Render(folder, "separate", Translate(all, {}, false).bodies.back());
    const test::Image gathered = Render(folder, "gathered", Translate(all, {}, true).bodies.back());
    // The picture is not empty, and the same.
    std::size_t lit = 0;
    for (std::uint8_t v : gathered.rgb) lit += v > 0;
    EXPECT_GT(lit, gathered.rgb.size() / 20);
    EXPECT_LE(Differing(separate, gathered), 0.005);
}

}  // namespace
}  // namespace vantorel
