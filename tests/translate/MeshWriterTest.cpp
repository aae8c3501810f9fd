#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "reader/ValueText.h"
#include "support/DrawingText.h"
#include "support/PovRay.h"
#include "translate/meshes/MeshCells.h"
#include "translate/meshes/MeshWriter.h"

namespace vantorel {
namespace {

using test::Pairs;

// ---------------------------------------------------------------------------
// Drawings with one polygon mesh.

struct Vertex {
    std::string x, y, z;
    std::string flags = "64";  // a 3D polygon mesh vertex
    std::string type = "VERTEX";
};

struct MeshSpec {
    std::string m = "2", n = "2";
    std::string flags = "16";
    std::optional<std::string> smooth = "1";  // none: no extended data at all
    bool extendedDataWithout1070 = false;
    std::vector<Vertex> vertices;
    bool seqend = true;
};

std::string Shortest(double value) {
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::vector<Vertex> Vertices(const std::vector<std::array<double, 3>>& points) {
    std::vector<Vertex> vertices;
    for (const auto& p : points)
        vertices.push_back({Shortest(p[0]), Shortest(p[1]), Shortest(p[2])});
    return vertices;
}

Pairs MeshEntities(const MeshSpec& spec) {
    Pairs pairs = {{0, "POLYLINE"}, {5, "2A"},   {8, "0"},         {66, "1"},    {10, "0.0"},
                   {20, "0.0"},     {30, "0.0"}, {70, spec.flags}, {71, spec.m}, {72, spec.n}};
    if (spec.smooth) {
        pairs.push_back({1001, "VANTOREL"});
        pairs.push_back({1000, "mesh"});
        pairs.push_back({1070, *spec.smooth});
    } else if (spec.extendedDataWithout1070) {
        pairs.push_back({1001, "VANTOREL"});
        pairs.push_back({1000, "mesh"});
    }
    for (const Vertex& v : spec.vertices) {
        pairs.insert(pairs.end(), {{0, v.type}, {8, "0"}, {10, v.x}, {20, v.y}, {30, v.z}});
        if (!v.flags.empty()) pairs.push_back({70, v.flags});
    }
    if (spec.seqend) pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "0"}});
    // Something after the mesh, which must not be read as part of it.
    pairs.insert(pairs.end(), {{0, "LINE"}, {8, "0"}, {10, "5"}, {20, "5"}, {30, "5"}});
    return pairs;
}

struct MeshResult {
    const char* reason = nullptr;
    std::string text;  // what AppendMesh added
};

MeshResult RunMesh(const MeshSpec& spec) {
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(MeshEntities(spec)))), kReadOk);
    const DxfEntity polyline = document.FirstEntity();
    const std::string prefix = "earlier entities\r";
    std::string out = prefix;
    MeshResult result;
    result.reason = AppendMesh(out, polyline.FirstGroup(), polyline.FirstExtDataGroup(), polyline);
    EXPECT_EQ(out.substr(0, prefix.size()), prefix);
    result.text = out.substr(prefix.size());
    // WriteMesh gives the same text alone, or nothing.
    EXPECT_EQ(WriteMesh(polyline.FirstGroup(), polyline.FirstExtDataGroup(), polyline),
              result.reason ? std::string() : result.text);
    if (result.reason) {
        EXPECT_EQ(out, prefix) << "a failed mesh leaves the text as it was";
    }
    return result;
}

// ---------------------------------------------------------------------------
// A reference written straight from the rules, kept apart from the
// implementation: the full cell grid with its zero border, the corner normals
// cell by cell from the table, the text piece by piece, and the corner quad
// of a mesh closed both ways.

