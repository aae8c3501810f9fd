// A polygon mesh (POLYLINE flag 16) whose triangles are gathered: the same
// triangles the mesh writer would write, the cells' and seams' alike, with
// the normals it would give their corners when the mesh is smooth (each
// vertex's corner normal in the cells, the face normals of the cells beside
// a seam on the seam). The diagonal of every cell is soft: a cell is one
// face of the drawing.
//
// A large flat mesh is not held while its union is translated: its
// vertices are read once to check it and to note which triangles show
// nothing, and the gathering reads them again from the drawing when it
// writes the mesh, or makes the mesh whole when another part joins it.

#include <memory>

#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Gathering.h"
#include "translate/meshes/Mesh2.h"
#include "translate/meshes/MeshWriter.h"

namespace vantorel::detail {
namespace {

Vec3 AsVec3(const Point3D& p) { return {p.x, p.y, p.z}; }

// The two triangles of a cell whose corners are a b c d laid out as a cell
// is: a (i, j), b (i, j+1), c (i+1, j), d (i+1, j+1); a b c and b d c (the
// writer's b c d, turned to face as a b c does).
constexpr int kCellTriangles[2][3] = {{0, 1, 2}, {1, 3, 2}};

// The cells of a mesh that are not on a seam, then those of the seam of a
// mesh closed in M, those of the seam of one closed in N, and the corner
// cell of one closed in both.
std::size_t CellCount(const MeshShape& shape) {
    const auto M = static_cast<std::size_t>(shape.M), N = static_cast<std::size_t>(shape.N);
    return (M - 1) * (N - 1) + (shape.closedM ? N - 1 : 0) + (shape.closedN ? M - 1 : 0) +
           (shape.closedM && shape.closedN ? 1 : 0);
}

// Calls `cell` with the corners of every cell, in the order CellCount
// counts them: their positions among the M x N vertices (a b c d as
// kCellTriangles has them), then those of their normals in a smooth mesh,
// where one normal per vertex comes first and then one per cell.
template <class Cell>
void ForEachCell(const MeshShape& shape, Cell&& cell) {
    const std::int32_t M = shape.M, N = shape.N;
    const auto vertexCount = static_cast<std::uint32_t>(M) * static_cast<std::uint32_t>(N);
    auto at = [N](std::int32_t i, std::int32_t j) {
        return static_cast<std::uint32_t>((i - 1) * N + (j - 1));
    };
    auto face = [N, vertexCount](std::int32_t i, std::int32_t j) {
        return vertexCount + static_cast<std::uint32_t>((i - 1) * (N - 1) + (j - 1));
    };
    for (std::int32_t i = 1; i < M; ++i)
        for (std::int32_t j = 1; j < N; ++j)
            cell(at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i, j + 1),
                 at(i + 1, j), at(i + 1, j + 1));
    if (shape.closedM)
        for (std::int32_t j = 1; j < N; ++j)
            cell(at(M, j), at(M, j + 1), at(1, j), at(1, j + 1), face(M - 1, j), face(M - 1, j),
                 face(1, j), face(1, j));
    if (shape.closedN)
        for (std::int32_t i = 1; i < M; ++i)
            cell(at(i, N), at(i, 1), at(i + 1, N), at(i + 1, 1), face(i, N - 1), face(i, 1),
                 face(i, N - 1), face(i, 1));
    if (shape.closedM && shape.closedN)
        cell(at(M, N), at(M, 1), at(1, N), at(1, 1), face(M - 1, N - 1), face(M - 1, 1),
             face(1, N - 1), face(1, 1));
}

// The mesh of a grid as read; its vertices are given back.
TriangleMesh GridTriangles(MeshGrid& grid) {
    const bool smooth = grid.smooth;
    TriangleMesh mesh;
    Prepare(mesh.vertices, grid.vertices.size());
    for (const Point3D& p : grid.vertices) mesh.Add(AsVec3(p));
    std::vector<Point3D>().swap(grid.vertices);
    // The triangles' room made once, exactly: a mesh may be most of the
    // drawing, and doubling would leave up to half its room unused.
    const std::size_t cells = CellCount(grid.shape);
    Prepare(mesh.triangles, 2 * cells);
    Prepare(mesh.soft, 2 * cells);
    if (smooth) Prepare(mesh.normalIndices, 2 * cells);
    if (smooth) {
        const FaceNormals faces{grid.faces.data(), grid.shape};
        Prepare(mesh.normals, mesh.vertices.size() + grid.faces.size());
        for (std::int32_t i = 1; i <= grid.shape.M; ++i)
            for (std::int32_t j = 1; j <= grid.shape.N; ++j)
                Append(mesh.normals, AsVec3(VertexNormal(faces, i, j)));
        for (const Point3D& n : grid.faces) Append(mesh.normals, AsVec3(n));
    }
    ForEachCell(
        grid.shape, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                        std::uint32_t na, std::uint32_t nb, std::uint32_t nc, std::uint32_t nd) {
            const std::uint32_t corners[4] = {a, b, c, d}, normals[4] = {na, nb, nc, nd};
            for (const auto& t : kCellTriangles) {
                mesh.Add(corners[t[0]], corners[t[1]], corners[t[2]]);
                // The diagonal b c is soft.
                mesh.MarkSoft(&t == &kCellTriangles[0] ? 2 : 4);
                if (smooth)
                    Append(mesh.normalIndices, {normals[t[0]], normals[t[1]], normals[t[2]]});
            }
        });
    return mesh;
}

