// A polygon mesh (POLYLINE flag 16) whose triangles are gathered: the same
// triangles the mesh writer would write, the cells' and seams' alike, with
// the normals it would give their corners when the mesh is smooth (each
// vertex's corner normal in the cells, the face normals of the cells beside
// a seam on the seam). The diagonal of every cell is soft: a cell is one
// face of the drawing.

#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Mesh2.h"
#include "translate/meshes/MeshWriter.h"

namespace vantorel::detail {
namespace {

Vec3 AsVec3(const Point3D& p) { return {p.x, p.y, p.z}; }

}  // namespace

const char* AppendGridMesh(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfGroup& extData, const DxfEntity& entity, std::int16_t indent) {
    MeshGrid grid;
    if (const char* failure =
            ReadMeshGrid(grid, groups, extData, entity, MeshSmoothing::kFlatWithoutSwitch,
                         SmoothedSurface::kFitted))
        return failure;
    const std::int32_t M = grid.shape.M, N = grid.shape.N;
    const bool smooth = grid.smooth;
    TriangleMesh mesh;
    Prepare(mesh.vertices, grid.vertices.size());
    for (const Point3D& p : grid.vertices) mesh.Add(AsVec3(p));
    std::vector<Point3D>().swap(grid.vertices);
    const auto vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
    auto at = [N](std::int32_t i, std::int32_t j) {
        return static_cast<std::uint32_t>((i - 1) * N + (j - 1));
    };
    // Normals: one per vertex, then one per cell.
    auto face = [N, vertexCount](std::int32_t i, std::int32_t j) {
        return vertexCount + static_cast<std::uint32_t>((i - 1) * (N - 1) + (j - 1));
    };
    // The triangles' room made once, exactly: a mesh may be most of the
    // drawing, and doubling would leave up to half its room unused.
    const std::size_t cells = static_cast<std::size_t>(M - 1) * static_cast<std::size_t>(N - 1) +
                              (grid.shape.closedM ? static_cast<std::size_t>(N - 1) : 0) +
                              (grid.shape.closedN ? static_cast<std::size_t>(M - 1) : 0) +
                              (grid.shape.closedM && grid.shape.closedN ? 1 : 0);
    Prepare(mesh.triangles, 2 * cells);
    Prepare(mesh.soft, 2 * cells);
    if (smooth) Prepare(mesh.normalIndices, 2 * cells);
    if (smooth) {
        const FaceNormals faces{grid.faces.data(), grid.shape};
        Prepare(mesh.normals, mesh.vertices.size() + grid.faces.size());
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= N; ++j)
                Append(mesh.normals, AsVec3(VertexNormal(faces, i, j)));
        for (const Point3D& n : grid.faces) Append(mesh.normals, AsVec3(n));
    }
    // A quad laid out as a cell is: a (i, j), b (i, j+1), c (i+1, j),
    // d (i+1, j+1), with the normals of its corners; its triangles a b c
    // and b d c (the writer's b c d, turned to face as a b c does).
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                    std::uint32_t na, std::uint32_t nb, std::uint32_t nc, std::uint32_t nd) {
        mesh.Add(a, b, c);
        mesh.MarkSoft(2);
        mesh.Add(b, d, c);
        mesh.MarkSoft(4);
        if (smooth) {
            Append(mesh.normalIndices, {na, nb, nc});
            Append(mesh.normalIndices, {nb, nd, nc});
        }
    };
    for (std::int32_t i = 1; i < M; ++i)
        for (std::int32_t j = 1; j < N; ++j)
            quad(at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i, j + 1),
                 at(i + 1, j), at(i + 1, j + 1));
    if (grid.shape.closedM)
        for (std::int32_t j = 1; j < N; ++j)
            quad(at(M, j), at(M, j + 1), at(1, j), at(1, j + 1), face(M - 1, j), face(M - 1, j),
                 face(1, j), face(1, j));
    if (grid.shape.closedN)
        for (std::int32_t i = 1; i < M; ++i)
            quad(at(i, N), at(i, 1), at(i + 1, N), at(i + 1, 1), face(i, N - 1), face(i, 1),
                 face(i, N - 1), face(i, 1));
    if (grid.shape.closedM && grid.shape.closedN)
        quad(at(M, N), at(M, 1), at(1, N), at(1, 1), face(M - 1, N - 1), face(M - 1, 1),
             face(1, N - 1), face(1, 1));
    if (!AppendMesh2(out, context, indent, mesh)) return "mesh without a real triangle";
    return nullptr;
}

}  // namespace vantorel::detail