namespace ref {

struct P {
    double x = 0, y = 0, z = 0;
};
struct Cell {
    P c1, c2, c3, c4, face;
};

P Minus(const P& a, const P& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

P FaceNormal(const Cell& cell) {
    const P u = Minus(cell.c2, cell.c1), v = Minus(cell.c3, cell.c1);
    P n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float s = static_cast<float>(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) / 10);
    if (s > 0) n = {n.x / s, n.y / s, n.z / s};
    return n;
}

P Mean(const P& a, const P& b, const P& c, const P& d) {
    return {(((a.x + b.x) + c.x) + d.x) / 4, (((a.y + b.y) + c.y) + d.y) / 4,
            (((a.z + b.z) + c.z) + d.z) / 4};
}

struct Mesh {
    int M, N;
    bool closedM, closedN, smooth;
    std::vector<P> vertices;  // row by row
};

std::string Text(const Mesh& mesh) {
    const int M = mesh.M, N = mesh.N;
    std::vector<P> vertex(1);  // position 0 holds nothing
    vertex.insert(vertex.end(), mesh.vertices.begin(), mesh.vertices.end());
    std::vector<std::vector<Cell>> grid(M + 1, std::vector<Cell>(N + 1));
    for (int i = 1; i <= M - 1; ++i)
        for (int j = 1; j <= N - 1; ++j) {
            Cell& cell = grid[i][j];
            cell.c1 = vertex[(i - 1) * N + j];
            cell.c2 = vertex[(i - 1) * N + j + 1];
            cell.c3 = vertex[i * N + j];
            cell.c4 = vertex[i * N + j + 1];
            if (mesh.smooth) cell.face = FaceNormal(cell);
        }
    auto row = [&](int r) {
        if (r == 0) return mesh.closedM ? M - 1 : 1;
        if (r == M) return mesh.closedM ? 1 : M - 1;
        return r;
    };
    auto column = [&](int c) {
        if (c == 0) return mesh.closedN ? N - 1 : 1;
        if (c == N) return mesh.closedN ? 1 : N - 1;
        return c;
    };
    auto cornerNormals = [&](int i, int j, P out[4]) {
        const int vertexOf[4][2] = {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}};
        const int cells[4][4][2] = {
            {{i - 1, j - 1}, {i - 1, j}, {i, j - 1}, {i, j}},
            {{i - 1, j}, {i - 1, j + 1}, {i, j}, {i, j + 1}},
            {{i, j - 1}, {i, j}, {i + 1, j - 1}, {i + 1, j}},
            {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}},
        };
        for (int k = 0; k < 4; ++k) {
            const int a = vertexOf[k][0], b = vertexOf[k][1];
            const bool meshCorner = (a == 1 || a == M) && (b == 1 || b == N);
            if (meshCorner && !mesh.closedM && !mesh.closedN) {
                out[k] = grid[i][j].face;  // the one cell there is this cell
                continue;
            }
            P f[4];
            for (int c = 0; c < 4; ++c)
                f[c] = grid[row(cells[k][c][0])][column(cells[k][c][1])].face;
            out[k] = Mean(f[0], f[1], f[2], f[3]);
        }
    };

    std::string text = "mesh {\r";
    auto corner = [&](const P& p, const P& n, bool seam) {
        text += "<" + NumberText(p.x) + "," + NumberText(p.z) + "," + NumberText(p.y);
        if (mesh.smooth)
            text += ">, <" + NumberText(n.x) + "," + NumberText(n.z) + "," + NumberText(n.y);
        text += seam ? ">" : "> ";
    };
    auto triangle = [&](const P& p1, const P& n1, const P& p2, const P& n2, const P& p3,
                        const P& n3, bool seam) {
        text += mesh.smooth ? "smooth_triangle { " : "triangle { ";
        corner(p1, n1, seam);
        text += ", ";
        corner(p2, n2, seam);
        text += ", ";
        corner(p3, n3, seam);
        text += "}";
        text += "\n";
    };
    for (int i = 1; i <= M - 1; ++i)
        for (int j = 1; j <= N - 1; ++j) {
            const Cell& cell = grid[i][j];
            P n[4];
            if (mesh.smooth) cornerNormals(i, j, n);
            triangle(cell.c1, n[0], cell.c2, n[1], cell.c3, n[2], false);
            triangle(cell.c2, n[1], cell.c3, n[2], cell.c4, n[3], false);
        }
    struct Quad {
        P c[4], n[4];
    };
    std::vector<Quad> seams;
    if (mesh.closedM)
        for (int j = 1; j <= N - 1; ++j) {
            const Cell &last = grid[M - 1][j], &first = grid[1][j];
            seams.push_back({{last.c3, last.c4, first.c1, first.c2},
                             {last.face, last.face, first.face, first.face}});
        }
    if (mesh.closedN)
        for (int i = 1; i <= M - 1; ++i) {
            const Cell &last = grid[i][N - 1], &first = grid[i][1];
            seams.push_back({{last.c2, first.c1, last.c4, first.c3},
                             {last.face, first.face, last.face, first.face}});
        }
    if (mesh.closedM && mesh.closedN)
        seams.push_back(
            {{vertex[M * N], vertex[(M - 1) * N + 1], vertex[N], vertex[1]},
             {grid[M - 1][N - 1].face, grid[M - 1][1].face, grid[1][N - 1].face, grid[1][1].face}});
    for (const Quad& q : seams) {
        triangle(q.c[0], q.n[0], q.c[1], q.n[1], q.c[2], q.n[2], true);
        triangle(q.c[1], q.n[1], q.c[2], q.n[2], q.c[3], q.n[3], true);
    }
    return text;
}

}  // namespace ref

// A mesh given by its points, both as a drawing and as the reference's input.
struct TestMesh {
    int M, N;
    bool closedM = false, closedN = false, smooth = true;
    std::vector<std::array<double, 3>> points;

