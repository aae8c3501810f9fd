// A smoothed surface mesh (POLYLINE flags 16 + 4) holds two grids: its
// control frame (M x N vertices flagged 16) and the surface fitted to it
// (vertices flagged 8, as many as its densities 73 x 74 say). Asked for the
// fitted surface, the mesh writer draws the fitted grid exactly as it would
// draw a plain mesh of those vertices, seams and smooth normals included, and
// falls back to the control frame when the fitted grid is not whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DrawingText.h"
#include "translate/meshes/MeshWriter.h"

namespace vantorel {
namespace {

using test::Pairs;

struct Point {
    int x, y, z;
};

// An m x n grid, bumpy so that every cell has its own normal.
std::vector<Point> Grid(int m, int n, int offset) {
    std::vector<Point> points;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) points.push_back({offset + 3 * i, 2 * j, (i * j + offset) % 5});
    return points;
}

struct SmoothedMesh {
    std::string flags = "53";  // 1 + 4 + 16 + 32: smoothed, closed both ways
    std::string m = "3", n = "4";
    std::string densityM = "4", densityN = "5";  // empty: the group is missing
    std::vector<Point> control = Grid(3, 4, 0);
    std::vector<Point> fitted = Grid(4, 5, 100);
};

void AddVertex(Pairs& pairs, const Point& p, const char* flags) {
    pairs.insert(pairs.end(), {{0, "VERTEX"},
                               {8, "0"},
                               {10, std::to_string(p.x)},
                               {20, std::to_string(p.y)},
                               {30, std::to_string(p.z)},
                               {70, flags}});
}

// The POLYLINE with its first control vertex, then the fitted ones, then the
// other control vertices, the order some writers use; smoothing switch on.
Pairs SmoothedEntities(const SmoothedMesh& mesh) {
    Pairs pairs = {{0, "POLYLINE"},  {5, "2A"},    {8, "0"},    {66, "1"},
                   {70, mesh.flags}, {71, mesh.m}, {72, mesh.n}};
    if (!mesh.densityM.empty()) pairs.push_back({73, mesh.densityM});
    if (!mesh.densityN.empty()) pairs.push_back({74, mesh.densityN});
    pairs.insert(pairs.end(), {{75, "6"}, {1001, "VANTOREL"}, {1070, "1"}});
    AddVertex(pairs, mesh.control.front(), "80");
    for (const Point& p : mesh.fitted) AddVertex(pairs, p, "72");
    for (std::size_t k = 1; k < mesh.control.size(); ++k) AddVertex(pairs, mesh.control[k], "80");
    pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "0"}});
    return pairs;
}

// The same grid as a plain mesh of the same closure, vertices flagged 64.
Pairs PlainEntities(const std::vector<Point>& grid, int m, int n) {
    Pairs pairs = {{0, "POLYLINE"},
                   {5, "2B"},
                   {8, "0"},
                   {66, "1"},
                   {70, "49"},
                   {71, std::to_string(m)},
                   {72, std::to_string(n)},
                   {1001, "VANTOREL"},
                   {1070, "1"}};
    for (const Point& p : grid) AddVertex(pairs, p, "64");
    pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "0"}});
    return pairs;
}

std::string MeshText(const Pairs& entities, SmoothedSurface surface) {
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities))), 0);
    const DxfEntity polyline = document.FirstEntity();
    std::string out;
    const char* reason = AppendMesh(out, polyline.FirstGroup(), polyline.FirstExtDataGroup(),
                                    polyline, {}, nullptr, MeshSmoothing::kFromSwitch, surface);
    EXPECT_EQ(reason, nullptr) << reason;
    return out;
}

TEST(SmoothedSurfaceMesh, FittedGridIsDrawnAsAPlainMeshOfIt) {
    const SmoothedMesh mesh;
    const std::string fitted = MeshText(PlainEntities(mesh.fitted, 4, 5), {});
    const std::string frame = MeshText(PlainEntities(mesh.control, 3, 4), {});
    ASSERT_NE(fitted, frame);
    EXPECT_EQ(MeshText(SmoothedEntities(mesh), SmoothedSurface::kFitted), fitted);
    // Unless asked for, the control frame, as always.
    EXPECT_EQ(MeshText(SmoothedEntities(mesh), SmoothedSurface::kControlFrame), frame);
}

TEST(SmoothedSurfaceMesh, ControlFrameWhereTheFittedGridIsNotWhole) {
    const std::string frame = MeshText(PlainEntities(Grid(3, 4, 0), 3, 4), {});
    struct Case {
        const char* name;
        int fittedChange;  // vertices taken away (< 0) or added
        const char* densityM;
        const char* densityN;
    };
    const Case cases[] = {
        {"one fitted vertex short", -1, "4", "5"},
        {"one fitted vertex over", 1, "4", "5"},
        {"no densities", 0, "", ""},
        {"a density below 2", 0, "1", "20"},
        {"a density that is not a number", 0, "4", "five"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothedMesh mesh;
        if (c.fittedChange < 0) mesh.fitted.pop_back();
        if (c.fittedChange > 0) mesh.fitted.push_back({7, 7, 7});
        mesh.densityM = c.densityM;
        mesh.densityN = c.densityN;
        EXPECT_EQ(MeshText(SmoothedEntities(mesh), SmoothedSurface::kFitted), frame);
    }
}

}  // namespace
}  // namespace vantorel
