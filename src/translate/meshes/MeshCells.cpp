/*
 * Computes the normals of a grid mesh's cells and vertices. A cell's face normal is the cross
 * product of two edges from its first corner, scaled to a length near 10. A vertex's normal is the
 * mean of the face normals of the four cells around it, with row and column indices past the grid
 * replaced by ReplacedRow and ReplacedColumn. CornerNormals and VertexNormal both read a
 * FaceNormals table filled beforehand from ComputeFaceNormal, and they name the same four cells
 * for a vertex, so they agree.
 */
#include "translate/meshes/MeshCells.h"

#include <cmath>

namespace vantorel {
namespace {

bool IsFinite(const Point3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The smallest double that rounds to infinity in single precision: half an
// ulp above the largest float, whose last mantissa bit is odd, so the tie
// goes up.
constexpr double kSingleOverflow = 0x1.ffffffp127;

bool IsMeshCorner(std::int32_t a, std::int32_t b, const MeshShape& shape) {
    return (a == 1 || a == shape.M) && (b == 1 || b == shape.N);
}

// The one cell at a corner vertex of the whole mesh.
const Point3D& CornerCellNormal(const FaceNormals& faces, std::int32_t a, std::int32_t b) {
    // Vertex (1, 1) takes cell (1, 1) and vertex (M, N) takes cell (M - 1, N - 1), the only cell
    // that has that corner.
    return faces.At(a == 1 ? 1 : faces.shape.M - 1, b == 1 ? 1 : faces.shape.N - 1);
}

}  // namespace

Point3D QuadCentre(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d) {
    return Point3D{(((a.x + b.x) + c.x) + d.x) / 4, (((a.y + b.y) + c.y) + d.y) / 4,
                   (((a.z + b.z) + c.z) + d.z) / 4};
}

bool ComputeFaceNormal(const Point3D& c1, const Point3D& c2, const Point3D& c3, Point3D& normal) {
    const double ux = c2.x - c1.x, uy = c2.y - c1.y, uz = c2.z - c1.z;
    const double vx = c3.x - c1.x, vy = c3.y - c1.y, vz = c3.z - c1.z;
    Point3D n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    // An overflow anywhere above leaves an infinity or a NaN in n.
    if (!IsFinite(n)) return false;
    const double squares = n.x * n.x + n.y * n.y + n.z * n.z;
    if (!std::isfinite(squares)) return false;
    // Example: n = (0, 0, 20) gives squares 400, length 2 and s 2, and n becomes (0, 0, 10).
    const double length = std::sqrt(squares) / 10;
    // At or beyond this value, the conversion to float would give infinity.
    if (length >= kSingleOverflow) return false;
    const float s = static_cast<float>(length);
    // A length too small for a float rounds s to 0, and n is then kept unscaled rather than
    // divided by zero.
    if (s > 0) {
        const double scale = static_cast<double>(s);
        n.x /= scale;
        n.y /= scale;
        n.z /= scale;
        if (!IsFinite(n)) return false;
    }
    normal = n;
    return true;
}

bool SetFaceNormal(MeshCell& cell) {
    return ComputeFaceNormal(cell.Corner1, cell.Corner2, cell.Corner3, cell.FaceNormal);
}

std::int32_t ReplacedRow(std::int32_t row, const MeshShape& shape) {
    // Example with M = 5: row 0 becomes 4 when closed and 1 when open, and row 5 becomes 1 when
    // closed and 4 when open.
    if (row == 0) return shape.closedM ? shape.M - 1 : 1;
    if (row == shape.M) return shape.closedM ? 1 : shape.M - 1;
    return row;
}

std::int32_t ReplacedColumn(std::int32_t column, const MeshShape& shape) {
    if (column == 0) return shape.closedN ? shape.N - 1 : 1;
    if (column == shape.N) return shape.closedN ? 1 : shape.N - 1;
    return column;
}

void CornerNormals(const FaceNormals& faces, std::int32_t i, std::int32_t j, Point3D normals[4]) {
    const MeshShape& shape = faces.shape;
    // Per corner: its vertex, then the four cells that meet there.
    struct Corner {
        std::int32_t a, b;
        std::int32_t cells[4][2];
    };
    const Corner corners[4] = {
        {i, j, {{i - 1, j - 1}, {i - 1, j}, {i, j - 1}, {i, j}}},
        {i, j + 1, {{i - 1, j}, {i - 1, j + 1}, {i, j}, {i, j + 1}}},
        {i + 1, j, {{i, j - 1}, {i, j}, {i + 1, j - 1}, {i + 1, j}}},
        {i + 1, j + 1, {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}}},
    };
    for (int k = 0; k < 4; ++k) {
        const Corner& corner = corners[k];
        // Only a mesh open both ways skips the average at its corner vertices; otherwise the
        // replaced indices still name four cells, some of them repeated.
        if (!shape.closedM && !shape.closedN && IsMeshCorner(corner.a, corner.b, shape)) {
            normals[k] = CornerCellNormal(faces, corner.a, corner.b);
            continue;
        }
        const Point3D* four[4];
        for (int c = 0; c < 4; ++c)
            four[c] = &faces.At(ReplacedRow(corner.cells[c][0], shape),
                                ReplacedColumn(corner.cells[c][1], shape));
        normals[k] = QuadCentre(*four[0], *four[1], *four[2], *four[3]);
    }
}

Point3D VertexNormal(const FaceNormals& faces, std::int32_t a, std::int32_t b) {
    const MeshShape& shape = faces.shape;
    if (!shape.closedM && !shape.closedN && IsMeshCorner(a, b, shape))
        return CornerCellNormal(faces, a, b);
    // Row a - 1 is the cell row above vertex row a and row a is the one below; at a = 1 or a = M
    // one of them lies outside the cells and is replaced.
    const std::int32_t above = ReplacedRow(a - 1, shape), below = ReplacedRow(a, shape);
    const std::int32_t left = ReplacedColumn(b - 1, shape), right = ReplacedColumn(b, shape);
    return QuadCentre(faces.At(above, left), faces.At(above, right), faces.At(below, left),
                      faces.At(below, right));
}

}  // namespace vantorel