    MeshSpec Spec() const {
        MeshSpec spec;
        spec.m = std::to_string(M);
        spec.n = std::to_string(N);
        spec.flags = std::to_string(16 + (closedM ? 1 : 0) + (closedN ? 32 : 0));
        spec.smooth = smooth ? "1" : "0";
        spec.vertices = Vertices(points);
        return spec;
    }
    std::string Reference() const {
        ref::Mesh mesh{M, N, closedM, closedN, smooth, {}};
        for (const auto& p : points) mesh.vertices.push_back({p[0], p[1], p[2]});
        return ref::Text(mesh);
    }
};

// A bumpy sheet: vertex (i, j) at x = j - 1, y = i - 1 and a height that
// differs from cell to cell, so that neighbouring face normals differ.
std::vector<std::array<double, 3>> Bumpy(int M, int N) {
    std::vector<std::array<double, 3>> points;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            points.push_back({double(j - 1), double(i - 1), 0.25 * ((i * 7 + j * 3) % 5) - 0.5});
    return points;
}

std::vector<std::array<double, 3>> Grid(int M, int N) {
    std::vector<std::array<double, 3>> points;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) points.push_back({double(j - 1), double(i - 1), 0.0});
    return points;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = text.find('\r') + 1;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The corners of a smooth triangle line: {point, normal} texts.
std::vector<std::pair<std::string, std::string>> SmoothCorners(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> corners;
    std::size_t at = 0;
    while ((at = line.find('<', at)) != std::string::npos) {
        std::size_t end = line.find('>', at);
        std::string point = line.substr(at, end - at + 1);
        at = line.find('<', end);
        end = line.find('>', at);
        corners.push_back({point, line.substr(at, end - at + 1)});
        at = end;
    }
    return corners;
}

// ---------------------------------------------------------------------------
// The cell arithmetic on its own.

TEST(MeshCellsTest, UnitSquareNormalCarriesTheSinglePrecisionScale) {
    MeshCell cell;
    cell.Corner1 = {0, 0, 0};
    cell.Corner2 = {1, 0, 0};
    cell.Corner3 = {0, 1, 0};
    cell.Corner4 = {5, 5, 5};  // takes no part
    ASSERT_TRUE(SetFaceNormal(cell));
    EXPECT_EQ(cell.FaceNormal.x, 0);
    EXPECT_EQ(cell.FaceNormal.y, 0);
    EXPECT_EQ(cell.FaceNormal.z, 1 / static_cast<double>(0.1f));
    EXPECT_EQ(NumberText(cell.FaceNormal.z), "9.99999985098839");
}

TEST(MeshCellsTest, CollinearCornersGiveTheZeroVector) {
    MeshCell cell;
    cell.Corner1 = {0, 0, 0};
    cell.Corner2 = {1, 1, 1};
    cell.Corner3 = {2, 2, 2};
    ASSERT_TRUE(SetFaceNormal(cell));
    EXPECT_EQ(cell.FaceNormal.x, 0);
    EXPECT_EQ(cell.FaceNormal.y, 0);
    EXPECT_EQ(cell.FaceNormal.z, 0);
}

TEST(MeshCellsTest, OverflowIsReported) {
    Point3D n;
    EXPECT_FALSE(ComputeFaceNormal({0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}, n));
    // n.z is 1e200, its square overflows.
    EXPECT_FALSE(ComputeFaceNormal({0, 0, 0}, {1e100, 0, 0}, {0, 1e100, 0}, n));
    // s = 1E+39 is beyond single precision.
    EXPECT_FALSE(ComputeFaceNormal({0, 0, 0}, {1e20, 0, 0}, {0, 1e20, 0}, n));
    EXPECT_TRUE(ComputeFaceNormal({0, 0, 0}, {1e15, 0, 0}, {0, 1e15, 0}, n));
    EXPECT_NEAR(n.z, 10, 1e-6);
}

TEST(MeshCellsTest, QuadCentreSumsInOrder) {
    const Point3D big{1e16, 0, 0}, one{1, 0, 0}, minusBig{-1e16, 0, 0};
    // ((1e16 + 1) + 1) + -1e16 is 0 in doubles; another order would give 2.
    EXPECT_EQ(QuadCentre(big, one, one, minusBig).x, 0);
    EXPECT_EQ(QuadCentre(big, minusBig, one, one).x, 0.5);
}

