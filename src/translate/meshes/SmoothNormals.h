#pragma once
// Vertex normals for a surface of flat triangles, as modelling programs
// shade it: at each vertex the faces that meet across edges smoother than a
// given angle share one normal, their normals averaged weighted by the
// angle each makes at the vertex; an edge sharper than that stays a crease.
// An edge marked soft (TriangleMesh::soft) is smooth whatever its angle.
// Triangles whose corners face opposite ways across an edge (drawings
// seldom orient their faces alike) are taken as the same surface turned
// over, so their normals still agree.

#include <cstdint>
#include <vector>

#include "translate/meshes/Mesh2.h"

namespace vantorel {

// Gives every triangle of `Mesh` for which `Pick` (one flag per triangle,
// or empty: all) is set normals at its corners: new entries appended to
// `Mesh.normals`, their positions stored in `Mesh.normalIndices`, which
// must hold one entry per triangle already. Each corner's normal points to
// the side its triangle's face normal points to. `Degrees` is the smoothing
// angle, above 0 and at most 180.
void SmoothNormals(TriangleMesh& Mesh, double Degrees, const std::vector<char>& Pick);

// The unit normal of a triangle of `Mesh` (its corners in order, by the
// right hand); zero for one without area.
Vec3 FaceNormal(const TriangleMesh& Mesh, const TriangleMesh::Triangle& Triangle);

}  // namespace vantorel