// Reads a flat mesh's vertices as they come and notes which of its
// triangles show something, holding two rows of vertices (and the first
// row, for the seam of a mesh closed in M) rather than all of them.
class GridCheck final : public MeshGridVisitor {
public:
    explicit GridCheck(const MeshGathering& gathering) : gathering_(gathering) {}

    bool Begin(const MeshShape& Shape, bool Smooth) override {
        const std::size_t vertices =
            static_cast<std::size_t>(Shape.M) * static_cast<std::size_t>(Shape.N);
        deferred_ = !Smooth && gathering_.Defers(vertices);
        if (!deferred_) return false;
        shape_ = Shape;
        shows_.assign(2 * CellCount(shape_), false);
        const auto N = static_cast<std::size_t>(shape_.N);
        above_.reserve(N);
        row_.reserve(N);
        return true;
    }

    void Vertex(const Point3D& Point) override {
        row_.push_back(AsVec3(Point));
        if (row_.size() < static_cast<std::size_t>(shape_.N)) return;
        ++rows_;
        if (rows_ == 1) {
            if (shape_.closedM) first_ = row_;
        } else {
            RowOfCells();
        }
        above_.swap(row_);
        row_.clear();
    }

    // Whether the mesh is to be deferred: flat and large enough.
    bool Deferred() const { return deferred_; }
    const MeshShape& Shape() const { return shape_; }
    // One per triangle in the order of ForEachCell's cells: whether it
    // shows something.
    std::vector<bool>& Shows() { return shows_; }
    std::size_t Showing() const { return showing_; }

private:
    // The cells between the row above and the row just read: those of the
    // row, then the cell of the N seam; after the last row, those of the M
    // seam and the corner cell.
    void RowOfCells() {
        const std::int32_t M = shape_.M, N = shape_.N;
        const auto columns = static_cast<std::size_t>(N - 1);
        const auto i = static_cast<std::size_t>(rows_ - 1);  // the row of cells, from 1
        const std::size_t inside = static_cast<std::size_t>(M - 1) * columns;
        const std::size_t seamN = inside + (shape_.closedM ? columns : 0);
        for (std::size_t j = 0; j < columns; ++j)
            Cell((i - 1) * columns + j, above_[j], above_[j + 1], row_[j], row_[j + 1]);
        if (shape_.closedN) Cell(seamN + i - 1, above_[columns], above_[0], row_[columns], row_[0]);
        if (rows_ != M || !shape_.closedM) return;
        for (std::size_t j = 0; j < columns; ++j)
            Cell(inside + j, row_[j], row_[j + 1], first_[j], first_[j + 1]);
        if (shape_.closedN)
            Cell(seamN + static_cast<std::size_t>(M - 1), row_[columns], row_[0], first_[columns],
                 first_[0]);
    }

    void Cell(std::size_t cell, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        const Vec3 corners[4] = {a, b, c, d};
        for (std::size_t k = 0; k < 2; ++k) {
            const int* t = kCellTriangles[k];
            const bool shows = !IsDegenerate(corners[t[0]], corners[t[1]], corners[t[2]]);
            shows_[2 * cell + k] = shows;
            showing_ += shows;
        }
    }