// Every cell that shares a vertex gets the same corner normal there, so the
// writer may compute it once per vertex: checked on every cell of random
// meshes, in all four closures, M and N of 2 included.
TEST(MeshCellsTest, CornerNormalsAreOneNormalPerVertex) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    for (int M : {2, 3, 5})
        for (int N : {2, 4})
            for (int closure = 0; closure < 4; ++closure) {
                MeshShape shape{M, N, (closure & 1) != 0, (closure & 2) != 0};
                std::vector<Point3D> faces(static_cast<std::size_t>((M - 1) * (N - 1)));
                for (Point3D& f : faces)
                    f = {coordinate(random), coordinate(random), coordinate(random)};
                const FaceNormals grid{faces.data(), shape};
                for (int i = 1; i < M; ++i)
                    for (int j = 1; j < N; ++j) {
                        Point3D normals[4];
                        CornerNormals(grid, i, j, normals);
                        const int vertex[4][2] = {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}};
                        for (int k = 0; k < 4; ++k) {
                            const Point3D v = VertexNormal(grid, vertex[k][0], vertex[k][1]);
                            EXPECT_EQ(normals[k].x, v.x);
                            EXPECT_EQ(normals[k].y, v.y);
                            EXPECT_EQ(normals[k].z, v.z);
                        }
                    }
            }
}

// M = 2, closed in M, open in N: both row replacements lead back to row 1,
// and the four mesh corners average four copies of one cell's normal.
TEST(MeshCellsTest, TwoRowsClosedInMAverageAtTheCorners) {
    const Point3D a{1, 2, 3}, b{0.1, 0.2, 0.3};
    const Point3D faces[] = {a, b};  // cells (1, 1) and (1, 2)
    const FaceNormals open{faces, {2, 3, false, false}}, closed{faces, {2, 3, true, false}};
    const Point3D atCornerOpen = VertexNormal(open, 1, 3),
                  atCornerClosed = VertexNormal(closed, 1, 3);
    EXPECT_EQ(atCornerOpen.x, b.x);
    const Point3D four = QuadCentre(b, b, b, b);
    EXPECT_EQ(atCornerClosed.x, four.x);
    EXPECT_EQ(atCornerClosed.y, four.y);
    // ((b + b) + b) + b is 4b exactly in round-to-nearest, so the mean of
    // four copies gives the normal back: the corner rule changes no byte.
    EXPECT_EQ(atCornerClosed.y, b.y);
    // An inner vertex of the edge row: the same open or closed.
    EXPECT_EQ(VertexNormal(open, 1, 2).z, VertexNormal(closed, 1, 2).z);
    EXPECT_EQ(VertexNormal(open, 2, 2).z, QuadCentre(a, b, a, b).z);
}

// ---------------------------------------------------------------------------
// The worked examples: 2 x 2 flat and smooth.

const std::vector<std::array<double, 3>> kUnitSquare = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

TEST(MeshWriterTest, PartFlatTwoByTwo) {
    MeshSpec spec;
    spec.smooth = "0";
    spec.vertices = Vertices(kUnitSquare);
    MeshResult result = RunMesh(spec);
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text,
              "mesh {\r"
              "triangle { <0,0,0> , <1,0,0> , <0,0,1> }\n"
              "triangle { <1,0,0> , <0,0,1> , <1,0,1> }\n");
}

TEST(MeshWriterTest, PartSmoothTwoByTwo) {
    MeshSpec spec;
    spec.smooth = "1";
    spec.vertices = Vertices(kUnitSquare);
    MeshResult result = RunMesh(spec);
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(
        result.text,
        "mesh {\r"
        "smooth_triangle { <0,0,0>, <0,9.99999985098839,0> , <1,0,0>, <0,9.99999985098839,0> , "
        "<0,0,1>, <0,9.99999985098839,0> }\n"
        "smooth_triangle { <1,0,0>, <0,9.99999985098839,0> , <0,0,1>, <0,9.99999985098839,0> , "
        "<1,0,1>, <0,9.99999985098839,0> }\n");
}

TEST(MeshWriterTest, SwitchValues) {
    MeshSpec spec;
    spec.vertices = Vertices(kUnitSquare);
    for (const char* on : {"1", "-2", "0.5", "True", "true"}) {
        spec.smooth = on;
        EXPECT_EQ(RunMesh(spec).text.find("mesh {\rsmooth_triangle"), 0u) << on;
    }
    for (const char* off : {"0", "False", "0.0"}) {
        spec.smooth = off;
        EXPECT_EQ(RunMesh(spec).text.find("mesh {\rtriangle"), 0u) << off;
    }
}

// ---------------------------------------------------------------------------
// 3 x 3 meshes: the seams, their order and the normals across closed edges.

