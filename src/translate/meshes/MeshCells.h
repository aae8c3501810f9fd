#pragma once
// The arithmetic of polygon meshes: points, grid cells, seam
// quads, the mean of four vectors, the face normal of a cell and the corner
// normals of a cell, averaged across the closed edges of the mesh. Pure
// arithmetic: no text, no input.
//
// Indices count from 1: vertex (i, j) has 1 <= i <= M (rows, the M
// direction) and 1 <= j <= N (columns, the N direction); cell (i, j), with
// 1 <= i <= M-1 and 1 <= j <= N-1, has the corners vertex (i, j), (i, j+1),
// (i+1, j) and (i+1, j+1).

#include <cstddef>
#include <cstdint>

namespace vantorel {

// A point or vector, in the drawing's own axes (y and z are exchanged only
// when text is written).
struct Point3D {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct MeshCell {
    Point3D Corner1;  // vertex (i, j)
    Point3D Corner2;  // vertex (i, j+1)
    Point3D Corner3;  // vertex (i+1, j)
    Point3D Corner4;  // vertex (i+1, j+1)
    Point3D FaceNormal;
};

// A cell joining the last vertex row (or column) of a closed mesh to the
// first; NormalK is the normal written at CornerK.
struct SeamQuad {
    Point3D Corner1, Corner2, Corner3, Corner4;
    Point3D Normal1, Normal2, Normal3, Normal4;
};

// The mean of four vectors: each component ((a + b) + c) + d, divided by 4.
Point3D QuadCentre(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d);

// The face normal of the cell whose first three corners are given: the cross
// product of (c2 - c1) and (c3 - c1), divided by s, its length over 10 held
// in single precision (left alone when s is 0). Returns false when the
// arithmetic overflows (a component, the sum of squares or s beyond the
// range of its type); `normal` is then unusable.
bool ComputeFaceNormal(const Point3D& c1, const Point3D& c2, const Point3D& c3, Point3D& normal);
// The same for a cell: sets its FaceNormal from Corner1 to Corner3.
bool SetFaceNormal(MeshCell& cell);

// What the corner normals need to know of a mesh besides its face normals.
struct MeshShape {
    std::int32_t M = 0;  // vertex rows, 2 or more
    std::int32_t N = 0;  // vertex columns, 2 or more
    bool closedM = false;
    bool closedN = false;
};

// The face normals of a mesh's cells, row by row: cell (i, j) at
// (i - 1) * (N - 1) + (j - 1). The border rows and columns a zero-framed
// grid would have are never read, so they are not kept.
struct FaceNormals {
    const Point3D* data = nullptr;
    MeshShape shape;
    const Point3D& At(std::int32_t i, std::int32_t j) const {
        return data[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(shape.N - 1) +
                    static_cast<std::size_t>(j - 1)];
    }
};

// The cell row (column) that stands for a row (column) index one past the
// mesh's cells: 0 and M (N) are replaced by the far end when the mesh is
// closed that way, by the inner neighbour otherwise.
std::int32_t ReplacedRow(std::int32_t row, const MeshShape& shape);
std::int32_t ReplacedColumn(std::int32_t column, const MeshShape& shape);

// The four corner normals of cell (i, j): for each
// corner the four cells that meet at its vertex, indices replaced at the
// edges, averaged by QuadCentre; at the four corner vertices of a mesh that
// is closed in neither direction, the one cell's face normal unchanged.
void CornerNormals(const FaceNormals& faces, std::int32_t i, std::int32_t j, Point3D normals[4]);

// The normal at vertex (a, b). Every cell that has this vertex as a corner
// gets this same normal from CornerNormals: the table names, for the vertex
// (a, b), the cells (a-1, b-1), (a-1, b), (a, b-1), (a, b) in that order
// whichever corner of whichever cell it is, the replacement depends only on
// the index replaced, and a corner vertex of the whole mesh is a corner of
// one cell only.
Point3D VertexNormal(const FaceNormals& faces, std::int32_t a, std::int32_t b);

}  // namespace vantorel