    const MeshGathering& gathering_;
    bool deferred_ = false;
    MeshShape shape_;
    std::int32_t rows_ = 0;  // read so far
    std::vector<Vec3> first_, above_, row_;
    std::vector<bool> shows_;
    std::size_t showing_ = 0;
};

// A flat mesh checked by GridCheck, read again from the drawing when it is
// written or made whole.
class GridPart final : public DeferredMesh {
public:
    GridPart(const DxfGroup& groups, const DxfGroup& extData, const DxfEntity& entity,
             GridCheck& check)
        : groups_(groups),
          extData_(extData),
          entity_(entity),
          shape_(check.Shape()),
          showing_(check.Showing()) {
        shows_.swap(check.Shows());
    }

    TriangleMesh Make() const override {
        MeshGrid grid;
        ReadGrid(grid);
        TriangleMesh mesh = GridTriangles(grid);
        DropDegenerate(mesh);
        return mesh;
    }

    std::size_t VertexCount() const override {
        return static_cast<std::size_t>(shape_.M) * static_cast<std::size_t>(shape_.N);
    }
    std::size_t TriangleCount() const override { return showing_; }

    void Vertices(const std::function<void(const Vec3&)>& Put) const override {
        struct Visitor final : MeshGridVisitor {
            const std::function<void(const Vec3&)>& put;
            explicit Visitor(const std::function<void(const Vec3&)>& put) : put(put) {}
            bool Begin(const MeshShape&, bool) override { return true; }
            void Vertex(const Point3D& Point) override { put(AsVec3(Point)); }
        } visitor(Put);
        // The drawing was read this way once: it reads the same again.
        VisitMeshGrid(visitor, groups_, extData_, entity_, MeshSmoothing::kFlatWithoutSwitch,
                      SmoothedSurface::kFitted);
    }

    void Triangles(const std::function<void(const TriangleMesh::Triangle&)>& Put) const override {
        std::size_t k = 0;
        ForEachCell(shape_, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                auto...) {
            const std::uint32_t corners[4] = {a, b, c, d};
            for (const auto& t : kCellTriangles)
                if (shows_[k++]) Put({corners[t[0]], corners[t[1]], corners[t[2]]});
        });
    }

private:
    void ReadGrid(MeshGrid& grid) const {
        ReadMeshGrid(grid, groups_, extData_, entity_, MeshSmoothing::kFlatWithoutSwitch,
                     SmoothedSurface::kFitted);
    }

    DxfGroup groups_, extData_;
    DxfEntity entity_;
    MeshShape shape_;
    std::vector<bool> shows_;
    std::size_t showing_;
};

}  // namespace

std::unique_ptr<DeferredMesh> DeferGridMesh(const MeshGathering& gathering, const DxfGroup& groups,
                                            const DxfGroup& extData, const DxfEntity& entity,
                                            const char*& failure) {
    // Checked as it is read, and not held.
    GridCheck check(gathering);
    failure = VisitMeshGrid(check, groups, extData, entity, MeshSmoothing::kFlatWithoutSwitch,
                            SmoothedSurface::kFitted);
    if (failure || !check.Deferred()) return nullptr;
    if (check.Showing() == 0) {
        failure = "mesh without a real triangle";
        return nullptr;
    }
    return std::make_unique<GridPart>(groups, extData, entity, check);
}

const char* AppendGridMesh(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfGroup& extData, const DxfEntity& entity, std::int16_t indent) {
    if (context.Gathering) {
        const char* failure = nullptr;
        std::unique_ptr<DeferredMesh> part =
            DeferGridMesh(*context.Gathering, groups, extData, entity, failure);
        if (failure) return failure;
        if (part) {
            context.Gathering->Take(std::move(part));
            return nullptr;
        }
    }
    MeshGrid grid;
    if (const char* failure =
            ReadMeshGrid(grid, groups, extData, entity, MeshSmoothing::kFlatWithoutSwitch,
                         SmoothedSurface::kFitted))
        return failure;
    TriangleMesh mesh = GridTriangles(grid);
    if (!AppendMesh2(out, context, indent, mesh)) return "mesh without a real triangle";
    return nullptr;
}

}  // namespace vantorel::detail