// Flat and closed both ways, written out by hand: vertex (i, j) lies at
// x = j - 1, y = i - 1, so its text is <j-1,0,i-1>.
TEST(MeshWriterTest, ThreeByThreeFlatClosedBothWaysByHand) {
    TestMesh mesh{3, 3, true, true, false, Grid(3, 3)};
    MeshResult result = RunMesh(mesh.Spec());
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text,
              "mesh {\r"
              // cells (1, 1), (1, 2), (2, 1), (2, 2)
              "triangle { <0,0,0> , <1,0,0> , <0,0,1> }\n"
              "triangle { <1,0,0> , <0,0,1> , <1,0,1> }\n"
              "triangle { <1,0,0> , <2,0,0> , <1,0,1> }\n"
              "triangle { <2,0,0> , <1,0,1> , <2,0,1> }\n"
              "triangle { <0,0,1> , <1,0,1> , <0,0,2> }\n"
              "triangle { <1,0,1> , <0,0,2> , <1,0,2> }\n"
              "triangle { <1,0,1> , <2,0,1> , <1,0,2> }\n"
              "triangle { <2,0,1> , <1,0,2> , <2,0,2> }\n"
              // M seam, columns 1 and 2: row 3 back to row 1
              "triangle { <0,0,2>, <1,0,2>, <0,0,0>}\n"
              "triangle { <1,0,2>, <0,0,0>, <1,0,0>}\n"
              "triangle { <1,0,2>, <2,0,2>, <1,0,0>}\n"
              "triangle { <2,0,2>, <1,0,0>, <2,0,0>}\n"
              // N seam, rows 1 and 2: column 3 back to column 1
              "triangle { <2,0,0>, <0,0,0>, <2,0,1>}\n"
              "triangle { <0,0,0>, <2,0,1>, <0,0,1>}\n"
              "triangle { <2,0,1>, <0,0,1>, <2,0,2>}\n"
              "triangle { <0,0,1>, <2,0,2>, <0,0,2>}\n"
              // the corner quad: (3, 3), (3, 1), (1, 3), (1, 1)
              "triangle { <2,0,2>, <0,0,2>, <2,0,0>}\n"
              "triangle { <0,0,2>, <2,0,0>, <0,0,0>}\n");
}

TEST(MeshWriterTest, ThreeByThreeSmoothClosedBothWaysOnAPlane) {
    // Every face normal is the unit square's; their means print the same.
    TestMesh mesh{3, 3, true, true, true, Grid(3, 3)};
    MeshResult result = RunMesh(mesh.Spec());
    ASSERT_EQ(result.reason, nullptr);
    const std::string n = "<0,9.99999985098839,0>";
    const std::vector<std::string> lines = Lines(result.text);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0],
              "smooth_triangle { <0,0,0>, " + n + " , <1,0,0>, " + n + " , <0,0,1>, " + n + " }");
    EXPECT_EQ(lines[8],
              "smooth_triangle { <0,0,2>, " + n + ", <1,0,2>, " + n + ", <0,0,0>, " + n + "}");
    EXPECT_EQ(lines[17],
              "smooth_triangle { <0,0,2>, " + n + ", <2,0,0>, " + n + ", <0,0,0>, " + n + "}");
    EXPECT_EQ(result.text, mesh.Reference());
}

class ThreeByThreeSmooth : public ::testing::TestWithParam<int> {};

TEST_P(ThreeByThreeSmooth, MatchesTheReference) {
    const int closure = GetParam();
    TestMesh mesh{3, 3, (closure & 1) != 0, (closure & 2) != 0, true, Bumpy(3, 3)};
    MeshResult result = RunMesh(mesh.Spec());
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text, mesh.Reference());
    std::size_t expectedLines = 8 + (mesh.closedM ? 4 : 0) + (mesh.closedN ? 4 : 0) +
                                (mesh.closedM && mesh.closedN ? 2 : 0);
    EXPECT_EQ(Lines(result.text).size(), expectedLines);
}

std::string ClosureName(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"Open", "ClosedInM", "ClosedInN", "ClosedBothWays"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Closures, ThreeByThreeSmooth, ::testing::Values(0, 1, 2, 3), ClosureName);

// The corner normal of vertex (i, j) as the output writes it, read from the
// regular lines: cell (i', j') is on lines 2 (i'-1)(N-1) + 2 (j'-1) and +1.
std::string WrittenNormal(const std::vector<std::string>& lines, int N, int M, int i, int j) {
    const int ci = i < M ? i : i - 1, cj = j < N ? j : j - 1;  // a cell with this vertex
    const int corner = (i - ci) * 2 + (j - cj);                // 0..3 for Corner1..Corner4
    const std::size_t first = static_cast<std::size_t>(2 * (ci - 1) * (N - 1) + 2 * (cj - 1));
    // Corner1..3 are on the first line, Corner4 on the second as its third corner.
    if (corner < 3) return SmoothCorners(lines[first])[corner].second;
    return SmoothCorners(lines[first + 1])[2].second;
}

