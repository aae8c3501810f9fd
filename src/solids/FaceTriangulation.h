#pragma once
// The triangles of one face: its polygons in the parameter plane, cut by a
// constrained Delaunay triangulation, with points added inside curved faces
// so the triangles keep to the surface within the tolerance.

#include "solids/FaceDomain.h"
#include "solids/Tessellate.h"

namespace vantorel::solids {

// Appends the face's vertices (with normals turned by `Reversed`) and
// triangles to `Mesh`; nullptr, or why the face gives none (nothing is
// appended then).
const char* TriangulateFace(const SurfaceMap& Map, const std::vector<DomainRing>& Rings,
                            bool Reversed, BodyMesh& Mesh);

}  // namespace vantorel::solids