TEST(MeshWriterTest, NormalsAcrossAClosedEdge) {
    const int M = 3, N = 3;
    const TestMesh open{M, N, false, false, true, Bumpy(M, N)};
    const TestMesh inM{M, N, true, false, true, Bumpy(M, N)};
    const TestMesh inN{M, N, false, true, true, Bumpy(M, N)};
    const auto openLines = Lines(RunMesh(open.Spec()).text);
    const auto mLines = Lines(RunMesh(inM.Spec()).text);
    const auto nLines = Lines(RunMesh(inN.Spec()).text);
    ASSERT_EQ(mLines.size(), 12u);
    ASSERT_EQ(nLines.size(), 12u);
    for (int j = 1; j <= N; ++j) {
        // Closed in M, row 1 and row M share their four cells.
        EXPECT_EQ(WrittenNormal(mLines, N, M, 1, j), WrittenNormal(mLines, N, M, M, j)) << j;
        EXPECT_NE(WrittenNormal(mLines, N, M, 1, j), WrittenNormal(openLines, N, M, 1, j)) << j;
    }
    for (int i = 1; i <= M; ++i) {
        EXPECT_EQ(WrittenNormal(nLines, N, M, i, 1), WrittenNormal(nLines, N, M, i, N)) << i;
        EXPECT_NE(WrittenNormal(nLines, N, M, i, 1), WrittenNormal(openLines, N, M, i, 1)) << i;
    }
    // The middle vertex has its own four cells whatever the closure.
    EXPECT_EQ(WrittenNormal(mLines, N, M, 2, 2), WrittenNormal(openLines, N, M, 2, 2));

    // Closed in M only: vertex (1, 1) is the mean of cells (2, 1) and (1, 1),
    // each twice, in the table's order (2,1), (2,1), (1,1), (1,1).
    ref::Cell top, bottom;
    const auto p = Bumpy(M, N);
    auto at = [&](int i, int j) {
        const auto& q = p[(i - 1) * N + (j - 1)];
        return ref::P{q[0], q[1], q[2]};
    };
    top = {at(1, 1), at(1, 2), at(2, 1), at(2, 2), {}};
    bottom = {at(2, 1), at(2, 2), at(3, 1), at(3, 2), {}};
    const ref::P ft = ref::FaceNormal(top), fb = ref::FaceNormal(bottom);
    const ref::P mean = ref::Mean(fb, fb, ft, ft);
    EXPECT_EQ(WrittenNormal(mLines, N, M, 1, 1),
              "<" + NumberText(mean.x) + "," + NumberText(mean.z) + "," + NumberText(mean.y) + ">");
    // The seam's normals are the face normals of the cells beside it: the
    // first M seam line has cell (2, 1)'s at its first two corners and
    // cell (1, 1)'s at the third.
    const auto seam = SmoothCorners(mLines[8]);
    const std::string fbText =
        "<" + NumberText(fb.x) + "," + NumberText(fb.z) + "," + NumberText(fb.y) + ">";
    const std::string ftText =
        "<" + NumberText(ft.x) + "," + NumberText(ft.z) + "," + NumberText(ft.y) + ">";
    EXPECT_EQ(seam[0].second, fbText);
    EXPECT_EQ(seam[1].second, fbText);
    EXPECT_EQ(seam[2].second, ftText);
}

TEST(MeshWriterTest, SeamOrder) {
    // Closed in M only: the first M seam line is over vertex (M, 1), (M, 2), (1, 1).
    TestMesh inM{3, 4, true, false, false, Grid(3, 4)};
    auto lines = Lines(RunMesh(inM.Spec()).text);
    ASSERT_EQ(lines.size(), 2u * 2 * 3 + 2 * 3);
    EXPECT_EQ(lines[12], "triangle { <0,0,2>, <1,0,2>, <0,0,0>}");
    EXPECT_EQ(lines[17], "triangle { <3,0,2>, <2,0,0>, <3,0,0>}");
    // Closed in N only: the N seam lines come last, the first over vertex
    // (1, N), (1, 1) and (2, N).
    TestMesh inN{3, 4, false, true, false, Grid(3, 4)};
    lines = Lines(RunMesh(inN.Spec()).text);
    ASSERT_EQ(lines.size(), 2u * 2 * 3 + 2 * 2);
    EXPECT_EQ(lines[12], "triangle { <3,0,0>, <0,0,0>, <3,0,1>}");
    EXPECT_EQ(lines[15], "triangle { <0,0,1>, <3,0,2>, <0,0,2>}");
}

TEST(MeshWriterTest, RandomMeshesMatchTheReference) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    std::uniform_int_distribution<int> size(2, 6);
    for (int round = 0; round < 40; ++round) {
        TestMesh mesh{size(random),   size(random),  round % 2 == 1,
                      round % 4 >= 2, round % 8 < 6, {}};
        for (int k = 0; k < mesh.M * mesh.N; ++k)
            mesh.points.push_back({coordinate(random), coordinate(random), coordinate(random) / 7});
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ": " << mesh.M << " x " << mesh.N);
        MeshResult result = RunMesh(mesh.Spec());
        ASSERT_EQ(result.reason, nullptr);
        EXPECT_EQ(result.text, mesh.Reference());
    }
}

// ---------------------------------------------------------------------------
// The header's values and the vertices.

TEST(MeshWriterTest, MAndNAreRounded) {
    TestMesh mesh{4, 2, false, false, false, Grid(4, 2)};
    MeshSpec spec = mesh.Spec();
    spec.m = "3.7";  // 4
    spec.n = "2.5";  // 2, the even neighbour
    MeshResult result = RunMesh(spec);
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text, mesh.Reference());
}

TEST(MeshWriterTest, ExtraVerticesAreReadButNotUsed) {
    TestMesh mesh{3, 3, true, true, true, Bumpy(3, 3)};
    MeshSpec spec = mesh.Spec();
    spec.vertices.push_back({"100", "200", "300"});
    spec.vertices.push_back({"-1", "-2", "-3"});
    MeshResult result = RunMesh(spec);
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text, mesh.Reference());
    EXPECT_EQ(result.text.find("100"), std::string::npos);
    // They must still be numbers.
    spec.vertices.back().y = "two";
    EXPECT_STREQ(RunMesh(spec).reason, "mesh vertex without a number");
}

TEST(MeshWriterTest, EveryEntityUpToTheSeqendIsAVertex) {
    TestMesh mesh{2, 2, false, false, false, kUnitSquare};
    MeshSpec spec = mesh.Spec();
    spec.vertices[1].type = "POINT";
    spec.vertices[2].flags = "";
    EXPECT_EQ(RunMesh(spec).text, mesh.Reference());
}

// A smoothed surface mesh (flag 4): the grid is made of its control
// vertices (flag 16) only, the fitted ones (flag 8) mixed among them.
TEST(MeshWriterTest, SmoothedSurfaceTakesTheControlVertices) {
    TestMesh mesh{3, 3, false, true, true, Bumpy(3, 3)};
    MeshSpec spec = mesh.Spec();
    spec.flags = std::to_string(16 + 32 + 4);
    std::vector<Vertex> mixed;
    for (Vertex v : spec.vertices) {
        mixed.push_back({"9", "9", "9", "72"});  // fitted: 8 + 64
        v.flags = "80";                          // control: 16 + 64
        mixed.push_back(v);
    }
    mixed.push_back({"7", "7", "7", "72"});
    spec.vertices = mixed;
    MeshResult result = RunMesh(spec);
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text, mesh.Reference());
    // Without flag 4 every one of them is a vertex.
    spec.flags = "48";
    EXPECT_NE(RunMesh(spec).text, mesh.Reference());
}

// ---------------------------------------------------------------------------
// Failures: the mesh is left out with a reason, the text stays as it was.

TEST(MeshWriterTest, NoSmoothingSwitch) {
    MeshSpec spec;
    spec.vertices = Vertices(kUnitSquare);
    spec.smooth.reset();
    EXPECT_STREQ(RunMesh(spec).reason, "mesh without a smoothing switch");
    spec.extendedDataWithout1070 = true;
    EXPECT_STREQ(RunMesh(spec).reason, "mesh without a smoothing switch");
    spec.smooth = "maybe";
    EXPECT_STREQ(RunMesh(spec).reason, "mesh without a smoothing switch");
}

TEST(MeshWriterTest, MOrNBelowTwo) {
    MeshSpec spec;
    spec.vertices = Vertices(kUnitSquare);
    spec.m = "1";
    spec.n = "4";
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with M or N below 2");
    spec.m = "4";
    spec.n = "1";
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with M or N below 2");
    spec.n = "-3";
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with M or N below 2");
    spec.n = "1.5";  // 2 by rounding: then too few vertices
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with fewer vertices than M x N");
}

TEST(MeshWriterTest, MOrNNotA16BitNumber) {
    MeshSpec spec;
    spec.vertices = Vertices(kUnitSquare);
    for (const char* bad : {"", "two", "32768", "-32769"}) {
        spec.n = bad;
        EXPECT_STREQ(RunMesh(spec).reason, "mesh without a number for M or N") << bad;
    }
}

TEST(MeshWriterTest, TooFewVertices) {
    MeshSpec spec;
    spec.vertices = Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with fewer vertices than M x N");
}

// A short POLYLINE that claims 12000 x 12000 vertices fails on the count
// before anything the size of the grid is made.
TEST(MeshWriterTest, AHugeClaimFailsBeforeAllocating) {
    MeshSpec spec;
    spec.m = "12000";
    spec.n = "12000";
    spec.vertices = Vertices(kUnitSquare);
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with fewer vertices than M x N");
}

TEST(MeshWriterTest, NonNumericVertexCoordinate) {
    MeshSpec spec;
    spec.vertices = Vertices(kUnitSquare);
    for (const char* bad : {"abc", "1.0x", ""}) {
        spec.vertices[2].z = bad;
        EXPECT_STREQ(RunMesh(spec).reason, "mesh vertex without a number") << bad;
    }
}

TEST(MeshWriterTest, NoSeqend) {
    MeshSpec spec;
    spec.vertices = Vertices(kUnitSquare);
    spec.seqend = false;
    EXPECT_STREQ(RunMesh(spec).reason, "mesh without a SEQEND");
}

TEST(MeshWriterTest, FlagsBeyond32Bits) {
    MeshSpec spec;
    spec.vertices = Vertices(kUnitSquare);
    spec.flags = "1E12";
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with flags beyond 32 bits");
    spec.flags = "";  // no number: open both ways
    EXPECT_EQ(RunMesh(spec).reason, nullptr);
}

TEST(MeshWriterTest, FaceNormalOverflow) {
    MeshSpec spec;
    spec.vertices = Vertices({{0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}, {1, 1, 0}});
    EXPECT_STREQ(RunMesh(spec).reason, "mesh with a face normal beyond the number range");
    spec.smooth = "0";  // flat meshes compute no normals
    EXPECT_EQ(RunMesh(spec).reason, nullptr);
}

TEST(MeshWriterTest, AllTrianglesDegenerate) {
    // Every vertex on the line x = y = z.
    TestMesh line{3, 3, true, true, true, {}};
    for (int k = 0; k < 9; ++k) line.points.push_back({double(k), double(k), double(k)});
    EXPECT_STREQ(RunMesh(line.Spec()).reason, "mesh without a real triangle");
    line.smooth = false;
    EXPECT_STREQ(RunMesh(line.Spec()).reason, "mesh without a real triangle");
    // Coincident points are degenerate too.
    TestMesh point{2, 2, false, false, false, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}};
    EXPECT_STREQ(RunMesh(point.Spec()).reason, "mesh without a real triangle");
}

TEST(MeshWriterTest, OneRealTriangleInASeamIsEnough) {
    // Every triangle of the cells of this 2 x 3 mesh has two corners at
    // the origin; only the N seam's first triangle, over vertex (1, 3),
    // (1, 1) and (2, 3), spans an area.
    TestMesh mesh{2,    3,     false,
                  true, false, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    MeshResult result = RunMesh(mesh.Spec());
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text, mesh.Reference());
    mesh.closedN = false;
    EXPECT_STREQ(RunMesh(mesh.Spec()).reason, "mesh without a real triangle");
}

// ---------------------------------------------------------------------------
// Above 16-bit vertex positions: 200 x 200 vertices, 40000 of them.

TEST(MeshWriterTest, AboveTheOld16BitLimits) {
    TestMesh mesh{200, 200, true, true, true, Bumpy(200, 200)};
    MeshResult result = RunMesh(mesh.Spec());
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(Lines(result.text).size(), 2u * 199 * 199 + 2 * 199 + 2 * 199 + 2);
    EXPECT_EQ(result.text, mesh.Reference());
}

// ---------------------------------------------------------------------------
// POV-Ray parses what we write: a torus, smooth and closed both ways.

TEST(MeshWriterTest, PovRayParsesAClosedSmoothMesh) {
    if (!std::filesystem::exists("/usr/bin/povray")) GTEST_SKIP() << "no /usr/bin/povray";
    TestMesh torus{6, 8, true, true, true, {}};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < torus.M; ++i)
        for (int j = 0; j < torus.N; ++j) {
            const double u = 2 * pi * i / torus.M, v = 2 * pi * j / torus.N;
            torus.points.push_back({(2 + 0.7 * std::cos(v)) * std::cos(u),
                                    (2 + 0.7 * std::cos(v)) * std::sin(u), 0.7 * std::sin(v)});
        }
    MeshResult result = RunMesh(torus.Spec());
    ASSERT_EQ(result.reason, nullptr);
    EXPECT_EQ(result.text, torus.Reference());

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-mesh-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path scene = dir / "torus.pov", image = dir / "torus.ppm";
    {
        std::ofstream file(scene, std::ios::binary);
        file << "#version 3.7;\r\n"
                "global_settings { assumed_gamma 1.0 }\r\n"
                "camera { location <0, 6, -6> look_at <0, 0, 0> }\r\n"
                "light_source { <5, 10, -10> color rgb 1 }\r\n"
                "  "
             << result.text << "  texture { pigment { rgb <1, 0.5, 0.2> } }\r\n  }\r\n";
    }
    const test::Rendering rendering =
        test::RenderScene(dir.string(), "torus.pov", "torus.ppm", 32, 24);
    EXPECT_TRUE(rendering.ok) << rendering.output;
    EXPECT_TRUE(std::filesystem::exists(image)) << rendering.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantorel
